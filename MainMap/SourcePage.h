#pragma once
// The Map page (SourceTab): the location boxes, the selected item's details and the Nearby
// list of the items in view. The page shows what the window hands it and says what the player
// asked for; where the cursor is and what is selected the window keeps.

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

#include "world/WorldDocument.h"

class QPixmap;
class ItemListModel;
class ItemListView;
class ItemRowDelegate;
class Node;
struct SelectionState;
namespace Ui {
class SourcePage;
}

class SourcePage : public QWidget {
  Q_OBJECT

 public:
  // rows: the row painter the window's lists share (not owned); selection: where the cursor is,
  // which the location boxes show.
  SourcePage(WorldDocument& doc, ItemRowDelegate* rows, const SelectionState& selection,
             QWidget* parent);
  ~SourcePage() override;

  // --- Operations ---
  // The location boxes show the cursor.
  void ShowCursor();
  // text into the first location box, the second emptied, and gone to as if typed (LatExit).
  void EnterLocation(const QString& text, bool clearLong);
  // The details of the selected item (its label, notes and kind's icon), or none.
  void ShowDetails(const Node& item, const QPixmap& kind);
  void ClearDetails();
  // The Nearby rows, the selected row kept where it was when still listed.
  void ShowNearbyRows(std::vector<ItemId> ids);
  // The row of ref selected (none when it is not listed); with onlyIfNone only when no row is.
  void SelectNearbyRow(int ref, bool onlyIfNone = false);
  ItemListView* NearbyList() const { return Nearby; }

  // --- Read-outs ---
  QString LatText() const;
  QString LongText() const;
  QString SelectedText() const;   // the selected item's label
  QString SelectedNotes() const;  // its notes as the page shows them
  int NearbyCount() const;
  QList<int> NearbyRefs() const;  // the Nearby rows' references, in row order
  QStringList NearbyTexts() const;
  int ChosenItem() const;  // the reference of the selected Nearby row, or -1

  // --- Event handlers ---
  // Leaving either location box, Return in them: the location typed is gone to.
  void LatExit();

 signals:
  void LocationChosen(int x, int y);  // a location read from the boxes
  void Message(const QString& text);  // why the boxes cannot be read
  void NearbyClicked();
  void NearbyOpened();  // a double click on a row

 private:
  std::unique_ptr<Ui::SourcePage> Form;
  const SelectionState& Selection;
  ItemListView* Nearby = nullptr;
  ItemListModel* NearbyModel = nullptr;
};
