// TMain: the Route page.
#include <QComboBox>

#include "MainMap/ItemListView.h"
#include "MainMap/TMain.h"

void TMain::BuildRoutePage() {
  connect(RouteList, &QListView::clicked, this, [this] { NearbyClick(RouteList); });
  // StartPChange / EndPChange: a chosen entry names the route's end; typed text does not.
  connect(StartP, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (Reacting && i >= 0) Refs.RouteStart = StartP->itemData(i).toInt();
  });
  connect(EndP, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (Reacting && i >= 0) Refs.RouteEnd = EndP->itemData(i).toInt();
  });
}
