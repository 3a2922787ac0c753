// TMain: the Search page.
#include <QDateTime>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "MainMap/ItemListFill.h"
#include "MainMap/ItemListView.h"
#include "MainMap/ResizeHooks.h"
#include "MainMap/TMain.h"
#include "navigation/KeywordSearch.h"
#include "platform/EditEvents.h"
#include "ui_SearchPage.h"

void TMain::BuildSearchPage() {
  SearchStr = SearchForm->SearchStr;
  // The box grows with the page; a few pixels stay free at its right edge, so that the whole
  // box is always on the page.
  StretchToRight(SearchStr, 3);
  OnExit(SearchStr, [this] { SearchStrExit(); });
  OnEnter(SearchStr, [this] { SearchStrExit(); });  // SearchStrKeyPress
  connect(Results, &QListView::clicked, this, [this] { NearbyClick(Results); });
  connect(Results, &QListView::doubleClicked, this, [this] { ResultsDblClick(); });
  // The first search makes every item's row text and their order; do that while the page
  // opens, before the player has typed anything.
  connect(MainPage, &QTabWidget::currentChanged, this, [this] {
    if (MainPage->currentWidget() != SearchSheet || !Loaded) return;
    QTimer::singleShot(0, this, [this] {
      if (!Closing) PrepareSearch();
    });
  });
}

void TMain::SearchStrExit() { RunSearch(SearchStr->text()); }

void TMain::RunSearch(const QString& text) {
  const ListPlace kept = NoteListPlace(*Results);
  Results->setUpdatesEnabled(false);
  const pList<Node>& items = world().Items;
  std::vector<ItemId> found;
  for (const int pos : Searcher.Find(items, text, QDateTime::currentDateTime()))
    found.push_back(items.Get(pos)->Uid());
  SearchedText = text;
  ShowRows(*Results, *ResultsModel, std::move(found), kept);
  Results->setUpdatesEnabled(true);
  UpdateCount();
  if (IsDateSearch(text) && !DateReads(text))
    statusBar()->showMessage(
        QStringLiteral("\"%1\" is no date: a date search reads month/day/year, such as 12/31/2024.")
            .arg(text));
}

void TMain::ResultsDblClick() {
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

void TMain::PrepareSearch() {
  // The searcher checks every item against what it kept only after a change.
  if (!Searcher.Prepared()) Searcher.Prepare(world().Items);
}

bool TMain::IdleWorkDone() const {
  return Searcher.Prepared() && NearbyItemsList->Done() && !NearbySlices->isActive();
}
