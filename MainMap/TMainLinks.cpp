// TMain: links to a spot ("vorlith:12.3N,45.6W"), copied from the map menu and opened by a
// second start on the folder, which hands what it was given to this window.
#include <QStatusBar>

#include "MainMap/TMain.h"
#include "navigation/LocationCode.h"
#include "platform/FolderChannel.h"

void TMain::CopyLink(int x, int y) {
  const QString link = LocationLink(x, y);
  CopyText(link);
  statusBar()->showMessage(QStringLiteral("%1 is on the clipboard.").arg(link));
}

void TMain::ComeForward() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
}

HandoffAnswer TMain::TakeHandedLocation(const QString& text) {
  // A window that is closing comes back for nothing: its files are being written.
  if (Closing) return {false, QStringLiteral("the Vorlith running on this folder is closing.")};
  if (TrimBlanks(text).isEmpty()) {
    ComeForward();
    return {true, {}};
  }
  const HandedLocation read = ReadHandedLocation(text);
  if (!read.BoxText) {
    // A link was meant for this window: it says why it stays where it is. Any other text is no
    // business of the window's.
    if (read.Link) {
      ComeForward();
      statusBar()->showMessage(read.Problem);
    }
    return {false, read.Problem};
  }
  ComeForward();
  statusBar()->clearMessage();  // what an earlier link said is past
  GoToLocationText(*read.BoxText);
  return {true, {}};
}
