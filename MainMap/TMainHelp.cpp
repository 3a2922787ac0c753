// TMain: the Help menu, with the guide, the database download and the About box.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

#include "MainMap/TMain.h"
#include "platform/AppFiles.h"
#include "platform/Hints.h"
#include "update/DatabaseDownload.h"
#include "update/HelpPictures.h"
#include "update/HelpWindow.h"
#include "update/TAboutD.h"

// Builds the Help menu and answers its entries: the help window, the download of the data files
// and the About box. It also creates the Download object, whose callback loads the new files into
// Doc and brings the window up to date. Dlg must exist before this runs, as the download is given
// it and Contents1Click reports a missing file through it.
void TMain::BuildHelpMenu() {
  Help1 = menuBar()->addMenu(QStringLiteral("&Help"));
  Help1->setObjectName(QStringLiteral("Help1"));
  auto entry = [this](const char* name, const QString& caption, const QString& hint,
                      const QIcon& picture) {
    QAction* a = Help1->addAction(picture, caption);
    a->setObjectName(QString::fromLatin1(name));
    SetHint(a, hint);
    return a;
  };
  Contents1 = entry("Contents1", QStringLiteral("&Contents..."),
                    QStringLiteral("|Display help file"), ContentsPicture());
  Updatedatafiles1 = entry("Updatedatafiles1", QStringLiteral("&Update data files..."),
                           QStringLiteral("|Update data files from web sites"), UpdatePicture());
  About1 = entry("About1", QStringLiteral("&About..."), QStringLiteral("|About Vorlith"),
                 AboutPicture());
  connect(Contents1, &QAction::triggered, this, [this] { Contents1Click(); });
  connect(Updatedatafiles1, &QAction::triggered, this, [this] { Updatedatafiles1Click(); });
  connect(About1, &QAction::triggered, this, [this] { About1Click(); });

  Download = std::make_unique<DatabaseDownload>(this, *Dlg, [this] {
    // Every reference of the window (selection, route ends, list rows, the Edit page's item)
    // names the item it meant in the new lists, or nothing.
    FileResult loaded;
    // The lambda fills loaded by reference while ChangeItems runs, so the load has to happen
    // inside that call. Map and Nearby list are refreshed whatever the result, and the result goes
    // back to the download.
    ChangeItems([&] { loaded = Doc->Load(false); });
    RefreshMap();
    ShowNearby();
    return loaded;
  });
}

void TMain::Contents1Click() {
  const QString file = HelpFile();
  // isFile also turns down a folder that happens to have the name of the help file.
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    Dlg->ShowMessage(QStringLiteral("The help file \"%1\" could not be found.")
                         .arg(QDir::toNativeSeparators(file)));
    return;
  }
  // Created at the first use and kept, with the window as its parent; later clicks bring the same
  // one to the front.
  if (!Help) Help = new HelpWindow(file, this);
  Help->ShowContents();
  Help->show();
  Help->raise();
  Help->activateWindow();
}

void TMain::Updatedatafiles1Click() {
  // Filled anew at each click, so the download works with the address and proxy settings as they
  // stand at that moment.
  DownloadSetup setup;
  setup.ProgramDir = world().ProgramDir();
  setup.DBURL = DBURL;
  setup.ProxyServer = ProxyServer;
  setup.ProxyPort = ProxyPort;
  setup.StallMs = DownloadStallMs;
  Download->Updatedatafiles1Click(setup);
}

void TMain::About1Click() {
  // Lives on the stack: exec returns only when the box is closed, and the box is destroyed right
  // after.
  TAboutD about(world().ProgramDir(), this);
  about.exec();
}
