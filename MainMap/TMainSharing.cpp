// TMain: sharing what the window shows: the route as plain text, a location of the map, and
// a picture of the map area.
#include <QAction>
#include <QDir>
#include <QFrame>
#include <QMenu>
#include <QStandardPaths>
#include <QStatusBar>

#include "MainMap/TMain.h"
#include "mapview/MapPicture.h"
#include "platform/Hints.h"
#include "widgets/MapCanvas.h"
#include "world/Coords.h"

void TMain::BuildSharing() {
  SaveMapPicture1 = new QAction(QStringLiteral("Save Map Picture..."), File1);
  SaveMapPicture1->setObjectName(QStringLiteral("SaveMapPicture1"));
  SetHint(SaveMapPicture1,
          QStringLiteral("|Save what the map shows (the current tab and zoom) as a PNG picture"));
  File1->insertAction(Exit1, SaveMapPicture1);
  File1->insertSeparator(Exit1)->setObjectName(QStringLiteral("SaveMapPictureSeparator"));
  connect(SaveMapPicture1, &QAction::triggered, this, [this] { SaveMapPicture1Click(); });
}

void TMain::CopyLocation(int x, int y) {
  // As the game writes a location: north-south first, in compass notation.
  const QString text = FormatLat(y) + QStringLiteral(", ") + FormatLong(x);
  CopyText(text);
  statusBar()->showMessage(QStringLiteral("%1 is on the clipboard.").arg(text));
}

void TMain::SaveMapPicture1Click() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  const std::optional<QString> path = Dlg->ChooseSaveFile(
      QStringLiteral("Save Map Picture"), QDir(folder).filePath(QStringLiteral("Velmarch map.png")),
      QStringLiteral("PNG pictures (*.png)"));
  if (!path || path->isEmpty()) return;
  // What the map area shows now: the picture at the current tab and zoom, the items over it
  // and the rulers when they are on.
  const QString error = WriteMapPicture(Canvas->Box->grab().toImage(), *path);
  if (!error.isEmpty()) {
    Dlg->ShowMessage(QStringLiteral("The map picture could not be saved to \"%1\" (%2).")
                         .arg(QDir::toNativeSeparators(*path), error));
    return;
  }
  statusBar()->showMessage(
      QStringLiteral("The map picture is saved to \"%1\".").arg(QDir::toNativeSeparators(*path)));
}
