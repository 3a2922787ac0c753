// TMain: the Options entry "Follow clipboard /loc": a location that the player copies in the
// game (the system clipboard, also the X11 selection) moves the cursor there.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "MainMap/TMain.h"
#include "navigation/LocationCode.h"
#include "platform/SettingsKeys.h"

void TMain::BuildClipboardFollow() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  // Only what comes from elsewhere: text the user selects or copies in this window's own
  // boxes is no location copied in the game.
  connect(clipboard, &QClipboard::dataChanged, this, [this, clipboard] {
    if (!clipboard->ownsClipboard()) ClipboardChanged(clipboard->text(QClipboard::Clipboard));
  });
  connect(clipboard, &QClipboard::selectionChanged, this, [this, clipboard] {
    if (!clipboard->ownsSelection()) ClipboardChanged(clipboard->text(QClipboard::Selection));
  });
}

void TMain::ClipboardChanged(const QString& text) {
  if (!FollowClipboard || !Loaded || Closing) return;
  const std::optional<QString> lat = FindLocationCode(text);
  if (!lat) return;
  Lat->setText(*lat);
  LatExit();
}

void TMain::FollowClipboard1Click() { ToggleOption(FollowClipboard, SettingsKey::FollowClipboard); }
