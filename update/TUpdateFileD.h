#pragma once
// The download dialog: where the database comes from, the Download and Cancel buttons, and a
// status bar with what the transfer is doing and how far it has got. Shown modally to ask,
// then without blocking the main window while the download runs.

#include <QDialog>

#include "update/DownloadProgress.h"

class Dialogs;
class HttpFetch;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class TUpdateFileD : public QDialog {
  Q_OBJECT

 public:
  // The dialog's result when Download is pressed.
  static constexpr int ResultYes = 6;

  // dialogs asks "Cancel download ?"; it must outlive the dialog.
  TUpdateFileD(Dialogs& dialogs, QWidget* parent = nullptr);
  ~TUpdateFileD() override;

  QLabel* Label1 = nullptr;
  QLabel* URL = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* DownloadBtn = nullptr;
  QPushButton* BitBtn2 = nullptr;
  QFrame* RzStatusBar1 = nullptr;
  QLabel* StatBar = nullptr;
  QProgressBar* Progress = nullptr;

  bool Downloading = false;
  HttpFetch* HttpClient = nullptr;  // not owned; the transfer to abort

  // From the modal question to the running download: Downloading set, DownloadBtn disabled,
  // Progress shown, "Contacting server...".
  void StartShowing();
  void ShowProgress(const ProgressShown& shown);

  void BitBtn2Click();
  // Closing while the download runs asks "Cancel download ?"; Yes aborts it. The dialog goes
  // away in every case; after No the download goes on unseen.
  void FormCloseQuery();

  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  Dialogs& Ask;
};
