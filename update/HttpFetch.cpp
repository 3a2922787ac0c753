#include "update/HttpFetch.h"

#include <unistd.h>

#include <QNetworkProxy>
#include <QNetworkRequest>

HttpFetch::HttpFetch(QObject* parent) : QObject(parent), UsedProxy(QNetworkProxy::NoProxy) {
  Manager.setProxy(UsedProxy);
  Stall.setSingleShot(true);
  connect(&Stall, &QTimer::timeout, this, &HttpFetch::OnStalled);
}

HttpFetch::~HttpFetch() {
  if (Reply) {
    Reply->disconnect(this);
    Reply->abort();
    delete Reply;
  }
}

void HttpFetch::SetProxy(const QString& host, int port) {
  UsedProxy = host.trimmed().isEmpty() ? QNetworkProxy(QNetworkProxy::NoProxy)
                                       : QNetworkProxy(QNetworkProxy::HttpProxy, host.trimmed(),
                                                       static_cast<quint16>(port));
  Manager.setProxy(UsedProxy);
}

void HttpFetch::Get(const QUrl& url, const QString& bodyPath) {
  Facts = FetchFacts{};
  Facts.StallMs = StallMs;
  Body.close();
  Body.setFileName(bodyPath);
  if (!Body.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    Facts.WriteError = Body.errorString();
    PendingEnd = true;
    QTimer::singleShot(0, this, [this] {
      PendingEnd = false;
      End();
    });
    return;
  }
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
  // Compressed bodies would make the announced length disagree with the bytes counted.
  request.setRawHeader("Accept-Encoding", "identity");
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Vorlith/2.1"));
  Reply = Manager.get(request);
  connect(Reply, &QNetworkReply::requestSent, this, [this] {
    Facts.RequestSent = true;
    Touch();
    emit Connected();
  });
  connect(Reply, &QNetworkReply::metaDataChanged, this, &HttpFetch::Touch);
  connect(Reply, &QNetworkReply::readyRead, this, &HttpFetch::ReadBody);
  connect(Reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 total) {
    Touch();
    Facts.Announced = total > 0 ? total : 0;
  });
  connect(Reply, &QNetworkReply::finished, this, &HttpFetch::OnFinished);
  Touch();
}

void HttpFetch::Touch() {
  if (Reply) Stall.start(StallMs);
}

void HttpFetch::ReadBody() {
  if (!Reply) return;
  Touch();
  const QByteArray part = Reply->readAll();
  if (part.isEmpty()) return;
  if (Body.write(part) != part.size()) {
    Facts.WriteError = Body.errorString();
    Reply->abort();  // finishes the reply; OnFinished reports the write error
    return;
  }
  Facts.Received += part.size();
  // The announced length is that of the answer now arriving, after any redirection.
  const QVariant length = Reply->header(QNetworkRequest::ContentLengthHeader);
  Facts.Announced = length.isValid() ? length.toLongLong() : 0;
  emit PacketReceived(Facts.Received, Facts.Announced);
}

void HttpFetch::Abort() {
  if (!Reply) return;
  Facts.Aborted = true;
  Reply->abort();
}

void HttpFetch::OnStalled() {
  if (!Reply) return;
  Facts.Stalled = true;
  Reply->abort();
}

void HttpFetch::OnFinished() {
  QNetworkReply* reply = Reply;
  if (!reply) return;
  if (Facts.WriteError.isEmpty() && !Facts.Aborted && !Facts.Stalled) ReadBody();
  Facts.Error = reply->error();
  Facts.ErrorText = reply->errorString();
  Facts.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  Facts.Announced = length.isValid() ? length.toLongLong() : 0;
  Reply = nullptr;
  reply->disconnect(this);
  reply->deleteLater();
  End();
}

void HttpFetch::End() {
  Stall.stop();
  if (Body.isOpen()) {
    // On the disk before anyone renames it into place: a crash must not leave an empty file
    // where the database was.
    if (!Body.flush() && Facts.WriteError.isEmpty()) Facts.WriteError = Body.errorString();
    ::fsync(Body.handle());
    Body.close();
  }
  emit Finished(ClassifyFetchEnd(Facts));
}
