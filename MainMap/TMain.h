#pragma once
// The main window: the frame, the notebook of pages (Map, Route, Search, Edit), the map area
// (MapCanvas) with its tabs and zoom buttons, and the menus. It holds the world and the state
// the player works with, and wires the pages together: the Map, Search and Edit pages are
// widgets of their own (SourcePage, SearchPage, EditPage) with their controls and handlers,
// which say what the player asked for and show what the window hands them; the Edit page's
// state and every stored change are the edit session's (editing/EditSession), the map's moves
// and gestures the canvas's, the logic of the lists, the search and the routes navigation/'s.

#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "MainMap/RoutePage.h"
#include "editing/EditSession.h"
#include "mapview/DisplayOptions.h"
#include "mapview/Icons.h"
#include "mapview/ViewGeometry.h"
#include "navigation/ItemRefs.h"
#include "navigation/NearbyRows.h"
#include "navigation/RouteListing.h"
#include "navigation/RoutePlanner.h"
#include "navigation/RouteStops.h"
#include "navigation/TravelOptions.h"
#include "platform/Dialogs.h"
#include "platform/SettingsRecord.h"
#include "platform/SettingsStore.h"
#include "widgets/ItemListFill.h"
#include "world/SpatialIndex.h"
#include "world/WorldDocument.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTimer;
class QToolButton;
class DatabaseDownload;
class EditPage;
class HelpWindow;
class ItemListModel;
class ItemListView;
class ItemRowDelegate;
class ItemRowModel;
class MapCanvas;
class SearchPage;
class SourcePage;
class TManageMarkersD;
struct HandoffAnswer;

class TMain : public QMainWindow {
  Q_OBJECT

 public:
  // programDir: the program folder (data files, "velmarch.bmp"). The settings file is
  // settingsPath, by default programDir + "/vorlith.ini" (the program file's name + ".ini").
  // progress (not owned, may be null) is told how far the picture and the data files have
  // been read, and ends the start-up load (the program hands in its splash).
  explicit TMain(const QString& programDir, std::unique_ptr<Dialogs> dialogs = nullptr,
                 QWidget* parent = nullptr, const QString& settingsPath = QString(),
                 LoadObserver* progress = nullptr);
  ~TMain() override;

  // --- State ---
  // The world and the one way it changes; everything the window shows of it follows the
  // document's Changed and Reloaded by itself.
  std::unique_ptr<WorldDocument> Doc;
  const World& world() const { return Doc->Data(); }
  ViewState View;  // the one view state; the canvas makes every move of it
  DisplayOptions Options;
  SelectionState Selection;  // the cursor and the point of the item last hit
  // Every reference to items: SelItem, the Edit page's item, RouteStart/RouteEnd, CurDetail,
  // and the rows of Nearby, Results, RouteList and the route boxes. Items that are removed or
  // reloaded go through ChangeItems, which renews them all.
  ItemRefs Refs;
  bool Reacting = true;
  bool Loaded = false;
  int MouseX = 0;  // the world location of the last press on the map
  int MouseY = 0;
  QString DBURL;
  QString ProxyServer;
  int ProxyPort = 1080;
  bool FollowClipboard = false;    // "Follow clipboard /loc", off by default
  QString NewMarkerName;           // the name typed into the Add Marker dialog
  EditSession* Session = nullptr;  // the Edit page, every stored change, the undo history
  MapCanvas* Canvas = nullptr;     // the map area

  // --- Operations ---
  const Node* ItemByRef(int ref, bool anyDetail) const;
  // Every change that removes items or reloads the world and that the history does not record
  // runs inside this: change runs, then every reference of Refs names the item it meant
  // before, or is cleared when that item is gone; the lists, the details panel and the map
  // show the result. Returns what changed.
  RenewedRefs ChangeItems(const std::function<void()>& change);
  // The splash's progress while the picture and the data load (nothing without an observer).
  void ShowProgress(int percent);
  void ShowLoadStep(const QString& text);  // also sets the progress to 0
  void RefreshMap();
  void SetZoom(int level);
  void CenterOn(int x, int y);
  // text: a "/loc" readout, an 8-character location code, a compass pair or a vorlith: link
  // (ReadHandedLocation), put into the location boxes and gone to as if typed there (LatExit).
  // false, and nothing moves, when it cannot be read.
  bool GoToLocationText(const QString& text);
  // What a second start on the folder handed over (a location as GoToLocationText reads it, a
  // vorlith: link, or nothing): the window comes to the front and goes there. A link that does
  // not read says why in the status bar; a text that is neither changes nothing.
  HandoffAnswer TakeHandedLocation(const QString& text);

  void SelectItem(int ref);
  void SelectAt(int x, int y);
  void ShowNearby();
  // Makes the next ShowNearby rebuild even on an unchanged zoomed view: for operations that
  // remove items, whose later rows would otherwise keep references that no longer fit.
  void ForgetNearbyView() { NearbyRect = WorldRect{-1, 0, 0, 0}; }

  // --- Event handlers ---
  void ZoomInBtnClick();
  void MapPageChange(int tab);
  void NearbyClick(ItemListView* list);
  void NearbyDblClick();
  void View1Click();
  // The handler of every entry of the Show menu (All, None and each kind), not only Towns.
  void TownBtnClick(QAction* entry, Qt::KeyboardModifiers modifiers);
  void Options1Click();
  // Detail files
  void File1Click();
  void NewDetailFile1Click();
  void OpenDetailFile1Click();
  void CloseDetailFile1Click();
  void ShowDetailFile();
  // Context menus
  void MapMenuPopup();
  // list: the list the menu opens on; at: the pointer in its viewport.
  void ListMenuPopup(ItemListView* list, QPoint at);
  // Markers
  void Markers2Click();
  void RemoveAllMarkers1Click();
  // Undo and Redo of the Edit menu: the files written back byte for byte.
  void UndoClick();
  void RedoClick();
  void Updatedatafiles1Click();

  // --- Controls (objectName = the member's name) ---
  QWidget* Toolbar = nullptr;
  QFrame* Panel1 = nullptr;
  QTabWidget* MainPage = nullptr;
  SourcePage* SourceTab = nullptr;  // the Map page (the first page of MainPage)
  SearchPage* SearchSheet = nullptr;
  EditPage* EditSheet = nullptr;
  QSplitter* BoxSplit = nullptr;
  QFrame* BoxPanel = nullptr;  // the map column: the tabs with the zoom buttons, the canvas
  QWidget* TabPanel = nullptr;
  QTabBar* MapPage = nullptr;
  QToolButton* ZoomInBtn = nullptr;
  QToolButton* ZoomOutBtn = nullptr;
  QLabel* CountPanel = nullptr;    // second status panel: number of listed items
  QLabel* PointerPanel = nullptr;  // third status panel: the pointer's location
  QLabel* MeasurePanel = nullptr;  // in the first panel: the way from the cursor to the pointer
  // Menus
  QMenu* File1 = nullptr;
  QMenu* Edit1 = nullptr;
  QMenu* Options1 = nullptr;
  QMenu* Show1 = nullptr;
  QMenu* Markers2 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* NewDetailFile1 = nullptr;
  QAction* OpenDetailFile1 = nullptr;
  QAction* CloseDetailFile1 = nullptr;
  QAction* SaveMapPicture1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* Gridlines1 = nullptr;
  QAction* PortalLines1 = nullptr;
  QAction* Captions1 = nullptr;
  QAction* Overview1 = nullptr;
  QAction* TownBackgroundColor1 = nullptr;
  QAction* BuildingColor1 = nullptr;
  QAction* FollowClipboard1 = nullptr;
  QAction* All1 = nullptr;
  QAction* None1 = nullptr;
  QList<QAction*> KindEntries;  // Towns1 .. Markers1 in menu order
  QAction* AddMarker1 = nullptr;
  QAction* AddMarkerHere1 = nullptr;
  QAction* Gotolastmarker1 = nullptr;
  QMenu* GotoMarker1 = nullptr;
  QAction* RemoveAllMarkers1 = nullptr;
  QAction* ManageMarkers1 = nullptr;
  QPointer<TManageMarkersD> MarkersList;  // the markers list while it exists
  QAction* Contents1 = nullptr;
  QAction* Updatedatafiles1 = nullptr;
  QAction* About1 = nullptr;
  QMenu* MapMenu = nullptr;
  QMenu* ListMenu = nullptr;

  // The kind's icon (that of "Other" for a kind outside the table).
  const QPixmap& KindPixmap(int kind) const {
    return IconPixmaps[static_cast<size_t>(kind >= 0 && kind < IconCount ? kind : KindOther)];
  }
  SettingsStore& Settings() { return *Ini; }
  const SpatialIndex& ItemIndex() const { return Doc->Index(); }
  // Whether what the window prepares while the player does nothing after a load (the order of
  // the Nearby list of all items, the search's texts) is done, and the Nearby list is filled.
  bool IdleWorkDone() const;
  std::unique_ptr<DatabaseDownload> Download;  // the command; one download at a time
  QPointer<HelpWindow> Help;                   // the help viewer while it is open

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // --- Handlers and operations that only the window's own controls and wiring call ---
  void LoadMapImage();
  // The settings of the section "Settings" and the fields that hold them.
  SettingsRecord SettingsFields();
  void LoadSettings();
  void SaveSettings();
  void ShowCursor();
  void ShowItem(int ref);
  void UpdateCount();
  void ZoomOutBtnClick();
  // The map's gestures in world terms (MapInput): a press, a move of the pointer, and a step
  // of a drag that edits a shape.
  void OverlayMouseDown(int x, int y, Qt::MouseButton button);
  void OverlayMouseMove(int x, int y);
  // The way from the cursor to the pointer while the pointer is over the map, else nothing.
  void ShowPointerDistance();
  void MapDragStep(int x, int y);
  // The left press on the map while the Edit page edits shapes: near a point of the item being
  // edited it takes that point (its drag moves that item alone, whatever shares its spot);
  // elsewhere it selects as a click does.
  void EditPressAt(int x, int y);
  void Exit1Click();
  void Gridlines1Click();
  void PortalLines1Click();
  void Captions1Click();
  void Overview1Click();
  void TownBackgroundColor1Click();
  void BuildingColor1Click();
  void SetRoutePoint(int ref, RouteRole role);
  void CenterHere();
  void CenterOnItem(int ref);
  void GotoDestination(int ref);
  void GotoMarker(int ref);
  void MainPageChange();
  // entry: the menu entry chosen (data 1: the map menu's, at MouseX, MouseY), or none after
  // the Add Marker dialog (the name is NewMarkerName, the place the cursor).
  void AddMarkerClick(const QAction* entry);
  void AddMarker1Click();
  void Gotolastmarker1Click();
  // A double click in Results: the map centred on the selected item, the Map page shown.
  void ShowResultOnMap();
  // A route row double-clicked: the map centred on its item, which Nearby shows selected.
  void CenterOnRouteRow();
  // Map moves and the clipboard.
  void FollowClipboard1Click();
  // A text copied by the player: while FollowClipboard is on, a "/loc" readout or an
  // 8-character location code in it moves the cursor there as if typed into Lat, and with a
  // route end chosen the rest of the way is planned from there (as "From cursor" does). What
  // the window copied itself is no readout of the game and moves nothing.
  void ClipboardChanged(const QString& text);
  // Sharing: the cursor's location in compass notation, and a picture of what the map area
  // shows, written where the player chooses (the route's text is the Route page's).
  // The location x, y as Copy Location writes it ("12.3N, 45.6W", which the location box reads).
  void CopyLocation(int x, int y);
  // The link to x, y ("vorlith:12.3N,45.6W"), which opens the spot in a running Vorlith.
  void CopyLink(int x, int y);
  // The window in front, restored when minimised (a second start's handover).
  void ComeForward();
  void ManageMarkers1Click();
  void SaveMapPicture1Click();
  // Help menu: the guide, the database download, the About box (update/).
  void Contents1Click();
  void About1Click();

  // Building the window: the frame, the map column, the pages (each page's part in its own
  // file), the menus.
  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  void BuildFrame();
  void BuildMapArea();
  void BuildPages();
  void BuildMenus();
  void BuildRoutePage();
  void BuildMarkersMenu();
  void BuildDetailFilesMenu();
  void BuildEditMenu();
  void BuildContextMenus();
  void BuildHelpMenu();
  void BuildMapMoves();
  void BuildClipboardFollow();
  void BuildSharing();
  // Names for the controls that show no caption, as a screen reader says them.
  void NameControls();
  void SetInitialSize();
  void FitMapArea();
  // The window's size for the whole picture at FitLevel, within the screen.
  void FitToPicture();
  // A size of the window that the screen's available area holds.
  QSize WithinScreen(const QSize& wished) const;
  // The lists' width that the player left at the last close, when there is one.
  void RestoreListWidth();
  // The one answer to every change of the edit session: the renewed references, the rows whose
  // texts changed, the page's boxes, the Save and Cancel buttons, the current plan, the item an
  // undo step concerns, and the map.
  void SessionChanged(const SessionChange& change);
  void ShowRenewedRefs(const RenewedRefs& renewed);
  // After a load the Nearby rows of all items are prepared while the player does nothing.
  void WorldReloaded();
  void ShowHistoryStep(int focus);
  // The Nearby list (and the route boxes' choices, of the same items) is made in slices while
  // the window goes on answering; once made, it is shown. A page that shows neither gets them
  // when it is shown.
  void ContinueNearby();
  void ShowNearbyItems();
  // A new item or marker is listed in Nearby, whatever the view lists, until the next list.
  void AddNearbyRow(int ref);
  ItemListView* CurrentItemList() const;
  // The Options menu: flips an option or lets the user pick a colour, writes it at once
  // under key and repaints.
  void ToggleOption(bool& option, QLatin1String key);
  void ChooseOptionColor(int& colour, QLatin1String key);
  // The list menu's entries for the item of the row it opened on.
  void ListMenuEntries(int ref);
  // Puts text on the clipboard; the window's own copy is no readout to follow.
  void CopyText(const QString& text);
  // After a double click in the Route or Search list has centred the map on the selected
  // item: its Nearby row is highlighted as a selection from the map would be.
  void MarkSelectedNearby();
  // The row painter's icon for a row's reference: the item's kind, the cursor mark for the
  // start of a route from the cursor, the recall mark for a route's recall, none for an item
  // that is gone.
  const QPixmap* RowIcon(int ref) const;

  // The notebook's pages, one form each.
  ItemListView* Nearby = nullptr;   // the Map page's list, which the other pages' lists follow
  RoutePage* RouteSheet = nullptr;  // the Route page
  class RouteLink;                  // what the Route page asks of the window
  std::unique_ptr<RouteHost> RouteLinks;
  IconSet Icons;
  std::array<QPixmap, IconCount> IconPixmaps;
  QString OwnClipboardText;  // what the window last put on the clipboard
  std::unique_ptr<SettingsStore> Ini;
  std::unique_ptr<Dialogs> Dlg;
  LoadObserver* LoadProgress = nullptr;  // not owned; may be null
  std::unique_ptr<ItemRowDelegate> RowPainter;
  std::unique_ptr<NearbyList> NearbyItemsList;
  QTimer* NearbySlices = nullptr;     // the next slice of the Nearby list under way
  bool NearbyDue = false;             // a page that shows the list was hidden when it was asked for
  std::vector<ItemId> NearbyPinned;   // listed in the next Nearby list (see AddNearbyRow)
  WorldRect NearbyRect{-1, 0, 0, 0};  // NearbyMinX.. at the last rebuild of the Nearby list
  int DownloadStallMs = 60000;        // a transfer silent this long fails
  bool FirstShow = true;
  bool Closing = false;
};
