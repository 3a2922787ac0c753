/*
 * Each hook is an event filter that watches one control and answers a focus loss or a Return key
 * press by running the stored function. It then calls TakeTyping, so the box's text counts as
 * taken. A property on the window, read again at each event, silences its hooks.
 */
#include "platform/EditEvents.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "platform/CommandKeys.h"

namespace {

constexpr char kStopped[] = "vorlith_edit_events_stopped";

// One filter per hook, a child of the control, so that it goes with the control.
class EditEventFilter : public QObject {
 public:
  enum class What { Exit, Enter };
  EditEventFilter(QWidget* control, What what, std::function<void()> run)
      : QObject(control), Control(control), Kind(what), Run(std::move(run)) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != Control || !Control) return false;
    const QWidget* window = Control->window();
    if (window && window->property(kStopped).toBool()) return false;
    if (Kind == What::Exit && event->type() == QEvent::FocusOut) {
      const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
      if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) {
        Run();
        if (Control) TakeTyping(Control);
      }
    } else if (Kind == What::Enter && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      // Qt reports the main key as Key_Return and the keypad's as Key_Enter.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Run();
        if (Control) TakeTyping(Control);
        return true;
      }
    }
    return false;
  }

 private:
  QPointer<QWidget> Control;
  What Kind;
  std::function<void()> Run;
};

}  // namespace

void OnExit(QWidget* control, std::function<void()> onExit) {
  new EditEventFilter(control, EditEventFilter::What::Exit, std::move(onExit));
}

void OnEnter(QWidget* control, std::function<void()> onEnter) {
  // Qt asks the filter installed last first, so a second hook here would keep the key from the
  // earlier one.
  new EditEventFilter(control, EditEventFilter::What::Enter, std::move(onEnter));
}

void StopEditEvents(QWidget* window) {
  // The filters read this from Control->window(), so window must be the top-level widget.
  if (window) window->setProperty(kStopped, true);
}
