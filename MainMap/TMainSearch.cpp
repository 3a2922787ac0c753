// TMain: the Search page.
#include "MainMap/ItemListView.h"
#include "MainMap/TMain.h"

void TMain::BuildSearchPage() {
  connect(Results, &QListView::clicked, this, [this] { NearbyClick(Results); });
}
