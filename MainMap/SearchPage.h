#pragma once
// The Search page: the keywords box and the results over the world's items, the searcher with
// its texts, and the preparation of those texts while the player does nothing.

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "navigation/KeywordSearch.h"

class QLineEdit;
class QTimer;
class ItemListModel;
class ItemListView;
class ItemRowDelegate;
class WorldDocument;
namespace Ui {
class SearchPage;
}

class SearchPage : public QWidget {
  Q_OBJECT

 public:
  // rows: the row painter the window's lists share (not owned). listedOrder sorts hits as the
  // Nearby list orders them (see ItemSearch::SortAsListed).
  SearchPage(WorldDocument& doc, ItemRowDelegate* rows,
             std::function<bool(std::vector<int>&)> listedOrder, QWidget* parent);
  ~SearchPage() override;

  // --- What the window and the tests ask of the page ---
  // Fills Results for a search text; the selected row stays selected when still listed.
  void RunSearch(const QString& text);
  // The search shown made again, after a change of the items (nothing when none is shown).
  void RenewSearch();
  int ResultCount() const;
  QList<int> ResultRefs() const;  // the references of the result rows, in row order
  int ChosenItem() const;         // the reference of the selected result row, or -1
  QString SearchedText() const { return ShownText; }
  // The keywords box takes the keyboard, its text selected (Ctrl+F).
  void FocusKeywords(bool selectAll);
  ItemListView* ResultList() const { return Results; }

  // --- Preparation ---
  // The searcher's texts for the world as it is (the searcher hears of every change).
  void PrepareSearch();
  bool Prepared() const { return Searcher.Prepared(); }
  // While the player does nothing: first runs as many slices as it needs (each returns true
  // once done; the Nearby list's order, which the search sorts by), then prepares the search.
  void SetIdleWork(std::function<bool()> first) { BeforeSearch = std::move(first); }
  void PrepareWhileIdle();
  void StopPreparing();
  bool Preparing() const;

 signals:
  void ResultClicked();  // a row clicked: its item is to be selected
  void ResultOpened();   // a row double-clicked: back to the map at the item
  void Searched();       // the results changed
  void Message(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Leaving SearchStr, and Enter in it (SearchStrKeyPress: the key is swallowed).
  void SearchStrExit();
  void ResultsDblClick();

  std::unique_ptr<Ui::SearchPage> Form;
  WorldDocument& Doc;
  QLineEdit* SearchStr = nullptr;
  ItemListView* Results = nullptr;
  ItemListModel* ResultsModel = nullptr;
  ItemSearch Searcher;
  QString ShownText;  // the text of the results shown (empty: none)
  QTimer* Preparation = nullptr;
  std::function<bool()> BeforeSearch;
};
