#include "platform/CommandKeys.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QShortcut>
#include <QTextDocument>
#include <QTextEdit>

namespace {

bool IsUndo(const QKeySequence& k) { return k.matches(QKeySequence::Undo) == QKeySequence::ExactMatch; }

bool IsRedo(const QKeySequence& k) {
  return k.matches(QKeySequence::Redo) == QKeySequence::ExactMatch ||
         k == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
         k == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

bool IsSelectAll(const QKeySequence& k) {
  return k.matches(QKeySequence::SelectAll) == QKeySequence::ExactMatch;
}

// Whether the text box w (a line edit, a drop-down's line edit, a memo) keeps key for itself.
bool BoxKeeps(QWidget* w, const QKeySequence& key) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (line->isReadOnly()) return false;
    if (IsUndo(key)) return line->isUndoAvailable();
    if (IsRedo(key)) return line->isRedoAvailable();
    if (IsSelectAll(key)) return line->isModified();
    return true;
  }
  QTextDocument* doc = nullptr;
  bool readOnly = true;
  if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
    doc = memo->document();
    readOnly = memo->isReadOnly();
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    doc = rich->document();
    readOnly = rich->isReadOnly();
  }
  if (!doc) return false;  // no text box
  if (readOnly) return false;
  if (IsUndo(key)) return doc->isUndoAvailable();
  if (IsRedo(key)) return doc->isRedoAvailable();
  if (IsSelectAll(key)) return doc->isModified();
  return true;
}

// Whether key is the short cut of one of window's commands.
bool IsCommandKey(QWidget* window, const QKeySequence& key) {
  for (const QAction* a : window->findChildren<QAction*>())
    for (const QKeySequence& k : a->shortcuts())
      if (k == key) return true;
  for (const QShortcut* s : window->findChildren<QShortcut*>())
    if (s->key() == key) return true;
  return false;
}

class CommandKeyRouter : public QObject {
 public:
  explicit CommandKeyRouter(QWidget* window) : QObject(window), Window(window) {
    qApp->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !Window || w->window() != Window) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    if (!IsCommandKey(Window, pressed) || BoxKeeps(w, pressed)) return false;
    // Nobody claims the key: the window's short cut takes it.
    key->ignore();
    return true;
  }

 private:
  QPointer<QWidget> Window;
};

}  // namespace

void RouteCommandKeys(QWidget* window) { new CommandKeyRouter(window); }

void TakeTyping(QWidget* box) {
  if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    line->setModified(false);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(box)) {
    memo->document()->setModified(false);
  }
}
