// TMain: what follows the map's moves and gestures: the Nearby list once the view has rested,
// the selection at a click, the status panel, the edit steps of a drag, the map menu; and the
// keys of the lists and pages (Ctrl+F goes to the search, the lists' keys).
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QTabWidget>
#include <QTimer>

#include "MainMap/SearchPage.h"
#include "MainMap/TMain.h"
#include "platform/EditEvents.h"
#include "widgets/ItemListView.h"
#include "widgets/MapCanvas.h"
#include "widgets/MapInput.h"

void TMain::BuildMapMoves() {
  connect(Canvas, &MapCanvas::ViewSettled, this, [this] {
    if (Loaded && !Closing) ShowNearby();
  });
  // What waits for the map to be shown (the Nearby rows and the search prepared while idle).
  connect(Canvas, &MapCanvas::FirstShown, this, [this] {
    if (!Closing) SearchSheet->PrepareWhileIdle();
  });
  MapInput* input = Canvas->Input;
  connect(input, &MapInput::PressedAt, this,
          [this](int x, int y, Qt::MouseButton button) { OverlayMouseDown(x, y, button); });
  connect(input, &MapInput::ClickedAt, this, [this](int x, int y) {
    if (Canvas->Input->Tool() == MapToolKind::EditShapes)
      EditPressAt(x, y);
    else
      SelectAt(x, y);
  });
  connect(input, &MapInput::PointerAt, this, [this](int x, int y) { OverlayMouseMove(x, y); });
  connect(input, &MapInput::PointerLeft, this, [this] { ShowPointerDistance(); });
  connect(input, &MapInput::DragStep, this, [this](int x, int y) { MapDragStep(x, y); });
  connect(input, &MapInput::MenuAt, this, [this](int x, int y, QPoint global) {
    MouseX = x;
    MouseY = y;
    MapMenuPopup();
    MapMenu->popup(global);
  });

  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  connect(find, &QShortcut::activated, this, [this] {
    MainPage->setCurrentWidget(SearchSheet);
    SearchSheet->FocusKeywords(true);
  });
  for (ItemListView* list : {Nearby, SearchSheet->ResultList()})
    connect(list, &ItemListView::RowChosenByKey, this, [this, list] { NearbyClick(list); });
  BuildClipboardFollow();
}
