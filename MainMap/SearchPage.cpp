// The Search page.
#include "MainMap/SearchPage.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTimer>

#include "navigation/ItemListModel.h"
#include "platform/EditEvents.h"
#include "ui_SearchPage.h"
#include "widgets/ItemListFill.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "widgets/ResizeHooks.h"
#include "world/WorldDocument.h"

SearchPage::SearchPage(WorldDocument& doc, ItemRowDelegate* rows,
                       std::function<bool(std::vector<int>&)> listedOrder, QWidget* parent)
    : QWidget(parent), Form(std::make_unique<Ui::SearchPage>()), Doc(doc) {
  Form->setupUi(this);
  SearchStr = Form->SearchStr;
  Results = Form->Results;
  Form->Panel8->setBackgroundRole(QPalette::Base);
  SearchStr->setAccessibleName(QStringLiteral("Search for keywords or a date"));
  Results->setAccessibleName(QStringLiteral("Search results"));
  Searcher.Follow(Doc);
  Searcher.SortAsListed = std::move(listedOrder);
  ResultsModel = new ItemListModel(Doc, this);
  Results->setModel(ResultsModel);
  Results->setItemDelegate(rows);
  // The box grows with the page; a few pixels stay free at its right edge, so that the whole
  // box is always on the page.
  StretchToRight(SearchStr, 3);
  OnExit(SearchStr, [this] { SearchStrExit(); });
  OnEnter(SearchStr, [this] { SearchStrExit(); });  // SearchStrKeyPress
  connect(Results, &QListView::clicked, this, [this] { emit ResultClicked(); });
  connect(Results, &QListView::doubleClicked, this, [this] { ResultsDblClick(); });
  Preparation = new QTimer(this);
  Preparation->setInterval(0);
  connect(Preparation, &QTimer::timeout, this, [this] {
    if (!BeforeSearch || BeforeSearch()) {
      Preparation->stop();
      PrepareSearch();
    }
  });
}

SearchPage::~SearchPage() = default;

void SearchPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first search makes every item's row text and their order; do that while the page
  // opens, before the player has typed anything.
  QTimer::singleShot(0, this, [this] { PrepareSearch(); });
}

void SearchPage::SearchStrExit() { RunSearch(SearchStr->text()); }

void SearchPage::RunSearch(const QString& text) {
  const ListPlace kept = NoteListPlace(*Results);
  Results->setUpdatesEnabled(false);
  const pList<Node>& items = Doc.Data().Items;
  std::vector<ItemId> found;
  for (const int pos : Searcher.Find(items, text, QDateTime::currentDateTime()))
    found.push_back(items.Get(pos)->Uid());
  ShownText = text;
  ShowRows(*Results, *ResultsModel, std::move(found), kept);
  Results->setUpdatesEnabled(true);
  emit Searched();
  if (IsDateSearch(text) && !DateReads(text))
    emit Message(
        QStringLiteral("\"%1\" is no date: a date search reads month/day/year, such as 12/31/2024.")
            .arg(text));
}

void SearchPage::RenewSearch() {
  if (!ShownText.isEmpty()) RunSearch(ShownText);
}

int SearchPage::ResultCount() const { return Results->count(); }

QList<int> SearchPage::ResultRefs() const { return Results->Refs(); }

int SearchPage::ChosenItem() const { return Results->ChosenRef(); }

void SearchPage::FocusKeywords(bool selectAll) {
  SearchStr->setFocus(selectAll ? Qt::ShortcutFocusReason : Qt::OtherFocusReason);
  if (selectAll) SearchStr->selectAll();
}

void SearchPage::ResultsDblClick() { emit ResultOpened(); }

void SearchPage::PrepareSearch() {
  // The searcher checks every item against what it kept only after a change.
  if (!Searcher.Prepared()) Searcher.Prepare(Doc.Data().Items);
}

void SearchPage::PrepareWhileIdle() {
  // Only once a load has said what comes first.
  if (BeforeSearch) Preparation->start();
}

void SearchPage::StopPreparing() { Preparation->stop(); }

bool SearchPage::Preparing() const { return Preparation->isActive(); }
