// TMain: the history of stored changes, with the Edit menu's Undo and Redo.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include "MainMap/ItemListView.h"
#include "MainMap/TMain.h"
#include "editing/EditPictures.h"

// The window as the history sees it.
class TMainChangeHost : public ChangeHost {
 public:
  explicit TMainChangeHost(TMain& window) : M(window) {}
  World& Data() override { return *M.world; }
  void ChangeItems(const std::function<void()>& change) override { M.ChangeItemsRecorded(change); }
  void ShowChange(const ChangeShown& shown) override;

 private:
  TMain& M;
};

void TMainChangeHost::ShowChange(const ChangeShown& shown) {
  if (shown.LastMarker) {
    M.LastMarkerX = shown.LastMarker->X;
    M.LastMarkerY = shown.LastMarker->Y;
  }
  for (Node* n : shown.Changed) M.RefreshItemRows(M.world->RefOf(n));
  QStringList problems = shown.Errors;
  if (shown.HistoryBroken) {
    problems << QStringLiteral(
        "The items are no longer where the undo history expects them; the history is cleared.");
    // Not from inside the step that is running.
    QTimer::singleShot(0, &M, [this] { M.ForgetHistory(); });
  }
  if (!problems.isEmpty()) M.UserDialogs().ShowMessage(problems.join(u'\n'));
  // Names and places may have changed back: the lists are built again, and the item the step
  // concerns is shown, when it is there.
  M.ForgetNearbyView();
  const int ref = M.world->RefOf(shown.Focus);
  if (ref >= 0) {
    M.SelectItem(ref);
    M.AddNearbyRow(ref);
    // The selection above came before the rebuilt list had the item's row.
    M.Nearby->setCurrentRow(M.Nearby->RowOfRef(ref));
  } else {
    M.ShowNearby();
    if (M.MainPage->currentWidget() == M.EditSheet) M.EditorLoad();
    M.RefreshMap();
  }
}

void TMain::BuildEditMenu() {
  UndoHost = std::make_unique<TMainChangeHost>(*this);
  Undo = std::make_unique<QUndoStack>();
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
  Undo1->setEnabled(false);
  Redo1->setEnabled(false);
  connect(Undo.get(), &QUndoStack::undoTextChanged, this, [this](const QString& text) {
    Undo1->setText(text.isEmpty() ? QStringLiteral("Undo") : QStringLiteral("Undo %1").arg(text));
  });
  connect(Undo.get(), &QUndoStack::redoTextChanged, this, [this](const QString& text) {
    Redo1->setText(text.isEmpty() ? QStringLiteral("Redo") : QStringLiteral("Redo %1").arg(text));
  });
  connect(Undo.get(), &QUndoStack::canUndoChanged, Undo1, &QAction::setEnabled);
  connect(Undo.get(), &QUndoStack::canRedoChanged, Redo1, &QAction::setEnabled);
  connect(Undo1, &QAction::triggered, this, [this] { UndoClick(); });
  connect(Redo1, &QAction::triggered, this, [this] { RedoClick(); });
}

void TMain::RecordChange(ChangeRecorder& recorder, const QString& text, Node* focus,
                         int dragSession, int markerX, int markerY,
                         std::vector<std::unique_ptr<Node>> taken) {
  std::unique_ptr<StoredChange> change = recorder.Finish(*UndoHost, text, focus, std::move(taken));
  if (!change || InHistoryStep) return;
  const MarkerPlace before{markerX, markerY};
  const MarkerPlace after{LastMarkerX, LastMarkerY};
  if (!(before == after)) change->SetLastMarker(before, after);
  if (dragSession >= 0) change->MergeAsDrag(dragSession);
  Undo->push(change.release());
}

void TMain::ChangeItemsRecorded(const std::function<void()>& change) {
  const bool saved = RecordingChange;
  RecordingChange = true;
  ChangeItems(change);
  RecordingChange = saved;
}

void TMain::UndoClick() {
  if (Modified) {
    // Changes typed and not yet stored are what the user takes back first: they are stored
    // as a step of their own and undone, so that Redo can bring them back.
    const int top = Undo->index();
    EditorSave();
    if (Undo->index() == top && Modified) {
      EditorLoad();  // not storable: the page shows the item again
      return;
    }
    if (Undo->index() != top) {
      InHistoryStep = true;
      Undo->undo();
      InHistoryStep = false;
      return;
    }
  }
  if (!Undo->canUndo()) return;
  InHistoryStep = true;
  Undo->undo();
  InHistoryStep = false;
}

void TMain::RedoClick() {
  if (Modified) {
    // Pending changes are stored before anything else, and a stored change ends what could be
    // redone.
    const int top = Undo->index();
    EditorSave();
    if (Undo->index() != top || Modified) return;
  }
  if (!Undo->canRedo()) return;
  InHistoryStep = true;
  Undo->redo();
  InHistoryStep = false;
}

void TMain::ForgetHistory() {
  if (Undo) Undo->clear();
}
