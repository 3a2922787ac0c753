// TMain: the Options entry "Follow clipboard /loc": a location that the player copies in the
// game (the system clipboard, also the X11 selection) moves the cursor there, and a route
// being followed is planned again from there; and the window's own copies.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "navigation/ItemRefs.h"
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
  // Where the platform cannot tell that the window owns the clipboard, its own copy (a route,
  // a location) comes back here; it is no readout of the game.
  if (!OwnClipboardText.isEmpty() && text == OwnClipboardText) return;
  const std::optional<QString> lat = FindLocationCode(text);
  if (!lat) return;
  SourceTab->EnterLocation(*lat, false);
  // A route end chosen: the rest of the way from where the player now stands.
  if (world().ItemByRef(Refs.RouteEnd, false)) RouteSheet->FromCursorBtnClick();
}

void TMain::CopyText(const QString& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  OwnClipboardText = text;
  clipboard->setText(text, QClipboard::Clipboard);
}

void TMain::FollowClipboard1Click() { ToggleOption(FollowClipboard, SettingsKey::FollowClipboard); }
