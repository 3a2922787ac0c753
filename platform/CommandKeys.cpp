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

// Set on a location box (MarkLocationBox), and on one while the program has taken its text.
constexpr char kLocationBox[] = "vorlith_location_box";
constexpr char kTaken[] = "vorlith_text_taken";

bool IsUndo(const QKeySequence& k) { return k.matches(QKeySequence::Undo) == QKeySequence::ExactMatch; }

bool IsRedo(const QKeySequence& k) {
  return k.matches(QKeySequence::Redo) == QKeySequence::ExactMatch ||
         k == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
         k == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

bool IsSelectAll(const QKeySequence& k) {
  return k.matches(QKeySequence::SelectAll) == QKeySequence::ExactMatch;
}

// The text box that w is, or whose text w edits (a drop-down's line edit); null for none.
QWidget* TextBoxOf(QWidget* w) {
  if (auto* combo = qobject_cast<QComboBox*>(w)) w = combo->lineEdit();
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
      qobject_cast<QTextEdit*>(w))
    return w;
  return nullptr;
}

// Whether key changes the text of the box it is typed into.
bool EditsText(const QKeyEvent* key) {
  const QKeySequence k(key->keyCombination());
  if (k.matches(QKeySequence::Paste) == QKeySequence::ExactMatch ||
      k.matches(QKeySequence::Cut) == QKeySequence::ExactMatch)
    return true;
  if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
  const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  return !key->text().isEmpty() && key->text().front().isPrint() && !(key->modifiers() & commands);
}

// Whether the text box w (a line edit, a drop-down's line edit, a memo) keeps key for itself.
bool BoxKeeps(QWidget* w, const QKeySequence& key) {
  w = TextBoxOf(w);
  if (!w) return false;  // no text box
  if (IsSelectAll(key))
    return !(w->property(kLocationBox).toBool() && w->property(kTaken).toBool());
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    if (line->isReadOnly()) return false;
    if (IsUndo(key)) return line->isUndoAvailable();
    if (IsRedo(key)) return line->isRedoAvailable();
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
  if (!doc || readOnly) return false;
  if (IsUndo(key)) return doc->isUndoAvailable();
  if (IsRedo(key)) return doc->isRedoAvailable();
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
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::FocusIn &&
        type != QEvent::MouseButtonPress)
      return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || !Window || w->window() != Window) return false;
    if (type == QEvent::FocusIn || type == QEvent::MouseButtonPress) {
      // The keyboard arrives in the box, or the player clicks into it: select all is the
      // box's again.
      if (QWidget* box = TextBoxOf(w)) box->setProperty(kTaken, false);
      return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
      if (QWidget* box = TextBoxOf(w); box && EditsText(key)) box->setProperty(kTaken, false);
      return false;
    }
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

void MarkLocationBox(QWidget* box) {
  if (QWidget* w = TextBoxOf(box)) w->setProperty(kLocationBox, true);
}

void TakeTyping(QWidget* box) {
  if (QWidget* w = TextBoxOf(box)) w->setProperty(kTaken, true);
}
