// TMain: the map area's commands and what the player does on it, forwarded to the canvas and
// answered in world terms.
#include <QLabel>

#include "MainMap/EditPage.h"
#include "MainMap/TMain.h"
#include "mapview/HitTest.h"
#include "navigation/MeasureLine.h"
#include "widgets/MapCanvas.h"
#include "widgets/MapInput.h"

void TMain::RefreshMap() { Canvas->Refresh(); }

void TMain::SetZoom(int level) { Canvas->SetZoom(level); }

void TMain::CenterOn(int x, int y) { Canvas->CenterOn(x, y); }

void TMain::ZoomInBtnClick() { Canvas->ZoomIn(); }

void TMain::ZoomOutBtnClick() { Canvas->ZoomOut(); }

void TMain::MapPageChange(int tab) { Canvas->ShowTab(tab); }

void TMain::OverlayMouseDown(int x, int y, Qt::MouseButton button) {
  MouseX = x;
  MouseY = y;
  // Each press begins a drag of its own: its steps are one step of the history.
  if (button == Qt::LeftButton) Session->BeginPress();
}

void TMain::OverlayMouseMove(int x, int y) {
  PointerPanel->setText(PointerText(x, y));
  ShowPointerDistance();
}

void TMain::ShowPointerDistance() {
  if (Closing) return;  // the map area goes first
  const std::optional<QPoint> at = Canvas->Input->PointerWorld();
  MeasurePanel->setText(at ? FromCursorText(QPoint(Selection.CursorX, Selection.CursorY), *at)
                           : QString());
}

void TMain::MapDragStep(int x, int y) {
  MouseX = x;
  MouseY = y;
  EditSheet->MapEdit(nullptr, x, y);
}
