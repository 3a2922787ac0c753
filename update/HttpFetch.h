#pragma once
// The HTTP client of the database download: one GET whose body is written to a file as it
// arrives, through an HTTP proxy when one is set, redirections followed. It raises the events
// the download reacts to and ends with one judged outcome; a transfer that brings no data for
// the stall time is stopped. Runs on the event loop: Get returns at once.

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include "update/FetchEnd.h"
#include "world/FileSystem.h"

class HttpFetch : public QObject {
  Q_OBJECT

 public:
  explicit HttpFetch(QObject* parent = nullptr);
  ~HttpFetch() override;

  // An empty host means no proxy at all (the system's proxy settings are not used either).
  // A port outside 1..65535 is refused (false, nothing changed): it would wrap round.
  bool SetProxy(const QString& host, int port);
  static bool IsPort(int port) { return port >= 1 && port <= 65535; }
  void SetStallTime(int milliseconds) { StallMs = milliseconds; }
  // The largest body taken (0: any): a longer one, or one announced longer, is stopped there.
  void SetSizeLimit(qint64 bytes) { SizeLimit = bytes; }
  int StallTime() const { return StallMs; }
  const QNetworkProxy& Proxy() const { return UsedProxy; }

  // Starts the GET of url into bodyPath, made afresh as a regular file of its own (see
  // CreateFreshFile). Finished follows in every case, also when the file cannot be made (then
  // later, from the event loop).
  void Get(const QUrl& url, const QString& bodyPath);
  // Ends a running transfer; Finished follows at once with the outcome Aborted.
  void Abort();
  bool Running() const { return Reply != nullptr || PendingEnd; }

  qint64 Received() const { return Facts.Received; }
  qint64 Announced() const { return Facts.Announced; }
  // The answer's type is an HTML page ("text/html").
  bool SentAsHtml() const;

 signals:
  void Connected();                                        // the request went out
  void PacketReceived(qint64 received, qint64 announced);  // announced 0: none
  void Finished(const FetchEnd& end);

 private:
  void ReadBody();
  void CheckAnnounced();
  void OnFinished();
  void OnStalled();
  void End();
  void Touch();
  void BodyFailed(const QString& error);

  QNetworkAccessManager Manager;
  QNetworkProxy UsedProxy;
  QPointer<QNetworkReply> Reply;
  SystemFile Body;  // the body file
  QString BodyName;
  QTimer Stall;
  int StallMs = 60000;
  qint64 SizeLimit = 0;
  FetchFacts Facts;
  bool PendingEnd = false;
};
