// TMain: the Search page's place in the window: its clicks select on the map, a double click
// goes back to the map.
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "widgets/ItemListView.h"

void TMain::ShowResultOnMap() {
  // The click before the double click has selected the item and put the cursor on it.
  CenterOn(Selection.CursorX, Selection.CursorY);
  MarkSelectedNearby();
  {
    // Back to the Map page without the page-change handlers, which a page change by the user
    // runs; what they would show is shown here.
    const QSignalBlocker quiet(MainPage);
    MainPage->setCurrentWidget(SourceTab);
  }
  if (NearbyDue) ShowNearby();
  UpdateCount();
  RefreshMap();
}

bool TMain::IdleWorkDone() const {
  return SearchSheet->Prepared() && NearbyItemsList->Done() && !NearbySlices->isActive();
}
