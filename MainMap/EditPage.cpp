// The Edit page, the item editor.
#include "MainMap/EditPage.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>

#include "editing/EditPictures.h"
#include "editing/EditSession.h"
#include "editing/MapEditText.h"
#include "mapview/DisplayOptions.h"
#include "navigation/ItemRefs.h"
#include "platform/CommandKeys.h"
#include "platform/EditEvents.h"
#include "platform/Hints.h"
#include "ui_EditPage.h"
#include "widgets/BoxText.h"
#include "widgets/NotReacting.h"
#include "world/Node.h"

// Sets up the form first, as every later step reaches its controls, then connects them to the
// session. The session, document, references, selection and Reacting are kept by reference, so
// they must outlive the page.
EditPage::EditPage(EditSession& session, const WorldDocument& doc, const ItemRefs& refs,
                   const SelectionState& selection, bool& reacting,
                   std::function<const QPixmap&(int)> kindPixmap, QWidget* parent)
    : QWidget(parent),
      Form(std::make_unique<Ui::EditPage>()),
      Session(session),
      Doc(doc),
      Refs(refs),
      Selection(selection),
      Reacting(reacting),
      KindPixmap(std::move(kindPixmap)) {
  Form->setupUi(this);
  Ui::EditPage& f = *Form;
  const struct {
    QToolButton* Button;
    EditPicture Picture;
    const char* Hint;
  } buttons[] = {{f.SaveBtn, EditPicture::Save, "|Save changes to current item"},
                 {f.CancelBtn, EditPicture::Cancel, "|Cancel changes to item"},
                 {f.NewBtn, EditPicture::New, "|Create a new item on map"},
                 {f.ExplorerButton1, EditPicture::Delete, "|Delete this item from map"}};
  for (const auto& b : buttons) {
    b.Button->setIcon(EditIcon(b.Picture));
    SetHint(b.Button, QString::fromLatin1(b.Hint));
  }
  SetHint(f.NodeName, QStringLiteral("|Name of this item"));
  SetHint(f.NodeSrcY, QStringLiteral("|Latitute (N/S) of item (or /loc location)"));
  SetHint(f.NodeSrcX, QStringLiteral("Longitude (E/W) of item"));
  SetHint(f.NodeDestY, QStringLiteral("|Destination Latitude (N/S) of portal (or /loc location)"));
  SetHint(f.NodeDestX, QStringLiteral("|Destination Longitude (E/W) of portal"));
  SetHint(f.NodeKindList, QStringLiteral("|Type of item"));
  SetHint(f.NodeDesc, QStringLiteral("|Description or notes about item"));
  for (QLabel* label : {f.Label6, f.Label8, f.Label11, f.Label9, f.Label10, f.DetailLbl})
    label->adjustSize();
  f.DetailLbl->hide();
  f.DetailFile->hide();
  f.SaveBtn->setEnabled(false);
  f.CancelBtn->setEnabled(false);
  // Names for the controls that show no caption, as a screen reader says them.
  const std::pair<QWidget*, const char*> names[] = {
      {f.NodeName, "Name"},
      {f.NodeSrcY, "Latitude (N/S), or a /loc location"},
      {f.NodeSrcX, "Longitude (E/W)"},
      {f.NodeDestY, "Destination latitude (N/S), or a /loc location"},
      {f.NodeDestX, "Destination longitude (E/W)"},
      {f.NodeImage, "Kind of the edited item"},
      {f.NodeKindList, "Kind"},
      {f.NodeDesc, "Notes"},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));

  // NodeNameChange, the change handler of every box: what the player types goes to the session.
  const std::pair<QLineEdit*, EditorField> boxes[] = {{f.NodeName, EditorField::Name},
                                                      {f.NodeSrcY, EditorField::SrcY},
                                                      {f.NodeSrcX, EditorField::SrcX},
                                                      {f.NodeDestY, EditorField::DestY},
                                                      {f.NodeDestX, EditorField::DestX}};
  for (const auto& [box, field] : boxes) {
    // textChanged also fires when ShowEditorTexts calls setText, so without the Reacting test the
    // session's own texts would come back to it as typing. field is copied, because the loop is
    // over when the lambda runs.
    connect(box, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      if (Reacting) Session.Type(field, text);
    });
  }
  // This signal carries no text, so the notes are read from the box. The :: picks the free
  // function, which the member NotesText would otherwise hide.
  connect(f.NodeDesc, &QPlainTextEdit::textChanged, this, [this] {
    if (Reacting) Session.Type(EditorField::Desc, ::NotesText(Form->NodeDesc->toPlainText()));
  });
  connect(f.NodeKindList, &QComboBox::currentIndexChanged, this, [this] { NodeKindListChange(); });
  // Only the latitude boxes are hooked, as they are the ones that take a whole /loc location;
  // leaving the box and Enter both have it read.
  OnExit(f.NodeSrcY, [this] { NodeSrcYExit(); });
  OnEnter(f.NodeSrcY, [this] { NodeSrcYExit(); });
  OnExit(f.NodeDestY, [this] { NodeDestYExit(); });
  OnEnter(f.NodeDestY, [this] { NodeDestYExit(); });
  connect(f.SaveBtn, &QToolButton::clicked, this, [this] { SaveBtnClick(); });
  connect(f.CancelBtn, &QToolButton::clicked, this, [this] { CancelBtnClick(); });
  connect(f.NewBtn, &QToolButton::clicked, this, [this] { NewBtnClick(); });
  connect(f.ExplorerButton1, &QToolButton::clicked, this, [this] { ExplorerButton1Click(); });
}

EditPage::~EditPage() = default;

void EditPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayOutEditPage();
}

// Places the children by hand from fixed offsets. Example: a page of 300 x 300 gives the name 300
// - 49 - 1 = 250 pixels, the kind list 127 and the notes 250 x 179.
void EditPage::LayOutEditPage() {
  // The design page is 234 x 219: the tool bar spans the page, the name and the kind list
  // keep their right margin, the notes their right and bottom margins.
  const int w = std::max(width(), 234);
  // Below 234 x 219 the design size is used, so widths and heights stay positive and the page cuts
  // off what lies beyond it.
  const int h = std::max(height(), 219);
  Form->Panel9->setGeometry(0, 0, w, 23);
  Form->NodeName->setGeometry(49, 46, w - 49 - 1, 21);
  Form->NodeKindList->setGeometry(172, 94, w - 172 - 1, 21);
  Form->NodeDesc->setGeometry(48, 120, w - 48 - 2, h - 120 - 1);
  Form->DetailFile->setGeometry(49, 28, w - 49 - 1, 13);
}

void EditPage::NodeKindListChange() {
  QComboBox* list = Form->NodeKindList;
  Form->NodeImage->clear();
  // The kind is the entry's data, not its row. With no entry, as after list->clear(), it is -1 and
  // the picture stays empty.
  const int kind = list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
  if (kind < 0) return;
  Form->NodeImage->setPixmap(KindPixmap(kind));
  if (Reacting) Session.ChooseKind(kind);
}

void EditPage::EditorLoad() { Session.Load(); }

void EditPage::EditorSave() { Session.Store(); }

void EditPage::ShowEditorTexts() {
  // The setters below fire the same signals as the player's typing; quiet keeps the handlers from
  // passing them to the session until the method returns.
  const NotReacting quiet(Reacting);
  const EditorTexts& t = Session.Texts();
  const KindList& kinds = Session.Kinds();
  QComboBox* list = Form->NodeKindList;
  // The list is rebuilt only when its kinds differ from the session's in number or order: 3, 5
  // against 5, 3 rebuilds it. The counts are compared first, so the loop never reads past
  // kinds.Kinds.
  bool sameKinds = list->count() == static_cast<int>(kinds.Kinds.size());
  for (int i = 0; sameKinds && i < list->count(); ++i)
    sameKinds = list->itemData(i).toInt() == kinds.Kinds[static_cast<size_t>(i)];
  if (!sameKinds) {
    list->setUpdatesEnabled(false);
    list->clear();
    for (uint8_t kind : kinds.Kinds) list->addItem(KindName(kind), int(kind));
    list->setUpdatesEnabled(true);
  }
  // Once the page is stored or loaded, what the boxes held is the item's: none of them keeps
  // typing of its own to undo, and Ctrl+Z goes to the window's Undo.
  const bool taken = !Session.Modified();
  const std::pair<QLineEdit*, const QString*> boxes[] = {{Form->NodeName, &t.Name},
                                                         {Form->NodeSrcY, &t.SrcY},
                                                         {Form->NodeSrcX, &t.SrcX},
                                                         {Form->NodeDestY, &t.DestY},
                                                         {Form->NodeDestX, &t.DestX}};
  // setText moves the cursor to the end and drops the box's undo history. While the page is
  // modified, a box that already holds its text is therefore left alone, so typing in its middle
  // can go on; once taken, a box with history is set again even to the same text.
  for (const auto& [box, text] : boxes)
    if (box->text() != *text || (taken && (box->isUndoAvailable() || box->isRedoAvailable())))
      box->setText(*text);
  SetNotes(Form->NodeDesc, t.Desc);
  // This follows SetNotes, so whatever that call put on the document's undo stack is cleared too.
  if (taken) {
    Form->NodeDesc->document()->clearUndoRedoStacks();
    TakeTyping(Form->NodeDesc);
  }
  list->setCurrentIndex(EntryOfKind(kinds, t.Kind));
  // setCurrentIndex sends no signal when the entry is already the current one, so the picture is
  // set here as well and does not depend on NodeKindListChange.
  Form->NodeImage->clear();
  Form->NodeImage->setPixmap(KindPixmap(t.Kind));
}

void EditPage::ShowModified() {
  Form->SaveBtn->setEnabled(Session.Modified());
  Form->CancelBtn->setEnabled(Session.Modified());
}

void EditPage::ShowPlan(const DetailNode* plan) {
  // Without a plan DetailFile keeps its old text, which is why PlanText asks whether the label is
  // hidden.
  if (!plan) {
    Form->DetailLbl->hide();
    Form->DetailFile->hide();
    return;
  }
  Form->DetailFile->setText(plan->FileName);
  Form->DetailLbl->show();
  Form->DetailFile->show();
}

QString EditPage::NameText() const { return Form->NodeName->text(); }

QString EditPage::NotesText() const { return Form->NodeDesc->toPlainText(); }

int EditPage::ChosenKind() const {
  const QComboBox* list = Form->NodeKindList;
  // The index is tested first because the empty data of a list with no entry chosen turns into 0,
  // which could be taken for a kind.
  return list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
}

bool EditPage::CanStore() const { return Form->SaveBtn->isEnabled(); }

QString EditPage::PlanText() const {
  // isHidden tells whether the label itself was hidden; isVisible would also be false while the
  // whole page is out of sight.
  return Form->DetailFile->isHidden() ? QString() : Form->DetailFile->text();
}

void EditPage::SaveBtnClick() {
  EditorSave();
  if (Session.Modified()) return;  // not stored: the page keeps the texts as they are
  emit ItemStored();
}

void EditPage::CancelBtnClick() { EditorLoad(); }

void EditPage::NewBtnClick() {
  const int made = Session.NewItem(Selection.CursorX, Selection.CursorY);
  if (made < 0) return;
  // ItemMade comes before EditorLoad, since the load takes the selected item and the signal's
  // receiver is to select the new one first.
  emit ItemMade(made);
  EditorLoad();
  // The name made up for it is there to be typed over.
  Form->NodeName->setFocus();
  Form->NodeName->selectAll();
}

void EditPage::ExplorerButton1Click() {
  if (Session.Delete(Refs.SelItem)) emit ItemDeleted();
}

void EditPage::NodeSrcYExit() { Session.ReadLocationBox(EditorField::SrcY); }

void EditPage::NodeDestYExit() { Session.ReadLocationBox(EditorField::DestY); }

void EditPage::MapEdit(const QAction* entry, int x, int y) {
  // A menu entry brings its operation code; a drag step has none, so its code comes from the point
  // being edited. The last argument of MapEdit tells the session which it is.
  const int code = entry ? entry->data().toInt() : DragEditOp(Selection.EditPoint);
  switch (Session.MapEdit(code, Selection.EditPoint, x, y, entry == nullptr)) {
    case EditSession::MapEditOutcome::Done:
      break;
    case EditSession::MapEditOutcome::NoItem:
      emit Message(QStringLiteral("Select an item to edit it on the map."), 4000);
      break;
    case EditSession::MapEditOutcome::Refused:
      if (const Node* item = Doc.Data().ItemByRef(Refs.EditorItem, true))
        emit Message(QStringLiteral(
                         "The shape of %1 holds as many points as a shape can: it is not changed.")
                         .arg(item->Name),
                     6000);
      break;
  }
}
