/*
 * Carries one database download from the question to the last message. Updatedatafiles1Click
 * checks the proxy, keeps the setup, wires a fresh client and opens the dialog; a yes in
 * DialogClosed starts the GET into a temporary file. The client's Finished signal leads to
 * TransferEnded, which picks the handler for the outcome, deletes the temporary file and calls
 * Finish. Busy spans all of this, message boxes included, so a second command meanwhile starts
 * nothing.
 */
#include "update/DatabaseDownload.h"

#include <QFile>
#include <QLabel>
#include <QUrl>
#include <QWidget>

#include "platform/Dialogs.h"
#include "update/HttpFetch.h"
#include "update/PlacesCheck.h"
#include "update/PlacesReplace.h"
#include "update/TUpdateFileD.h"
#include "world/FileNames.h"

namespace {
const QString CrLf = QStringLiteral("\r\n");
}

DatabaseDownload::DatabaseDownload(QWidget* window, Dialogs& dialogs, ReloadFunc reload)
    : Window(window), Messages(dialogs), Reload(std::move(reload)) {}

// The client is disconnected before Abort, because Abort emits Finished at once and would call
// back into an object being destroyed. It is also gone before its body file is removed.
DatabaseDownload::~DatabaseDownload() {
  Destroying = true;
  if (HTTP) {
    HTTP->disconnect(this);
    HTTP->Abort();
  }
  HTTP.reset();
  // Setup is filled only when a download begins; with an empty ProgramDir the path would be
  // "/_temp.htm".
  if (Busy) QFile::remove(TempPath());
  delete UpdateFileD.data();
}

QString DatabaseDownload::TempPath() const { return Setup.ProgramDir + u'/' + TempName(); }

void DatabaseDownload::Updatedatafiles1Click(const DownloadSetup& setup) {
  if (Busy) {
    if (UpdateFileD) {
      UpdateFileD->show();
      UpdateFileD->raise();
      UpdateFileD->activateWindow();
    }
    return;
  }
  // The client stays local until its proxy is accepted, so a refused port leaves Busy false and
  // the earlier Setup untouched.
  auto fetch = std::make_unique<HttpFetch>();
  if (!fetch->SetProxy(setup.ProxyServer, setup.ProxyPort)) {
    // Taken as it is, the port would wrap round to another one (83987 is 18451).
    Messages.ShowMessage(
        QStringLiteral("The proxy port of the settings file (ProxyPort %1 in vorlith.ini) is not "
                       "a port: ports are the numbers 1 to 65535. No download was started.")
            .arg(setup.ProxyPort));
    emit Ended();
    return;
  }
  Busy = true;
  // The later steps all work from this copy, so settings changed during the transfer cannot
  // redirect the check or the replacement to another folder.
  Setup = setup;
  HTTP = std::move(fetch);
  HTTP->SetStallTime(Setup.StallMs);
  HTTP->SetSizeLimit(Setup.MaxBytes);
  connect(HTTP.get(), &HttpFetch::Connected, this, [this] { HTTPConnect(); });
  connect(HTTP.get(), &HttpFetch::PacketReceived, this,
          [this](qint64 received, qint64 announced) { HTTPPacketRecvd(received, announced); });
  connect(HTTP.get(), &HttpFetch::Finished, this, &DatabaseDownload::TransferEnded);

  auto* dialog = new TUpdateFileD(Messages, Window);
  UpdateFileD = dialog;
  dialog->URL->setText(Setup.DBURL);
  dialog->HttpClient = HTTP.get();
  connect(dialog, &QDialog::finished, this, &DatabaseDownload::DialogClosed);
  // Modal while it asks, but without a nested event loop: the answer arrives as a signal.
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->open();
}

void DatabaseDownload::DialogClosed(int result) {
  TUpdateFileD* dialog = UpdateFileD;
  // A close signal that arrives during the transfer is no answer to the question and must neither
  // restart nor finish the download.
  if (!dialog || dialog->Downloading || HTTP->Running()) return;
  if (result != TUpdateFileD::ResultYes) {
    DiscardDialog();
    Finish();
    return;
  }
  dialog->StartShowing();
  HTTP->Get(QUrl(Setup.DBURL), TempPath());
}

void DatabaseDownload::HTTPConnect() {
  if (UpdateFileD) UpdateFileD->StatBar->setText(QStringLiteral("Downloading..."));
}

void DatabaseDownload::HTTPPacketRecvd(qint64 received, qint64 announced) {
  if (UpdateFileD) UpdateFileD->ShowProgress(ShownProgress(received, announced));
}

// Runs inside the client's own signal, so the client must not be deleted here; Finish defers that.
// HttpFailure drops its status text, Broken passes its detail on, and Aborted ends without a
// message.
void DatabaseDownload::TransferEnded(const FetchEnd& end) {
  if (Destroying) return;
  switch (end.Outcome) {
    case FetchOutcome::Success:
      HTTPSuccess();
      break;
    case FetchOutcome::ConnectionFailed:
      HTTPConnectionFailed();
      break;
    case FetchOutcome::HttpFailure:
      HTTPFailure(QString());
      break;
    case FetchOutcome::Broken:
      HTTPFailure(end.Detail);
      break;
    case FetchOutcome::Aborted:
      DiscardDialog();
      break;
  }
  // The received file never outlives the download, whatever its end.
  QFile::remove(TempPath());
  Finish();
}

void DatabaseDownload::HTTPSuccess() {
  DiscardDialog();
  // Nothing the loader would refuse, or read as less than the server meant, is installed.
  BodyFacts facts;
  // Without an announced length, the check also compares the header's record count with the
  // records found.
  facts.LengthAnnounced = HTTP && HTTP->Announced() > 0;
  facts.SentAsHtml = HTTP && HTTP->SentAsHtml();
  const BodyCheck check = CheckPlacesFile(TempPath(), Setup.MaxBytes, facts);
  if (check.Verdict == BodyVerdict::Missing) return;
  if (check.Verdict != BodyVerdict::Database) {
    Messages.ShowMessage(check.Why + CrLf + Setup.DBURL + CrLf +
                         QStringLiteral("Places.dat was not changed."));
    return;
  }
  // Whole by every sign, and yet far smaller than the database it would replace: the player
  // decides. No keeps the database as it is, without a further word.
  const qint64 old = CountPlaces(FindFile(Setup.ProgramDir, QStringLiteral("Places.dat")));
  // With 2465 old places, 1232 new ones ask (2464 < 2465) and 1233 do not (2466). A missing or
  // unreadable old file counts as 0 and so never asks.
  if (FarFewerPlaces(check.Records, old) &&
      !Messages.AskYesNo(FarFewerPlacesQuestion(check.Records, old)))
    return;
  const ReplaceResult replaced = ReplacePlaces(Setup.ProgramDir, TempPath());
  if (!replaced.Ok) {
    Messages.ShowMessage(QStringLiteral("The downloaded database could not be put in place.") +
                         CrLf + replaced.Error + CrLf +
                         QStringLiteral("Places.dat was not changed."));
    return;
  }
  const FileResult loaded = Reload ? Reload() : FileResult{};
  QString text = QStringLiteral("Database successfully downloaded");
  if (replaced.BackupKept)
    text += CrLf + QStringLiteral("The previous database was kept as Places.bak.");
  // A failed reload does not undo the replacement: the new file stays and the error is added to
  // the success text.
  if (!loaded.Ok) text += CrLf + CrLf + loaded.Error;
  Messages.ShowMessage(text);
}

void DatabaseDownload::HTTPFailure(const QString& detail) {
  QString text = QStringLiteral("Error getting database from: ") + CrLf + Setup.DBURL;
  if (!detail.isEmpty()) text += CrLf + detail;
  Messages.ShowMessage(text);
  DiscardDialog();
}

void DatabaseDownload::HTTPConnectionFailed() {
  Messages.ShowMessage(QStringLiteral("Cannot connect to database server"));
  DiscardDialog();
}

void DatabaseDownload::DiscardDialog() {
  TUpdateFileD* dialog = UpdateFileD;
  if (!dialog) return;
  // Cleared first, so that anything re-entering from here on finds no dialog and a second call
  // does nothing.
  UpdateFileD = nullptr;
  dialog->Downloading = false;
  // The dialog outlives this call until the event loop deletes it, so it must not keep a pointer
  // to a client that Finish gives up.
  dialog->HttpClient = nullptr;
  dialog->disconnect(this);
  dialog->hide();
  // It may be discarded from inside one of its own handlers (Cancel, the close query).
  dialog->deleteLater();
}

void DatabaseDownload::Finish() {
  // Reset before Ended is emitted, so that a listener can start the next download from its slot.
  Busy = false;
  // The client goes once its last signal has returned.
  if (HTTP) HTTP.release()->deleteLater();
  emit Ended();
}
