// TMain: the Help menu, with the guide, the database download and the About box; and the
// location given on the command line.
#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "MainMap/TMain.h"
#include "platform/AppFiles.h"
#include "platform/Hints.h"
#include "update/DatabaseDownload.h"
#include "update/HelpPictures.h"
#include "update/HelpWindow.h"
#include "update/TAboutD.h"
#include "world/Coords.h"

namespace {

// The location code of a command-line location: the 8 hexadecimal digits of a bare code or
// the ones a "/loc" readout "(xxxxxxxx, x: .., y: ..)" begins with. Empty when there are none:
// the reader takes any text, and a typing error must not send the cursor somewhere.
QString LocationCode(const QString& text) {
  QString code = text;
  if (code.startsWith(u'(')) {
    qsizetype end = code.indexOf(u',');
    if (end < 0) end = code.indexOf(u')');
    code = code.mid(1, end < 0 ? -1 : end - 1).trimmed();
  }
  if (code.size() != 8) return {};
  for (QChar c : code) {
    const char16_t u = c.toLower().unicode();
    if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f'))) return {};
  }
  return code;
}

}  // namespace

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
    ChangeItems([&] { loaded = world->LoadAll(false); });
    RefreshMap();
    ShowNearby();
    return loaded;
  });
}

void TMain::Contents1Click() {
  const QString file = HelpFile();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    Dlg->ShowMessage(QStringLiteral("The help file \"%1\" could not be found.").arg(file));
    return;
  }
  if (!Help) Help = new HelpWindow(file, this);
  Help->ShowContents();
  Help->show();
  Help->raise();
  Help->activateWindow();
}

void TMain::Updatedatafiles1Click() {
  DownloadSetup setup;
  setup.ProgramDir = world->ProgramDir();
  setup.DBURL = DBURL;
  setup.ProxyServer = ProxyServer;
  setup.ProxyPort = ProxyPort;
  setup.StallMs = DownloadStallMs;
  Download->Updatedatafiles1Click(setup);
}

void TMain::About1Click() {
  TAboutD about(world->ProgramDir(), this);
  about.exec();
}

bool TMain::GoToLocationText(const QString& text) {
  const QString location = text.trimmed();
  if (LocationCode(location).isEmpty()) return false;
  bool ok = false;
  ParseLocation(location, &ok);
  if (!ok) return false;
  Lat->setText(location);
  Long->clear();
  LatExit();
  return true;
}
