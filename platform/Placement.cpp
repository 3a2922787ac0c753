#include "platform/Placement.h"

#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <algorithm>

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

// The area of window's screen that windows may take.
QRect AvailableArea(const QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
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
  const QMargins frame = FrameMargins(window);
  if (top == -1) {
    const QRect area = AvailableArea(window);
    const QSize outer = window.size().grownBy(frame);
    left = area.left() + (area.width() - outer.width()) / 2 + frame.left();
    top = area.top() + (area.height() - outer.height()) / 2 + frame.top();
  } else {
    left = ReadIniInt(settings, section, PlacementKey::Left, 0);
    if (left > screen.width() - 8) left = 0;
    if (top > screen.height() - 8) top = 0;
  }
  // setGeometry places the client area (move() would place the frame, or the client area when
  // the frame is not known yet).
  window.setGeometry(
      PlacedWithin(QRect(QPoint(left, top), window.size()), frame, AvailableArea(window)));
  KeepWithinScreen(window);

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

QRect PlacedWithin(const QRect& client, const QMargins& frame, const QRect& available) {
  if (available.isEmpty()) return client;
  const QSize size = SizeWithinScreen(client.size(), available, frame);
  const QSize outer = size.grownBy(frame);
  // The frame's corner, moved in from each edge it crosses (the top-left edges win in an area
  // too small for the frame).
  const int left = std::max(available.left(), std::min(client.left() - frame.left(),
                                                       available.right() + 1 - outer.width()));
  const int top = std::max(available.top(), std::min(client.top() - frame.top(),
                                                     available.bottom() + 1 - outer.height()));
  return QRect(QPoint(left + frame.left(), top + frame.top()), size);
}

namespace {

// Watches a window from each showing until the window manager's frame is known and the window
// has been kept within the area with it.
class ScreenKeeper : public QObject {
 public:
  explicit ScreenKeeper(QWidget& window) : QObject(&window), Window(&window) {
    window.installEventFilter(this);
  }

  static ScreenKeeper* Of(QWidget& window) {
    for (QObject* child : window.children())
      if (auto* keeper = dynamic_cast<ScreenKeeper*>(child)) return keeper;
    return nullptr;
  }
  void Watch() {
    Watching = true;
    Moves = 0;
    Keep();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != Window) return false;
    switch (event->type()) {
      case QEvent::Show:
        Watch();
        break;
      // The frame comes with the window manager's framing, which need not move or resize the
      // window: the first paint and the activation come after it.
      case QEvent::Move:
      case QEvent::Resize:
        if (Watching) Keep();
        break;
      case QEvent::Paint:
      case QEvent::WindowActivate:
        // Not in the middle of a paint: just after it.
        if (Watching)
          QMetaObject::invokeMethod(
              this, [this] { Keep(); }, Qt::QueuedConnection);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  void Keep() {
    if (!Window || !Window->isWindow()) return;
    if (Window->isMaximized() || Window->isFullScreen() || Window->isMinimized()) return;
    const QMargins frame = FrameMargins(*Window);
    const QRect client = ClientRect(*Window);
    const QRect placed = PlacedWithin(client, frame, AvailableArea(*Window));
    // A window manager that will not have it so gets its way after a few tries.
    if (placed != client && ++Moves <= MaxMoves) Window->setGeometry(placed);
    // With the frame known, the window is where it must be: from now on it is the player's.
    if (!frame.isNull() && Window->isVisible()) Watching = false;
  }

  static constexpr int MaxMoves = 4;
  QPointer<QWidget> Window;
  bool Watching = false;
  int Moves = 0;  // made since the showing
};

}  // namespace

void KeepWithinScreen(QWidget& window) {
  ScreenKeeper* keeper = ScreenKeeper::Of(window);
  if (!keeper) keeper = new ScreenKeeper(window);
  if (window.isVisible()) keeper->Watch();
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
