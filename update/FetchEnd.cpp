#include "update/FetchEnd.h"

namespace {

// Errors of reaching the server (or the proxy) at all, before any answer.
bool IsConnectionError(QNetworkReply::NetworkError e) {
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
      return true;
    default:
      return false;
  }
}

FetchEnd Broken(const QString& detail) { return {FetchOutcome::Broken, detail}; }

}  // namespace

QString SizeText(qint64 bytes) {
  if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
    return QStringLiteral("%1 MB").arg(bytes >> 20);
  return QStringLiteral("%1 bytes").arg(bytes);
}

FetchEnd ClassifyFetchEnd(const FetchFacts& f) {
  if (f.Aborted) return {FetchOutcome::Aborted, {}};
  if (!f.WriteError.isEmpty())
    return Broken(QStringLiteral("The received data could not be written: %1").arg(f.WriteError));
  if (f.TooLarge)
    return Broken(QStringLiteral("The answer is larger than a places database can be (more than "
                                 "the %1 the program reads); the transfer was stopped.")
                      .arg(SizeText(f.Limit)));
  if (f.Stalled) {
    // Silence before the request could even be sent is a connection that never came about.
    if (!f.RequestSent && f.Status == 0) return {FetchOutcome::ConnectionFailed, {}};
    return Broken(QStringLiteral("No data arrived for %1 seconds; the transfer was stopped.")
                      .arg(QString::number(f.StallMs / 1000.0)));
  }
  if (f.Status == 0 && IsConnectionError(f.Error)) return {FetchOutcome::ConnectionFailed, {}};
  if (f.Status >= 400)
    return {FetchOutcome::HttpFailure,
            QStringLiteral("The server answered with status %1.").arg(f.Status)};
  if (f.Status == 0)
    return Broken(f.Error == QNetworkReply::NoError
                      ? QStringLiteral("The server sent no answer.")
                      : QStringLiteral("The server sent no answer: %1").arg(f.ErrorText));
  // Redirections are followed; a status of 300 to 399 that is still there (a redirection
  // without a target, too many of them, "not modified") and 299 bring no database.
  if (f.Status < 200 || f.Status >= 299)
    return Broken(QStringLiteral("The server answered with status %1, which brings no database.")
                      .arg(f.Status));
  if (f.Announced > 0 && f.Received < f.Announced)
    return Broken(QStringLiteral("The transfer ended after %1 of %2 bytes.")
                      .arg(f.Received)
                      .arg(f.Announced));
  if (f.Error != QNetworkReply::NoError)
    return Broken(QStringLiteral("The transfer failed: %1").arg(f.ErrorText));
  return {FetchOutcome::Success, {}};
}
