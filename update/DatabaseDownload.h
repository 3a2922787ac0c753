#pragma once
// The Help menu's "Update data files..." command from the question to the end: the download
// dialog, the HTTP transfer of DBURL into "_temp.htm", the check that the answer is a places
// database, its atomic replacement of Places.dat (the old one kept as Places.bak), the reload
// (handed in by the window) and the messages. One download at a time; the main window stays
// usable while it runs.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

#include "update/FetchEnd.h"
#include "update/TUpdateFileD.h"
#include "world/World.h"

class Dialogs;
class HttpFetch;
class QWidget;

struct DownloadSetup {
  QString ProgramDir;
  QString DBURL;
  QString ProxyServer;  // empty: no proxy
  int ProxyPort = 1080;
  int StallMs = 60000;  // a transfer that brings nothing for this long fails
  // The largest answer taken: what the places loader reads (World::MaxDataFileBytes).
  qint64 MaxBytes = World::MaxDataFileBytes;
};

class DatabaseDownload : public QObject {
  Q_OBJECT

 public:
  // Reads the data files again, redraws the map and the lists; its failure is reported.
  using ReloadFunc = std::function<FileResult()>;

  // window: the parent of the dialog; dialogs: the messages and the "Cancel download ?"
  // question. Both must outlive this object.
  DatabaseDownload(QWidget* window, Dialogs& dialogs, ReloadFunc reload);
  ~DatabaseDownload() override;  // a running transfer is stopped without a message

  // The command. While a download runs (or its dialog asks) nothing new starts: the running
  // download's dialog is shown again instead.
  void Updatedatafiles1Click(const DownloadSetup& setup);
  bool Running() const { return Busy; }
  // The program-wide reference to the dialog: set while it exists.
  TUpdateFileD* Dialog() const { return UpdateFileD; }
  HttpFetch* Client() const { return HTTP.get(); }
  static QString TempName() { return QStringLiteral("_temp.htm"); }

  // Handlers of the client's events.
  void HTTPConnect();
  void HTTPPacketRecvd(qint64 received, qint64 announced);
  void HTTPSuccess();
  void HTTPFailure(const QString& detail);
  void HTTPConnectionFailed();

 signals:
  void Ended();  // after the last message of a download (or of the question, when declined)

 private:
  void DialogClosed(int result);
  void TransferEnded(const FetchEnd& end);
  void DiscardDialog();
  void Finish();
  QString TempPath() const;

  QWidget* Window;
  Dialogs& Messages;
  ReloadFunc Reload;
  DownloadSetup Setup;
  QPointer<TUpdateFileD> UpdateFileD;
  std::unique_ptr<HttpFetch> HTTP;
  bool Busy = false;
  bool Destroying = false;
};
