// TMain: the Edit page, the item editor.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

#include "MainMap/BoxText.h"
#include "MainMap/ItemListView.h"
#include "MainMap/NotReacting.h"
#include "MainMap/ResizeHooks.h"
#include "MainMap/TMain.h"
#include "editing/EditPictures.h"
#include "platform/CommandKeys.h"
#include "platform/EditEvents.h"
#include "platform/Hints.h"
#include "ui_EditPage.h"

// Ties the boxes and buttons of the Edit page to Session, which holds the texts being edited.
// Typing flows from the change signals into Session, and ShowEditorTexts carries the session's
// texts the other way, into the boxes. Both directions share the flag Reacting: the handlers pass
// a change on only while it is true, so filling the boxes is not taken for typing. Save, Cancel,
// New and Delete act through Session first and then select or load again. BuildEditPage has to run
// before the others, since it fetches the controls from EditForm.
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
  // Both start disabled, before the session has been given any text to store or drop.
  SaveBtn->setEnabled(false);
  CancelBtn->setEnabled(false);

  // NodeNameChange, the change handler of every box: what the player types goes to the session.
  const std::pair<QLineEdit*, EditorField> boxes[] = {{NodeName, EditorField::Name},
                                                      {NodeSrcY, EditorField::SrcY},
                                                      {NodeSrcX, EditorField::SrcX},
                                                      {NodeDestY, EditorField::DestY},
                                                      {NodeDestX, EditorField::DestX}};
  // textChanged fires for setText as well as for typing, so the handler has to test Reacting. The
  // field is captured by value: the table is gone when the handler runs, and each box must still
  // know which field it feeds.
  for (const auto& [box, field] : boxes) {
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      if (Reacting) Session->Type(field, text);
    });
  }
  // This signal brings no text with it, so the whole of the notes is read again at each change and
  // put through NotesText.
  connect(NodeDesc, &QPlainTextEdit::textChanged, this, [this] {
    if (Reacting) Session->Type(EditorField::Desc, NotesText(NodeDesc->toPlainText()));
  });
  connect(NodeKindList, &QComboBox::currentIndexChanged, this, [this] { NodeKindListChange(); });
  // The latitude boxes may also take a whole /loc location, as their hints say. The text is
  // therefore read both on entering and on leaving the box; the longitude boxes need no such hook.
  OnExit(NodeSrcY, [this] { NodeSrcYExit(); });
  OnEnter(NodeSrcY, [this] { NodeSrcYExit(); });
  OnExit(NodeDestY, [this] { NodeDestYExit(); });
  OnEnter(NodeDestY, [this] { NodeDestYExit(); });
  connect(SaveBtn, &QToolButton::clicked, this, [this] { SaveBtnClick(); });
  connect(CancelBtn, &QToolButton::clicked, this, [this] { CancelBtnClick(); });
  connect(NewBtn, &QToolButton::clicked, this, [this] { NewBtnClick(); });
  connect(ExplorerButton1, &QToolButton::clicked, this, [this] { ExplorerButton1Click(); });
  OnResize(EditSheet, [this] { LayOutEditPage(); });
  // Comes last, when the controls are fetched and the handlers connected.
  EditorLoad();
}

void TMain::LayOutEditPage() {
  // The design page is 234 x 219: the tool bar spans the page, the name and the kind list
  // keep their right margin, the notes their right and bottom margins.
  const int w = std::max(EditSheet->width(), 234);
  // Below the design size the page stops shrinking and is cut off at the edge instead, so none of
  // the widths and heights worked out below can become negative.
  const int h = std::max(EditSheet->height(), 219);
  Panel9->setGeometry(0, 0, w, 23);
  NodeName->setGeometry(49, 46, w - 49 - 1, 21);
  NodeKindList->setGeometry(172, 94, w - 172 - 1, 21);
  // Sizes are the page less the left or top position less the margin. On a page of 300 x 219 the
  // notes get 300 - 48 - 2 = 250 by 219 - 120 - 1 = 98, and the name box 300 - 49 - 1 = 250.
  NodeDesc->setGeometry(48, 120, w - 48 - 2, h - 120 - 1);
  DetailFile->setGeometry(49, 28, w - 49 - 1, 13);
}

// Runs for a choice by the player and for a change made by the program. The picture follows the
// list in both cases, but the session hears of the kind only while Reacting is true.
void TMain::NodeKindListChange() {
  NodeImage->clear();
  // The kind is the data of the row, not its index. With no current row the data would read as 0,
  // which is a kind of its own, so -1 stands for none.
  const int kind = NodeKindList->currentIndex() >= 0 ? NodeKindList->currentData().toInt() : -1;
  if (kind < 0) return;
  NodeImage->setPixmap(KindPixmap(kind));
  if (Reacting) Session->ChooseKind(kind);
}

void TMain::EditorLoad() { Session->Load(); }

void TMain::EditorSave() { Session->Store(); }

void TMain::ShowEditorTexts() {
  // Filling the boxes and the list fires the same signals as the player's typing; with Reacting
  // held off, the handlers do not send the texts back to the session.
  const NotReacting quiet(Reacting);
  const EditorTexts& t = Session->Texts();
  const KindList& kinds = Session->Kinds();
  // The list is rebuilt only when its kinds differ, as clearing it also loses the current row.
  // Comparing the counts first keeps the index i inside kinds.Kinds: rows 0, 1, 2 against kinds 0,
  // 1, 3 stop the loop at the third entry.
  bool sameKinds = NodeKindList->count() == static_cast<int>(kinds.Kinds.size());
  for (int i = 0; sameKinds && i < NodeKindList->count(); ++i)
    sameKinds = NodeKindList->itemData(i).toInt() == kinds.Kinds[static_cast<size_t>(i)];
  if (!sameKinds) {
    NodeKindList->setUpdatesEnabled(false);
    NodeKindList->clear();
    // The kind is stored as an int beside its name, because NodeKindListChange and the comparison
    // above read it back with toInt.
    for (uint8_t kind : kinds.Kinds) NodeKindList->addItem(KindName(kind), int(kind));
    NodeKindList->setUpdatesEnabled(true);
  }
  // Once the page is stored or loaded, what the boxes held is the item's: none of them keeps
  // typing of its own to undo, and Ctrl+Z goes to the window's Undo.
  const bool taken = !Session->Modified();
  const std::pair<QLineEdit*, const QString*> boxes[] = {{NodeName, &t.Name},
                                                         {NodeSrcY, &t.SrcY},
                                                         {NodeSrcX, &t.SrcX},
                                                         {NodeDestY, &t.DestY},
                                                         {NodeDestX, &t.DestX}};
  // setText moves the caret to the end and drops the undo history, so a box that already shows the
  // right text is left alone while the player types. Once the texts are taken, the same call is
  // made on purpose, even with an equal text, to drop that history.
  for (const auto& [box, text] : boxes)
    if (box->text() != *text || (taken && (box->isUndoAvailable() || box->isRedoAvailable())))
      box->setText(*text);
  SetNotes(NodeDesc, t.Desc);
  if (taken) {
    // Here the stacks can be cleared directly, which leaves the text and the caret as they are.
    NodeDesc->document()->clearUndoRedoStacks();
    TakeTyping(NodeDesc);
  }
  // Has to follow the rebuilding of the list, since the row is looked up in the same kinds.
  NodeKindList->setCurrentIndex(EntryOfKind(kinds, t.Kind));
  // Setting a row that is already current emits no signal, so the picture cannot be left to
  // NodeKindListChange and is set here.
  NodeImage->clear();
  NodeImage->setPixmap(KindPixmap(t.Kind));
}

void TMain::SaveBtnClick() {
  EditorSave();
  if (Session->Modified()) return;  // not stored: the page keeps the texts as they are
  SelectItem(Refs.SelItem);
}

void TMain::CancelBtnClick() { EditorLoad(); }

void TMain::NewBtnClick() {
  const int made = Session->NewItem(Selection.CursorX, Selection.CursorY);
  // A negative number means that no item was made; selection, list and page then stay as they
  // were.
  if (made < 0) return;
  SelectItem(made);
  AddNearbyRow(made);
  // Load before marking the name: setting a box's text afterwards would drop the selection made by
  // selectAll.
  EditorLoad();
  // The name made up for it is there to be typed over.
  NodeName->setFocus();
  NodeName->selectAll();
}

void TMain::ExplorerButton1Click() {
  // After a successful delete the reference no longer names the item, so the new selection is
  // looked up by the cursor's place. If Delete returns false, the selection is not touched.
  if (Session->Delete(Refs.SelItem)) SelectAt(Selection.CursorX, Selection.CursorY);
}

void TMain::NodeSrcYExit() { Session->ReadLocationBox(EditorField::SrcY); }

void TMain::NodeDestYExit() { Session->ReadLocationBox(EditorField::DestY); }
