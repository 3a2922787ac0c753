#pragma once
// The Route page: the route's ends and the plan between them (on a worker), the route shown,
// the recall points, the avoided portals and the stops, with the page's choices of how routes
// are planned and shown and their place in the settings file. The window is reached through
// RouteHost alone.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "navigation/ItemListModel.h"
#include "navigation/ItemRefs.h"
#include "navigation/RouteListing.h"
#include "navigation/RoutePlanner.h"
#include "navigation/RouteStops.h"
#include "navigation/TravelOptions.h"
#include "world/Coords.h"
#include "world/WorldDocument.h"

class QCheckBox;
class QComboBox;
class QIcon;
class QLabel;
class QMenu;
class QPushButton;
class ItemListModel;
class ItemListView;
class ItemRowDelegate;
class ItemRowModel;
class PlaceNames;
class RouteWorker;
class SettingsStore;
namespace Ui {
class RoutePage;
}

enum class RouteRole { Start, End };

// What the Route page needs of the window it sits in.
class RouteHost {
 public:
  virtual ~RouteHost() = default;
  // The cursor: where the player stands.
  virtual CoordPair CursorLocation() const = 0;
  // The map draws the route's steps, the one of row highlighted (-1: none).
  virtual void DrawRoute(std::vector<RouteStep> steps, int row) = 0;
  virtual void DrawRouteRow(int row) = 0;
  virtual void DrawAvoided(std::vector<int> refs) = 0;
  virtual void ShowMessage(const QString& text) = 0;
  virtual void CopyText(const QString& text) = 0;
  virtual QIcon KindIcon(int kind) const = 0;
  // A row of list clicked (or chosen with the keyboard): its item is to be selected.
  virtual void ListClicked(ItemListView* list) = 0;
  // A recall point's or a stop's row double-clicked; a route row double-clicked.
  virtual void ListOpened() = 0;
  virtual void RouteRowOpened() = 0;
};

class RoutePage : public QWidget {
  Q_OBJECT

 public:
  // refs: the route's ends (RouteStart, RouteEnd); ini: where the travel options are kept;
  // rows: the row painter the window's lists share. None is owned.
  RoutePage(WorldDocument& doc, ItemRefs& refs, SettingsStore& ini, ItemRowDelegate* rows,
            RouteHost& host, QWidget* parent);
  ~RoutePage() override;

  // --- What the window asks of the page ---
  // The end that role names becomes ref (-1 none), and its box shows it.
  void SetRouteEnd(RouteRole role, int ref);
  void ShowRouteEnds();
  // The route boxes' choices (the items the Nearby list lists); the texts typed stay.
  void ShowChoices(const std::vector<ItemId>& ids);
  void FocusStart();
  // The travel options read from the settings file (the entries find their items at the
  // first KeepTravelOptions), and written back.
  void ReadTravelSettings();
  void WriteTravelSettings();
  // The travel options after a change of the items: renewed (items were taken out, put back or
  // reloaded: each entry is found again or dropped, which the status bar tells) or else
  // followed as the items are now (a rename or a move by the editor).
  void KeepTravelOptions(bool renewed);
  // Around a change that removes items or reloads the world: the travel options and the route
  // rows noted by what their items are, then found again (or the route is gone).
  void NoteRouteItems();
  void RenewRoute();
  // The map menu's travel entries for the world items under the pointer (refs), and the list
  // menu's for one item.
  void AddTravelEntries(QMenu* menu, const std::vector<int>& refs);
  void AddTravelEntries(QMenu* menu, int ref);
  // The page's item lists (the route, the recall points, the stops).
  std::vector<ItemListView*> Lists() const;
  ItemListView* RouteRows() const { return RouteList; }
  const ItemListModel* RouteRowsModel() const { return RouteModel; }
  // The mark of a route row that names no item (the cursor, a recall), or nullptr.
  const QPixmap* RowMark(int ref) const;
  bool HasRouteCopy() const { return !RouteCopy.isEmpty(); }
  void CopyRoute();

  // --- Read-outs ---
  QString TotalText() const;
  QString TotalDetail() const;  // Total's tool tip
  QString AvoidedText() const;
  int RouteRowCount() const;
  QStringList RouteRowTexts() const;
  QList<int> RouteRowRefs() const;  // CursorRowRef, RecallRowRef or the item's
  QList<int> RecallRefs() const;    // the recall points as the page lists them
  int AvoidedCount() const { return Options.AvoidedPortals().Count(); }
  const TravelOptions& Travel() const { return Options; }
  RouteWorker& Worker() const { return *Planner; }
  ItemListModel& Choices() const { return *RouteChoices; }
  ItemListModel& RouteModelForTests() const { return *RouteModel; }

  // --- Event handlers ---
  // A pick in a route box's drop-down (the same entry again too); Return in it or leaving it
  // takes its text when that names a choice.
  void StartPChange(int choice);
  void EndPChange(int choice);
  // The route from RouteStart to RouteEnd into RouteList and Total. Without a route Total says
  // why (what is missing, or an end that cannot be reached) and RouteList is emptied.
  void FindBtnClick();
  // The same from the cursor location (where the player stands) to RouteEnd; the first row
  // says that the route starts at the cursor.
  void FromCursorBtnClick();
  void RouteListDblClick();
  // Travel options: the menu entries' actions on a world item, the page's check box and Clear
  // button. Each change is written to the settings file at once and shown on the page.
  void UseAsRecallPoint(int ref);
  void RemoveRecallPoint(int ref);
  void AvoidInRoutes(int ref, bool avoid);
  void UseRecallsClick();
  void ClearAvoidedBtnClick();
  // Stops on the way: the menus' entries, the page's list (its buttons, a row dragged to
  // another place) and its check boxes.
  void AddStop(int ref);
  void RemoveStop(int ref);
  void MoveStop(int from, int to);
  void StopUpBtnClick();
  void StopDownBtnClick();
  void RemoveStopBtnClick();
  void BestOrderClick();
  void DirectionsClick();

 signals:
  // RouteList, Total and the map show a plan: a route, or why there is none.
  void RouteShown();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const World& world() const;
  void BuildTravelControls();
  // A list of the travel options' items over rows: the shared painter, the window's answer to
  // its clicks.
  ItemRowModel* ShowItemRows(ItemListView* list, ItemRows& rows);
  // A route box's text after Return or leaving it: the choice it names, nothing when empty;
  // any other text gives way to the end the box had.
  void TakeRouteBoxText(RouteRole role);
  // The plan into RouteList, Total and the map; start is the item it starts from, or from the
  // location. pieces: of a route with stops.
  void ShowRoute(const RoutePlan& plan, const std::vector<RoutePiece>& pieces, const Node* start,
                 const std::optional<CoordPair>& from, const RouteTotal& total);
  // Every route, with stops or without: planned by the worker, shown when it is done
  // (RoutePlanned), unless the world changed meanwhile: then it is planned again.
  void PlanRoute(const Node* start, const std::optional<CoordPair>& from);
  void RoutePlanned(const StopsPlan& plan);
  // What a route's plan rests on changed (the items, the stops, the options): a plan under
  // way is made again from what there is now, and the route shown is no longer listed anew
  // from its plan (Directions plans it again).
  void RouteInputsChanged();
  // The route shown again, as its plan is (Directions switched), or planned again.
  void RelistRoute();
  void ReplanShownRoute();
  // Every change of the travel options passes here: written to the settings file, shown on
  // the page, and the route shown or under way follows.
  void TravelChanged(TravelOptions::Change what);
  void ShowTravelOptions();

  std::unique_ptr<Ui::RoutePage> Form;
  WorldDocument& Doc;
  ItemRefs& Refs;
  SettingsStore& Ini;
  ItemRowDelegate* RowPainter;
  RouteHost& Host;
  bool Reacting = true;
  // The recall points, whether routes use them, and the portals routes avoid; kept in the
  // settings file and renewed with every change of the items (see KeepTravelOptions).
  TravelOptions Options;
  // Plans the routes off the interface thread.
  RouteWorker* Planner = nullptr;
  QComboBox* StartP = nullptr;
  QComboBox* EndP = nullptr;
  QPushButton* FindBtn = nullptr;
  QLabel* Total = nullptr;
  QPushButton* FromCursorBtn = nullptr;
  ItemListView* RouteList = nullptr;
  QCheckBox* UseRecalls = nullptr;
  ItemListView* RecallList = nullptr;
  QLabel* AvoidedLabel = nullptr;  // "N portals avoided"
  QPushButton* ClearAvoidedBtn = nullptr;
  QCheckBox* Directions = nullptr;
  QWidget* StopsPanel = nullptr;  // shown while there are stops
  ItemListView* StopList = nullptr;
  QPushButton* StopUpBtn = nullptr;
  QPushButton* StopDownBtn = nullptr;
  QPushButton* RemoveStopBtn = nullptr;
  QCheckBox* BestOrder = nullptr;
  ItemListModel* RouteModel = nullptr;
  ItemListModel* RouteChoices = nullptr;  // the choices of StartP and EndP
  ItemRowModel* RecallModel = nullptr;    // the rows of RecallList (RecallRows)
  ItemRowModel* StopModel = nullptr;      // the rows of StopList (StopRows)
  QPixmap CursorPicture;
  QPixmap RecallPicture;
  ItemRows RecallRows;          // the recall points as RecallList shows them
  ItemRows StopRows;            // the stops as StopList shows them
  PlaceNames* Names = nullptr;  // the route boxes' offers
  // The route shown, as planned: what it was planned from, so that it can be listed again.
  struct ShownRoute {
    bool Valid = false;  // the items it names are still where they were
    RoutePlan Plan;
    std::vector<RoutePiece> Pieces;
    int Start = -1;  // ref of the start item, or
    std::optional<CoordPair> From;
    RouteTotal Total;
  } Shown;
  // The request the worker plans: where from, the stops as they were given to it, and the
  // world's revision then (the plan's item positions and the stops hold while it is the same).
  struct RouteRequest {
    int Start = -1;
    std::optional<CoordPair> From;
    bool WithStops = false;
    std::vector<const Node*> Stops;
    uint64_t Revision = 0;
  } Requested;
  QString RouteCopy;  // the route shown, as "Copy Route" copies it; empty: none
  // The route's rows and what their items were, noted before a change of the items.
  ListRows RowsBefore;
  std::vector<ItemKey> KeysBefore;
};
