// TMain: the cursor, the selection, the details panel and the Nearby list.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>

#include "MainMap/ItemListFill.h"
#include "MainMap/ItemRowModel.h"
#include "MainMap/TMain.h"
#include "mapview/HitTest.h"
#include "navigation/CursorInput.h"
#include "navigation/ListScroll.h"

namespace {

QString MemoText(const QString& notes) {
  QString text = notes;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return text;
}

}  // namespace

void TMain::ShowCursor() {
  Lat->setText(FormatLat(Selection.CursorY));
  Long->setText(FormatLong(Selection.CursorX));
}

void TMain::ShowItem(int ref) {
  if (!world->ItemByRef(ref, true)) return;
  if (Modified) EditorSave();
  // Saving may change the lists: look the item up again.
  const Node* n = world->ItemByRef(ref, true);
  if (!n) return;
  Selection.SelItem = ref;
  View.CenterX = n->SrcX;
  View.CenterY = n->SrcY;
  Loc->setText(n->LabelText());
  SourceMemo->setPlainText(MemoText(n->Desc));
  CurImage->clear();
  CurImage->setPixmap(KindPixmap(n->Kind));
  const int row = ItemListRowOf(*Nearby, ref);
  if (row >= 0) {
    Nearby->setCurrentRow(row);
  } else {
    Nearby->setCurrentRow(-1);
    Nearby->clearSelection();
  }
  if (MainPage->currentWidget() == EditSheet) EditorLoad();
}

void TMain::SelectItem(int ref) {
  if (!world->ItemByRef(ref, true)) return;
  ShowItem(ref);
  const Node* n = world->ItemByRef(ref, true);
  if (!n) return;
  Selection.CursorX = n->SrcX;
  Selection.CursorY = n->SrcY;
  if (n->Kind == KindMarker) {
    LastMarkerX = n->SrcX;
    LastMarkerY = n->SrcY;
  }
  ShowCursor();
  ShowNearby();
  RefreshMap();
}

void TMain::ClearDetails() {
  Loc->clear();
  SourceMemo->clear();
  CurImage->clear();
}

void TMain::SelectAt(int x, int y) {
  Selection.CursorX = x;
  Selection.CursorY = y;
  View.CenterX = x;
  View.CenterY = y;
  ShowCursor();
  const int found =
      FindItemAt(*world, View, Options, x, y, PickRadius[View.ZoomLevel], Selection.EditPoint,
                 &Painter->Shapes());
  if (found >= 0) {
    ShowItem(found);
  } else {
    if (Modified) EditorSave();
    Selection.SelItem = -1;
    ClearDetails();
    if (MainPage->currentWidget() == EditSheet) EditorLoad();
  }
  ShowNearby();
  RefreshMap();
}

void TMain::ShowNearby() {
  const WorldRect view = ViewRect(View);
  if (View.Zoomed && view == NearbyRect) return;
  NearbyRect = view;

  int keptRef = -1;
  int keptDistance = -1;
  if (QListWidgetItem* current = Nearby->currentItem(); current && current->isSelected()) {
    keptRef = current->data(Qt::UserRole).toInt();
    keptDistance = Nearby->currentRow() - Nearby->verticalScrollBar()->value();
  }

  for (QWidget* w :
       {static_cast<QWidget*>(Nearby), static_cast<QWidget*>(StartP), static_cast<QWidget*>(EndP)})
    w->setUpdatesEnabled(false);
  const QString startText = StartP->currentText();
  const QString endText = EndP->currentText();
  const bool saved = Reacting;
  Reacting = false;

  NearbyFilter filter;
  filter.View = view;
  filter.ShowKinds = Options.ShowKinds;
  filter.Zoomed = View.Zoomed;
  filter.ShowDetails = View.ShowDetails;
  NearbyRows rows = NearbyBuilder.Build(world->Items, world->DetailFiles, filter);
  // Most rebuilds (a click on the map) list the same items again: then the widgets keep
  // their rows and only the selection is set again.
  if (!ItemListHolds(*Nearby, rows.Nearby)) FillItemList(*Nearby, rows.Nearby);
  if (RouteChoices->SetRows(std::move(rows.RouteChoices))) {
    // No entry is chosen after a refill: picking any entry, the first included, is a change.
    StartP->setCurrentIndex(-1);
    EndP->setCurrentIndex(-1);
  }

  const ListPosition pos = KeepListPosition(RowOfRef(rows.Nearby, keptRef), keptDistance);
  Nearby->doItemsLayout();  // the scroll range must know the new rows before scrolling
  if (pos.SelectedRow >= 0) {
    Nearby->setCurrentRow(pos.SelectedRow);
  } else {
    Nearby->setCurrentRow(-1);
    Nearby->clearSelection();
  }
  Nearby->verticalScrollBar()->setValue(pos.TopRow);

  for (QWidget* w :
       {static_cast<QWidget*>(Nearby), static_cast<QWidget*>(StartP), static_cast<QWidget*>(EndP)})
    w->setUpdatesEnabled(true);
  EndP->setEditText(endText);
  StartP->setEditText(startText);
  UpdateCount();
  Reacting = saved;
}

QListWidget* TMain::CurrentItemList() const {
  QWidget* page = MainPage->currentWidget();
  if (page == RouteSheet) return RouteList;
  if (page == SearchSheet) return Results;
  if (page == SourceTab) return Nearby;
  return nullptr;
}

void TMain::UpdateCount() {
  const QListWidget* list = CurrentItemList();
  CountPanel->setText(list ? QStringLiteral("%1 items").arg(list->count()) : QString());
}

void TMain::LatExit() {
  const std::optional<CoordPair> p = ReadCursorText(Lat->text(), Long->text());
  // A location code that cannot be read moves nothing.
  if (!p) return;
  const int x = p->X;
  const int y = p->Y;
  if (!ViewRect(View).Contains(x, y)) CenterOn(x, y);
  SelectAt(x, y);
}

void TMain::NearbyClick(QListWidget* list) {
  const QListWidgetItem* row = list ? list->currentItem() : nullptr;
  if (!row) return;
  const int ref = row->data(Qt::UserRole).toInt();
  if (world->ItemByRef(ref, true)) SelectItem(ref);
}

void TMain::NearbyDblClick() { CenterOn(Selection.CursorX, Selection.CursorY); }
