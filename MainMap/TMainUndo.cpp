// TMain: the Edit menu with Undo and Redo over the edit session's history.
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "MainMap/TMain.h"
#include "editing/EditPictures.h"

// Options1 and Session must already be set: the menu is inserted in front of Options1, and the
// history is taken from the session.
void TMain::BuildEditMenu() {
  Edit1 = new QMenu(QStringLiteral("&Edit"), menuBar());
  Edit1->setObjectName(QStringLiteral("Edit1"));
  menuBar()->insertMenu(Options1->menuAction(), Edit1);
  Undo1 = Edit1->addAction(EditIcon(EditPicture::Undo), QStringLiteral("Undo"));
  Undo1->setObjectName(QStringLiteral("Undo1"));
  Undo1->setShortcut(QKeySequence::Undo);
  Redo1 = Edit1->addAction(EditIcon(EditPicture::Redo), QStringLiteral("Redo"));
  Redo1->setObjectName(QStringLiteral("Redo1"));
  Redo1->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // Both start off, which suits a history with no steps yet. From here on only the two
  // Can...Changed signals below switch them, so the connections must stand before the first edit.
  Undo1->setEnabled(false);
  Redo1->setEnabled(false);
  ChangeHistory* history = Session->History();
  connect(history, &ChangeHistory::UndoTextChanged, this, [this](const QString& text) {
    // The history's text names the step: "Rename" makes the caption "Undo Rename". An empty text
    // brings back the bare caption, without a trailing space.
    Undo1->setText(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo %1").arg(text));
  });
  connect(history, &ChangeHistory::RedoTextChanged, this, [this](const QString& text) {
    Redo1->setText(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo %1").arg(text));
  });
  connect(history, &ChangeHistory::CanUndoChanged, Undo1, &QAction::setEnabled);
  connect(history, &ChangeHistory::CanRedoChanged, Redo1, &QAction::setEnabled);
  connect(Undo1, &QAction::triggered, this, [this] { UndoClick(); });
  connect(Redo1, &QAction::triggered, this, [this] { RedoClick(); });
}

void TMain::UndoClick() { Session->UndoStep(); }

void TMain::RedoClick() { Session->RedoStep(); }
