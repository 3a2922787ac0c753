#include "platform/Placement.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/IniValues.h"
#include "platform/SettingsKeys.h"

namespace {
// The title bar's icon and its three buttons (minimise, maximise, close), with their gaps.
constexpr int TitleBarButtonsRoom = 4 * 24 + 16;

// The size of the (primary) screen, whose top-left corner is the origin of stored positions.
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry().size() : QSize();
}

// The client area on the screen as the window system has placed it. A widget's own geometry
// may still hold a position asked for and not yet granted, or one that counts the frame.
QRect ClientRect(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle && handle->isVisible() ? handle->geometry() : window.geometry();
}

// The frame around the client area; none while the window manager has not framed it.
QMargins FrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}
}  // namespace

void RestorePlacement(QWidget& window, SettingsStore& settings, const QString& section) {
  const bool updates = window.updatesEnabled();
  window.setUpdatesEnabled(false);

  const QSize screen = ScreenSize();
  int top = ReadIniInt(settings, section, PlacementKey::Top, -1);
  int left = 0;
  if (top == -1) {
    const QMargins frame = FrameMargins(window);
    const QSize outer = window.size().grownBy(frame);
    left = (screen.width() - outer.width()) / 2 + frame.left();
    top = (screen.height() - outer.height()) / 2 + frame.top();
  } else {
    left = ReadIniInt(settings, section, PlacementKey::Left, 0);
    if (left > screen.width() - 8) left = 0;
    if (top > screen.height() - 8) top = 0;
  }
  // setGeometry places the client area (move() would place the frame, or the client area when
  // the frame is not known yet).
  window.setGeometry(QRect(QPoint(left, top), window.size()));

  window.setUpdatesEnabled(updates);
}

void SavePlacement(const QWidget& window, SettingsStore& settings, const QString& section) {
  if (window.isMaximized()) {
    WriteIniBool(settings, section, PlacementKey::IsMaxed, true);
  } else {
    WriteIniBool(settings, section, PlacementKey::IsMaxed, false);
    const QRect client = ClientRect(window);
    const QSize outer = client.size().grownBy(FrameMargins(window));
    WriteIniInt(settings, section, PlacementKey::Top, client.top());
    WriteIniInt(settings, section, PlacementKey::Left, client.left());
    WriteIniInt(settings, section, PlacementKey::Width, outer.width());
    WriteIniInt(settings, section, PlacementKey::Height, outer.height());
  }
  WriteIniInt(settings, section, PlacementKey::Scale2, 0);
}

QSize SizeWithinScreen(const QSize& wished, const QRect& available, const QMargins& frame) {
  if (available.isEmpty()) return wished;
  const QSize room = available.size().shrunkBy(frame);
  return wished.boundedTo(room).expandedTo(QSize(1, 1));
}

QString ShownWindowTitle(const QString& title) {
  const QString name = QGuiApplication::applicationDisplayName();
  if (title.isEmpty()) return name;
  if (name.isEmpty() || title.endsWith(name)) return title;
  return title + QStringLiteral(" \u2014 ") + name;
}

int TitleBarWidth(const QString& title, const QFont& font) {
  QFont bold = font;
  bold.setBold(true);
  return QFontMetrics(bold).horizontalAdvance(title) + TitleBarButtonsRoom;
}
