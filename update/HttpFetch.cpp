/*
 * Fetches one URL into a file and reports one judged end. Get resets Facts, creates the file and
 * starts the request; the reply's signals restart the stall timer, write the body and fill Facts.
 * Every stop sets its flag in Facts before aborting the reply, since abort leads straight into
 * OnFinished. From there End closes the file and emits Finished with what ClassifyFetchEnd makes
 * of the facts.
 */
#include "update/HttpFetch.h"

#include <QFileInfo>
#include <QNetworkProxy>
#include <QNetworkRequest>

#include "platform/RegularFile.h"
#include "world/AtomicFile.h"

HttpFetch::HttpFetch(QObject* parent) : QObject(parent), UsedProxy(QNetworkProxy::NoProxy) {
  Manager.setProxy(UsedProxy);
  Stall.setSingleShot(true);
  connect(&Stall, &QTimer::timeout, this, &HttpFetch::OnStalled);
}

HttpFetch::~HttpFetch() {
  if (Reply) {
    // Without this, abort would run OnFinished and emit Finished from the destructor.
    Reply->disconnect(this);
    Reply->abort();
    delete Reply;
  }
}

bool HttpFetch::SetProxy(const QString& host, int port) {
  // With a blank host the port is not looked at, so even an invalid one is accepted.
  if (host.trimmed().isEmpty()) {
    UsedProxy = QNetworkProxy(QNetworkProxy::NoProxy);
  } else if (IsPort(port)) {
    UsedProxy = QNetworkProxy(QNetworkProxy::HttpProxy, host.trimmed(), static_cast<quint16>(port));
  } else {
    return false;
  }
  Manager.setProxy(UsedProxy);
  return true;
}

void HttpFetch::BodyFailed(const QString& error) {
  // The first error wins: a failed close after a failed write must not hide the cause.
  if (Facts.WriteError.isEmpty()) Facts.WriteError = QStringLiteral("%1 (%2)").arg(error, BodyName);
}

// Must not be called while Running: the facts and the body file of the earlier transfer would be
// replaced under it.
void HttpFetch::Get(const QUrl& url, const QString& bodyPath) {
  Facts = FetchFacts{};
  Facts.StallMs = StallMs;
  Facts.Limit = SizeLimit;
  Body = SystemFile();
  BodyName = QFileInfo(bodyPath).fileName();
  QString error;
  Body = CreateFreshFile(bodyPath, error);
  if (!Body.IsOpen()) {
    BodyFailed(error);
    // The end is put off to the event loop so that Finished never arrives inside Get; PendingEnd
    // keeps Running true until then.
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
  connect(Reply, &QNetworkReply::metaDataChanged, this, [this] {
    Touch();
    CheckAnnounced();
  });
  connect(Reply, &QNetworkReply::readyRead, this, &HttpFetch::ReadBody);
  connect(Reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 total) {
    Touch();
    // Qt gives -1 for an unknown total, stored here as 0.
    Facts.Announced = total > 0 ? total : 0;
  });
  connect(Reply, &QNetworkReply::finished, this, &HttpFetch::OnFinished);
  // Started here too, so that a server silent from the very beginning also stalls.
  Touch();
}

void HttpFetch::Touch() {
  if (Reply) Stall.start(StallMs);
}

void HttpFetch::CheckAnnounced() {
  if (!Reply || SizeLimit <= 0) return;
  const QVariant length = Reply->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > SizeLimit) {
    Facts.TooLarge = true;
    Reply->abort();
  }
}

void HttpFetch::ReadBody() {
  if (!Reply) return;
  Touch();
  const QByteArray part = Reply->readAll();
  if (part.isEmpty()) return;
  // Stopped where the loader would refuse the file: nothing larger is ever on the disk.
  if (SizeLimit > 0 && Facts.Received + part.size() > SizeLimit) {
    // With a limit of 1000, 900 bytes written and 200 arriving, the whole part is dropped and the
    // file stays at 900.
    Facts.TooLarge = true;
    Reply->abort();
    return;
  }
  QString error;
  if (!Body.WriteAll(part.constData(), part.size(), error)) {
    BodyFailed(error);
    Reply->abort();  // finishes the reply; OnFinished reports the write error
    return;
  }
  // Counted only after the write, so Received matches the file when it is compared with the
  // announced length.
  Facts.Received += part.size();
  // The announced length is that of the answer now arriving, after any redirection.
  const QVariant length = Reply->header(QNetworkRequest::ContentLengthHeader);
  Facts.Announced = length.isValid() ? length.toLongLong() : 0;
  emit PacketReceived(Facts.Received, Facts.Announced);
}

bool HttpFetch::SentAsHtml() const {
  // A prefix test, so "text/html; charset=utf-8" counts. The type is stored in OnFinished; until
  // then this is false.
  return Facts.ContentType.trimmed().startsWith(QLatin1String("text/html"), Qt::CaseInsensitive);
}

void HttpFetch::Abort() {
  // An end still pending from a file that could not be made is not turned into Aborted.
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
  // Takes what is still buffered in the reply, except after a deliberate stop.
  if (Facts.WriteError.isEmpty() && !Facts.Aborted && !Facts.Stalled && !Facts.TooLarge) ReadBody();
  Facts.Error = reply->error();
  Facts.ErrorText = reply->errorString();
  // Without an HTTP answer the attribute is empty and gives 0, which ClassifyFetchEnd reads as no
  // answer.
  Facts.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  Facts.Announced = length.isValid() ? length.toLongLong() : 0;
  Facts.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
  // Cleared before End, so that Running is already false when Finished is received.
  Reply = nullptr;
  reply->disconnect(this);
  reply->deleteLater();
  End();
}

void HttpFetch::End() {
  Stall.stop();
  if (Body.IsOpen()) {
    // On the disk before anyone renames it into place: a crash must not leave an empty file
    // where the database was, and a disk that takes the data only now says here that it is full.
    QString error;
    if (!Body.Sync(error)) BodyFailed(error);
    if (!Body.Close(error)) BodyFailed(error);
  }
  // Comes after Sync and Close, because their errors turn even a status 200 into Broken. Facts
  // stay readable for the receiver until the next Get.
  emit Finished(ClassifyFetchEnd(Facts));
}
