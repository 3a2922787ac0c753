// TMain: the Edit page, the item editor.
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "MainMap/ItemListView.h"
#include "MainMap/ItemRowModel.h"
#include "MainMap/TMain.h"
#include "editing/EditPictures.h"
#include "editing/EditorStore.h"
#include "editing/NewIds.h"
#include "platform/EditEvents.h"
#include "platform/Hints.h"
#include "ui_EditPage.h"

namespace {

// The notes as the memo shows them (LF) and as items keep them (CR LF).
QString MemoText(const QString& notes) {
  QString text = notes;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}
QString NotesText(const QString& memo) {
  QString text = memo;
  text.replace(QLatin1String("\n"), QLatin1String("\r\n"));
  return text;
}

// Calls run whenever watched is resized.
class ResizeHook : public QObject {
 public:
  ResizeHook(QWidget* watched, std::function<void()> run) : QObject(watched), Run(std::move(run)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) Run();
    return false;
  }

 private:
  std::function<void()> Run;
};

void SetText(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
}

}  // namespace

void TMain::BuildEditPage() {
  Panel9 = EditForm->Panel9;
  SaveBtn = EditForm->SaveBtn;
  CancelBtn = EditForm->CancelBtn;
  NewBtn = EditForm->NewBtn;
  ExplorerButton1 = EditForm->ExplorerButton1;
  DetailLbl = EditForm->DetailLbl;
  DetailFile = EditForm->DetailFile;
  NodeName = EditForm->NodeName;
  NodeSrcY = EditForm->NodeSrcY;
  NodeSrcX = EditForm->NodeSrcX;
  NodeImage = EditForm->NodeImage;
  NodeDestY = EditForm->NodeDestY;
  NodeDestX = EditForm->NodeDestX;
  NodeKindList = EditForm->NodeKindList;
  NodeDesc = EditForm->NodeDesc;

  const struct {
    QToolButton* Button;
    EditPicture Picture;
    const char* Hint;
  } buttons[] = {{SaveBtn, EditPicture::Save, "|Save changes to current item"},
                 {CancelBtn, EditPicture::Cancel, "|Cancel changes to item"},
                 {NewBtn, EditPicture::New, "|Create a new item on map"},
                 {ExplorerButton1, EditPicture::Delete, "|Delete this item from map"}};
  for (const auto& b : buttons) {
    b.Button->setIcon(EditIcon(b.Picture));
    SetHint(b.Button, QString::fromLatin1(b.Hint));
  }
  SetHint(NodeName, QStringLiteral("|Name of this item"));
  SetHint(NodeSrcY, QStringLiteral("|Latitute (N/S) of item (or /loc location)"));
  SetHint(NodeSrcX, QStringLiteral("Longitude (E/W) of item"));
  SetHint(NodeDestY, QStringLiteral("|Destination Latitude (N/S) of portal (or /loc location)"));
  SetHint(NodeDestX, QStringLiteral("|Destination Longitude (E/W) of portal"));
  SetHint(NodeKindList, QStringLiteral("|Type of item"));
  SetHint(NodeDesc, QStringLiteral("|Description or notes about item"));
  for (QLabel* label : {EditForm->Label6, EditForm->Label8, EditForm->Label11, EditForm->Label9,
                        EditForm->Label10, DetailLbl})
    label->adjustSize();
  DetailLbl->hide();
  DetailFile->hide();
  SaveBtn->setEnabled(false);
  CancelBtn->setEnabled(false);

  // NodeNameChange: every box only marks the page as modified.
  for (QLineEdit* box : {NodeName, NodeSrcY, NodeSrcX, NodeDestY, NodeDestX})
    connect(box, &QLineEdit::textChanged, this, [this] { MarkModified(); });
  connect(NodeDesc, &QPlainTextEdit::textChanged, this, [this] { MarkModified(); });
  connect(NodeKindList, &QComboBox::currentIndexChanged, this, [this] { NodeKindListChange(); });
  OnExit(NodeSrcY, [this] { NodeSrcYExit(); });
  OnEnter(NodeSrcY, [this] { NodeSrcYExit(); });
  OnExit(NodeDestY, [this] { NodeDestYExit(); });
  OnEnter(NodeDestY, [this] { NodeDestYExit(); });
  connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveBtnClick(); });
  connect(CancelBtn, &QToolButton::clicked, this, [this] { CancelBtnClick(); });
  connect(NewBtn, &QToolButton::clicked, this, [this] { NewBtnClick(); });
  connect(ExplorerButton1, &QToolButton::clicked, this, [this] { ExplorerButton1Click(); });
  new ResizeHook(EditSheet, [this] { LayOutEditPage(); });
  EditorLoad();
}

void TMain::LayOutEditPage() {
  // The design page is 234 x 219: the tool bar spans the page, the name and the kind list
  // keep their right margin, the notes their right and bottom margins.
  const int w = std::max(EditSheet->width(), 234);
  const int h = std::max(EditSheet->height(), 219);
  Panel9->setGeometry(0, 0, w, 23);
  NodeName->setGeometry(49, 46, w - 49 - 1, 21);
  NodeKindList->setGeometry(172, 94, w - 172 - 1, 21);
  NodeDesc->setGeometry(48, 120, w - 48 - 2, h - 120 - 1);
  DetailFile->setGeometry(49, 28, w - 49 - 1, 13);
}

void TMain::MarkModified() {
  if (!Reacting) return;
  SaveBtn->setEnabled(true);
  CancelBtn->setEnabled(true);
  Modified = true;
}

void TMain::ClearModified() {
  Modified = false;
  SaveBtn->setEnabled(false);
  CancelBtn->setEnabled(false);
}

void TMain::NodeKindListChange() {
  MarkModified();
  NodeImage->clear();
  const int kind = NodeKindList->currentIndex() >= 0 ? NodeKindList->currentData().toInt() : -1;
  if (kind >= 0) NodeImage->setPixmap(KindPixmap(kind));
}

void TMain::EditorLoad() {
  const bool saved = Reacting;
  Reacting = false;
  const int ref = Refs.SelItem;
  const Node* item = ref >= 0 ? world->ItemByRef(ref, true) : nullptr;
  EditorKinds = KindListFor(*world, item ? ref : -1);
  NodeKindList->setUpdatesEnabled(false);
  NodeKindList->clear();
  for (uint8_t kind : EditorKinds.Kinds) NodeKindList->addItem(KindName(kind), int(kind));
  NodeKindList->setUpdatesEnabled(true);
  // The boxes now hold the item's fields, or nothing: whatever was pending is gone with them
  // (text typed with no item selected has no item to go to).
  Modified = false;
  if (item) {
    Refs.EditorItem = ref;
    NodeName->setText(item->Name);
    NodeSrcY->setText(FormatLat(item->SrcY));
    NodeSrcX->setText(FormatLong(item->SrcX));
    NodeDestY->setText(FormatLat(item->DestY));
    NodeDestX->setText(FormatLong(item->DestX));
    NodeDesc->setPlainText(MemoText(item->Desc));
    NodeKindList->setCurrentIndex(EditorKinds.Chosen);
  } else {
    Refs.EditorItem = -1;
    for (QLineEdit* box : {NodeName, NodeSrcX, NodeSrcY, NodeDestX, NodeDestY}) box->clear();
    NodeDesc->clear();
    NodeKindList->setCurrentIndex(0);
  }
  NodeImage->clear();
  NodeImage->setPixmap(KindPixmap(NodeKindList->currentData().toInt()));
  ClearModified();
  Reacting = saved;
}

void TMain::EditorSave() { StoreEditorPage(QString(), -1); }

void TMain::StoreEditorPage(const QString& undoText, int dragSession) {
  const int ref = Refs.EditorItem;
  Node* item = world->ItemByRef(ref, true);
  if (!item) {
    // The texts belong to no item, or to one that is gone: they never reach another one.
    ClearModified();
    return;
  }
  EditorTexts texts;
  texts.Name = NodeName->text();
  texts.SrcY = NodeSrcY->text();
  texts.SrcX = NodeSrcX->text();
  texts.DestY = NodeDestY->text();
  texts.DestX = NodeDestX->text();
  texts.Desc = NotesText(NodeDesc->toPlainText());
  texts.Kind = NodeKindList->currentIndex() >= 0 ? NodeKindList->currentData().toInt() : KindOther;
  const int markerX = LastMarkerX;
  const int markerY = LastMarkerY;
  ChangeRecorder recorder(*world, ScopeOfStore(*world, ref));
  const StoreResult stored = StoreTexts(*world, ref, texts);
  switch (stored.Outcome) {
    case StoreOutcome::NoCopy:
      return;  // the page keeps its texts
    case StoreOutcome::Refused:
      Dlg->ShowMessage(stored.Why);
      return;
    case StoreOutcome::NoItem:
    case StoreOutcome::Unchanged:
      ClearModified();
      return;
    case StoreOutcome::Stored:
      break;
  }
  if (stored.To == Receiver::Marker) {
    LastMarkerX = item->SrcX;
    LastMarkerY = item->SrcY;
  }
  RecordChange(recorder, undoText.isEmpty() ? QStringLiteral("Save %1").arg(item->Name) : undoText,
               item, dragSession, markerX, markerY);
  if (!stored.Saved.Ok) Dlg->ShowMessage(stored.Saved.Error);
  // What the file holds may differ from what was typed (a comma in the name, an empty name of
  // a database item): the page shows what is stored.
  const bool saved = Reacting;
  Reacting = false;
  SetText(NodeName, item->Name);
  if (NotesText(NodeDesc->toPlainText()) != item->Desc)
    NodeDesc->setPlainText(MemoText(item->Desc));
  Reacting = saved;
  RefreshItemRows(ref);
  ClearModified();
  RefreshMap();
}

void TMain::RefreshItemRows(int ref) {
  const Node* n = world->ItemByRef(ref, true);
  if (!n) return;
  const QString text = n->LabelText();
  const std::pair<ItemRows*, ItemRowModel*> lists[] = {{&Refs.Nearby, NearbyModel},
                                                       {&Refs.Results, ResultsModel}};
  for (const auto& [rows, model] : lists) {
    for (size_t i = 0; i < rows->size(); ++i) {
      ItemRow& row = (*rows)[i];
      if (row.Ref != ref || row.Text == text) continue;
      row.Text = text;
      model->RowChanged(static_cast<int>(i));
    }
  }
}

void TMain::AddNearbyRow(int ref) {
  const Node* n = world->ItemByRef(ref, true);
  if (!n || Nearby->RowOfRef(ref) >= 0) return;
  ItemRows rows = Refs.Nearby;
  rows.push_back(ItemRow{n->LabelText(), ref});
  SortItemRows(rows);
  NearbyModel->Replace(std::move(rows));
  Nearby->setCurrentRow(Nearby->RowOfRef(Refs.SelItem));
  UpdateCount();
}

void TMain::SaveBtnClick() {
  EditorSave();
  if (Modified) return;  // not stored: the page keeps the texts as they are
  SelectItem(Refs.SelItem);
}

void TMain::CancelBtnClick() { EditorLoad(); }

void TMain::NewBtnClick() {
  if (Modified) EditorSave();
  NewItem made;
  ChangeScope scope;
  DetailNode* plan = nullptr;
  if (Refs.CurDetail >= 0) {
    plan = world->DetailFiles.Get(Refs.CurDetail);
    if (!plan) {
      EditorLoad();
      return;
    }
    scope = ScopeOfNewPlanItem(*plan);
  } else {
    scope = ScopeOfNewWorldItem(*world);
  }
  const std::optional<int> id = plan ? NextDetailId(*world, *plan) : NextWorldId(*world);
  if (!id) {
    Dlg->ShowMessage(QStringLiteral("No new item can be made: every Id is taken."));
    return;
  }
  ChangeRecorder recorder(*world, scope);
  const int x = Selection.CursorX;
  const int y = Selection.CursorY;
  made = plan ? NewPlanItem(*world, *plan, *id, x, y) : NewWorldItem(*world, *id, x, y);
  Node* item = world->ItemByRef(made.Ref, true);
  RecordChange(recorder, QStringLiteral("New %1").arg(item->Name), item, -1, LastMarkerX,
               LastMarkerY);
  if (!made.Saved.Ok) Dlg->ShowMessage(made.Saved.Error);
  SelectItem(made.Ref);
  AddNearbyRow(made.Ref);
  EditorLoad();
  NodeName->setFocus();
}

void TMain::ExplorerButton1Click() {
  const int ref = Refs.SelItem;
  Node* item = ref >= 0 ? world->ItemByRef(ref, true) : nullptr;
  if (!item) return;
  if (!Dlg->AskYesNo(QStringLiteral("Delete %1 ?").arg(item->Name))) return;
  const QString name = item->Name;
  const int markerX = LastMarkerX;
  const int markerY = LastMarkerY;
  const bool lastMarker = ReceiverOf(*world, ref) == Receiver::Marker &&
                          LastMarkerX == item->SrcX && LastMarkerY == item->SrcY;
  ChangeRecorder recorder(*world, ScopeOfDelete(*world, ref));
  DeleteResult deleted;
  ChangeItemsRecorded([&] { deleted = DeleteItem(*world, ref); });
  if (lastMarker) LastMarkerX = LastMarkerY = NoLastMarker;
  RecordChange(recorder, QStringLiteral("Delete %1").arg(name), item, -1, markerX, markerY,
               std::move(deleted.Taken));
  if (!deleted.Saved.Ok) Dlg->ShowMessage(deleted.Saved.Error);
  ClearModified();
  RefreshMap();
  SelectAt(Selection.CursorX, Selection.CursorY);
}

void TMain::NodeSrcYExit() {
  if (const std::optional<CoordPair> p = LocationReadout(NodeSrcY->text())) {
    NodeSrcY->setText(FormatLat(p->Y));
    NodeSrcX->setText(FormatLong(p->X));
  }
}

void TMain::NodeDestYExit() {
  if (const std::optional<CoordPair> p = LocationReadout(NodeDestY->text())) {
    NodeDestY->setText(FormatLat(p->Y));
    NodeDestX->setText(FormatLong(p->X));
  }
}
