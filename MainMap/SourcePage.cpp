// The Map page.
#include "MainMap/SourcePage.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include "mapview/DisplayOptions.h"
#include "navigation/CursorInput.h"
#include "navigation/ItemListModel.h"
#include "platform/CommandKeys.h"
#include "platform/EditEvents.h"
#include "ui_SourcePage.h"
#include "widgets/BoxText.h"
#include "widgets/ItemListFill.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "world/Coords.h"
#include "world/Node.h"

SourcePage::SourcePage(WorldDocument& doc, ItemRowDelegate* rows, const SelectionState& selection,
                       QWidget* parent)
    : QWidget(parent), Form(std::make_unique<Ui::SourcePage>()), Selection(selection) {
  Form->setupUi(this);
  Nearby = Form->Nearby;
  // What the form cannot say: the panels' window colour, the name in the highlight colour.
  for (QFrame* panel : {Form->Panel3, Form->Panel4}) panel->setBackgroundRole(QPalette::Base);
  Form->Loc->setForegroundRole(QPalette::Highlight);
  NearbyModel = new ItemListModel(doc, this);
  Nearby->setModel(NearbyModel);
  Nearby->setItemDelegate(rows);
  const std::pair<QWidget*, const char*> names[] = {
      {Form->Lat, "Latitude (N/S), or a /loc location"},
      {Form->Long, "Longitude (E/W)"},
      {Form->CurImage, "Kind of the selected item"},
      {Form->SourceMemo, "Notes of the selected item"},
      {Nearby, "Items in view"},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));

  // LatExit for leaving either box; LatKeyPress: Enter in Lat takes the typed location.
  // Leaving boxes that still show the cursor takes nothing new: a click on the map (which then
  // takes the keyboard) or another page must not select at the cursor again and scroll back.
  auto leave = [this] {
    if (Form->Lat->text() != FormatLat(Selection.CursorY) ||
        Form->Long->text() != FormatLong(Selection.CursorX))
      LatExit();
  };
  OnExit(Form->Lat, leave);
  OnExit(Form->Long, leave);
  OnEnter(Form->Lat, [this] { LatExit(); });
  // Enter in the second location box does what it does in the first.
  OnEnter(Form->Long, [this] { LatExit(); });
  // Ctrl+A selects their text, but once Return took a location it adds a marker there.
  for (QLineEdit* box : {Form->Lat, Form->Long}) MarkLocationBox(box);
  connect(Nearby, &QListView::clicked, this, [this] { emit NearbyClicked(); });
  connect(Nearby, &QListView::doubleClicked, this, [this] { emit NearbyOpened(); });
}

SourcePage::~SourcePage() = default;

void SourcePage::ShowCursor() {
  Form->Lat->setText(FormatLat(Selection.CursorY));
  Form->Long->setText(FormatLong(Selection.CursorX));
}

void SourcePage::EnterLocation(const QString& text, bool clearLong) {
  Form->Lat->setText(text);
  if (clearLong) Form->Long->clear();
  LatExit();
}

void SourcePage::LatExit() {
  const LocationReading read = ReadLocationBoxes(Form->Lat->text(), Form->Long->text());
  // A text that cannot be read moves nothing, and the status bar says why.
  if (!read.Location) {
    emit Message(read.Problem);
    return;
  }
  emit LocationChosen(read.Location->X, read.Location->Y);
}

void SourcePage::ShowDetails(const Node& item, const QPixmap& kind) {
  Form->Loc->setText(item.LabelText());
  Form->SourceMemo->setPlainText(MemoText(item.Desc));
  Form->CurImage->clear();
  Form->CurImage->setPixmap(kind);
}

void SourcePage::ClearDetails() {
  Form->Loc->clear();
  Form->SourceMemo->clear();
  Form->CurImage->clear();
}

void SourcePage::ShowNearbyRows(std::vector<ItemId> ids) {
  const ListPlace kept = NoteListPlace(*Nearby);
  ShowRows(*Nearby, *NearbyModel, std::move(ids), kept);
}

void SourcePage::SelectNearbyRow(int ref, bool onlyIfNone) {
  if (onlyIfNone && Nearby->currentRow() >= 0) return;
  Nearby->setCurrentRow(Nearby->RowOfRef(ref));
}

QString SourcePage::LatText() const { return Form->Lat->text(); }

QString SourcePage::LongText() const { return Form->Long->text(); }

QString SourcePage::SelectedText() const { return Form->Loc->text(); }

QString SourcePage::SelectedNotes() const { return Form->SourceMemo->toPlainText(); }

int SourcePage::NearbyCount() const { return Nearby->count(); }

QList<int> SourcePage::NearbyRefs() const { return Nearby->Refs(); }

QStringList SourcePage::NearbyTexts() const { return Nearby->Texts(); }

int SourcePage::ChosenItem() const { return Nearby->ChosenRef(); }
