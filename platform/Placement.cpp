#include "platform/Placement.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/IniValues.h"
#include "platform/SettingsKeys.h"

namespace {
// The size of the (primary) screen, whose top-left corner is the origin of stored positions.
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

// The outer size of the window: its frame once it is on the screen, its client size before
// the windowing system has given it one.
QSize OuterSize(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  return frame.isValid() ? frame.size() : window.size();
}
}  // namespace

void RestorePlacement(QWidget& window, SettingsStore& settings, const QString& section) {
  const bool updates = window.updatesEnabled();
  window.setUpdatesEnabled(false);

  const QSize screen = ScreenSize();
  int top = ReadIniInt(settings, section, PlacementKey::Top, -1);
  int left = 0;
  if (top == -1) {
    const QSize outer = OuterSize(window);
    left = (screen.width() - outer.width()) / 2;
    top = (screen.height() - outer.height()) / 2;
  } else {
    left = ReadIniInt(settings, section, PlacementKey::Left, 0);
    if (left > screen.width() - 8) left = 0;
    if (top > screen.height() - 8) top = 0;
  }
  // move() places the frame's top-left corner, which is what SavePlacement stores.
  window.move(left, top);

  window.setUpdatesEnabled(updates);
}

void SavePlacement(const QWidget& window, SettingsStore& settings, const QString& section) {
  if (window.isMaximized()) {
    WriteIniBool(settings, section, PlacementKey::IsMaxed, true);
  } else {
    WriteIniBool(settings, section, PlacementKey::IsMaxed, false);
    const QPoint corner = window.pos();
    const QSize outer = OuterSize(window);
    WriteIniInt(settings, section, PlacementKey::Top, corner.y());
    WriteIniInt(settings, section, PlacementKey::Left, corner.x());
    WriteIniInt(settings, section, PlacementKey::Width, outer.width());
    WriteIniInt(settings, section, PlacementKey::Height, outer.height());
  }
  WriteIniInt(settings, section, PlacementKey::Scale2, 0);
}
