/*
 * Runs a callback on a widget's resize events, and builds on that to keep a control's right edge
 * at a set margin from its parent's.
 */
#include "widgets/ResizeHooks.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

// One filter per hook, a child of the widget it watches, so that it goes with the widget.
class ResizeFilter : public QObject {
 public:
  ResizeFilter(QWidget* widget, std::function<void()> run)
      : QObject(widget), Watched(widget), Run(std::move(run)) {
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == Watched && event->type() == QEvent::Resize) Run();
    // False lets the resize go on to the widget itself.
    return false;
  }

 private:
  QPointer<QWidget> Watched;
  std::function<void()> Run;
};

}  // namespace

void OnResize(QWidget* widget, std::function<void()> onResize) {
  new ResizeFilter(widget, std::move(onResize));
}

void StretchToRight(QWidget* control, int margin) {
  QWidget* parent = control->parentWidget();
  if (!parent) return;
  // The hook belongs to the parent and may outlive the control, hence the guarded pointer.
  QPointer<QWidget> c(control);
  auto fit = [c, parent, margin] {
    if (!c) return;
    const QRect g = c->geometry();
    // Parent width 300, margin 10 and left edge 50 give width 240.
    c->setGeometry(g.x(), g.y(), std::max(0, parent->width() - margin - g.x()), g.height());
  };
  OnResize(parent, fit);
  fit();
}
