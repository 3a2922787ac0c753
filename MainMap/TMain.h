#pragma once
// The main window: the frame, the map area with its rulers, the Map page with the details
// panel and the Nearby list, and the menus. It owns the world, the view and selection state
// and the widgets; its handlers are short and call into navigation/ and mapview/.

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QUndoStack>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editing/KindList.h"
#include "editing/StoredChange.h"
#include "mapview/DisplayOptions.h"
#include "mapview/Icons.h"
#include "mapview/MapPainter.h"
#include "mapview/ViewGeometry.h"
#include "markers/LastMarker.h"
#include "navigation/ItemRefs.h"
#include "navigation/ItemRow.h"
#include "navigation/KeywordSearch.h"
#include "navigation/NearbyRows.h"
#include "navigation/RoutePlanner.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "world/World.h"

class QAction;
class QPlainTextEdit;
class QComboBox;
class QFrame;
class QHelpEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QSplitter;
class QTabBar;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class DatabaseDownload;
class HelpWindow;
class QWheelEvent;
class ItemRowDelegate;
class ItemListView;
class ItemRowModel;
class PaintBox;
namespace Ui {
class SourcePage;
class RoutePage;
class SearchPage;
class EditPage;
}  // namespace Ui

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

  // --- State (names as the rest of the program knows them) ---
  std::unique_ptr<World> world;
  ViewState View;
  DisplayOptions Options;
  SelectionState Selection;  // the cursor and the point of the item last hit
  // Every reference to items: SelItem, the Edit page's item, RouteStart/RouteEnd, CurDetail,
  // and the rows of Nearby, Results, RouteList and the route boxes. Items that are removed or
  // reloaded go through ChangeItems, which renews them all.
  ItemRefs Refs;
  QImage MapImage;  // the world picture, never shown itself
  QImage Buffer;    // the visible part of the picture at the zoom level
  bool Reacting = true;
  bool Loaded = false;
  bool MapPictureMissing = false;     // "velmarch.bmp" could not be loaded
  WorldRect NearbyRect{-1, 0, 0, 0};  // NearbyMinX.. at the last rebuild of the Nearby list
  int MouseX = 0;
  int MouseY = 0;
  bool MouseDown = false;
  bool Modified = false;  // the item editor holds unsaved changes (editing comes later)
  int LastMarkerX = NoLastMarker;  // the last marker's location (markers/LastMarker.h)
  int LastMarkerY = NoLastMarker;
  QString DBURL;
  QString ProxyServer;
  int ProxyPort = 1080;
  int BufferBuilds = 0;  // number of buffers built so far (a cheap diagnostic)

  // --- Operations ---
  Node* ItemByRef(int ref, bool anyDetail) const;
  // Every change that removes items or reloads the world runs inside this: change runs, then
  // every reference of Refs names the item it meant before, or is cleared when that item is
  // gone; the lists, the details panel and the map show the result. Returns what changed.
  RenewedRefs ChangeItems(const std::function<void()>& change);
  // The splash's progress while the picture and the data load (nothing without an observer).
  void ShowProgress(int percent);
  void ShowLoadStep(const QString& text);  // also sets the progress to 0
  void LoadMapImage();
  void LoadSettings();
  void SaveSettings();

  void ComputeView(int hpos, int vpos);
  void RebuildBuffer(int hpos, int vpos, bool immediate);
  void RefreshMap();
  void SetZoom(int level);
  void CenterOn(int x, int y);
  QPoint PointerPos() const;

  void ShowCursor();
  void ShowItem(int ref);
  void SelectItem(int ref);
  void SelectAt(int x, int y);
  void ShowNearby();
  // Makes the next ShowNearby rebuild even on an unchanged zoomed view: for operations that
  // remove items, whose later rows would otherwise keep references that no longer fit.
  void ForgetNearbyView() { NearbyRect = WorldRect{-1, 0, 0, 0}; }
  void UpdateCount();

  // The item editor (TMainEditor.cpp): fill the Edit page from the selected item, store it
  // into its item. A map edit (TMainMapEdit.cpp) at MouseX, MouseY: the operation code is
  // entry's data (a map menu entry), or a drag step without an entry.
  void EditorSave();
  void EditorLoad();
  void MapEdit(const QAction* entry = nullptr);

  // --- Event handlers ---
  void ZoomInBtnClick();
  void ZoomOutBtnClick();
  void MapPageChange(int tab);
  void HScrollChange();
  void VScrollChange();
  void BoxResize();
  void OverlayPaint(QPainter& p);
  void LeftGridPaintHandler(QPainter& p);
  void BottomGridPaintHandler(QPainter& p);
  void OverlayMouseDown(Qt::MouseButton button);
  void OverlayMouseMove();
  void OverlayMouseUp();
  // The map's hint handler; true when a hint is shown.
  bool ShowMapHint(QHelpEvent* event);
  void LatExit();
  void NearbyClick(ItemListView* list);
  void NearbyDblClick();
  void Exit1Click();
  void View1Click();
  // The handler of every entry of the Show menu (All, None and each kind), not only Towns.
  void TownBtnClick(QAction* entry, Qt::KeyboardModifiers modifiers);
  void Options1Click();
  void Gridlines1Click();
  void PortalLines1Click();
  void Captions1Click();
  void TownBackgroundColor1Click();
  void BuildingColor1Click();

  // --- Item editor (TMainEditor.cpp) ---
  // NodeNameChange, the change handler of every box of the page, is this alone.
  void MarkModified();
  void NodeKindListChange();
  void SaveBtnClick();
  void CancelBtnClick();
  void NewBtnClick();
  void ExplorerButton1Click();  // Delete
  void NodeSrcYExit();          // also Enter in the box
  void NodeDestYExit();
  // The rows of the Nearby and Results lists that show the item ref names take its text again.
  void RefreshItemRows(int ref);
  // Adds a Nearby row for the item ref names, unless it has one (new items and markers).
  void AddNearbyRow(int ref);

  // --- Detail files (TMainDetailFiles.cpp) ---
  void File1Click();
  void NewDetailFile1Click();
  void OpenDetailFile1Click();
  void CloseDetailFile1Click();
  void ShowDetailFile();

  // --- Context menus (TMainContextMenus.cpp) ---
  enum class RouteRole { Start, End };
  void MapMenuPopup();
  // list: the list the menu opens on; at: the pointer in its viewport.
  void ListMenuPopup(ItemListView* list, QPoint at);
  void SetRoutePoint(int ref, RouteRole role);
  void CenterHere();
  void CenterOnItem(int ref);
  void GotoDestination(int ref);
  void GotoMarker(int ref);
  void MainPageChange();

  // --- Markers (TMainMarkers.cpp) ---
  QString NewMarkerName;  // the name typed into the Add Marker dialog
  void Markers2Click();
  // entry: the menu entry chosen (data 1: the map menu's, at MouseX, MouseY), or none after
  // the Add Marker dialog (the name is NewMarkerName, the place the cursor).
  void AddMarkerClick(const QAction* entry);
  void AddMarker1Click();
  void Gotolastmarker1Click();
  void RemoveAllMarkers1Click();

  // --- Undo (TMainUndo.cpp) ---
  // Every stored change, for the run: Undo and Redo write the files back byte for byte.
  QUndoStack* History() const { return Undo.get(); }
  void UndoClick();
  void RedoClick();
  // Ends the history: its items may be gone (a reload, a change it did not record).
  void ForgetHistory();
  // --- Search page ---
  // Leaving SearchStr, and Enter in it (SearchStrKeyPress: the key is swallowed).
  void SearchStrExit();
  void ResultsDblClick();
  // Fills Results for a search text; the selected row stays selected when still listed.
  void RunSearch(const QString& text);

  // --- Route page ---
  void StartPChange(int choice);
  void EndPChange(int choice);
  // The route from RouteStart to RouteEnd into RouteList and Total. Without a route Total says
  // why (what is missing, or an end that cannot be reached) and RouteList is emptied.
  void FindBtnClick();
  // The same from the cursor location (where the player stands) to RouteEnd; the first row
  // says that the route starts at the cursor.
  void FromCursorBtnClick();
  void RouteListDblClick();

  // --- Map moves: wheel zoom, dragging, keys, the clipboard "/loc" ---
  // Zooms steps levels in (out when negative, within FitLevel..MaxZoomLevel), keeping the
  // world location under view pixel at where it is on the screen; one buffer build.
  void WheelZoom(int steps, QPoint at);
  // Scrolls to the scroll positions (clamped to the bars) with one buffer build; the Nearby
  // list follows once the view settles. Nothing moves at FitLevel.
  void PanTo(int hpos, int vpos);
  void FollowClipboard1Click();
  // A text copied by the player: while FollowClipboard is on, a "/loc" readout or an
  // 8-character location code in it moves the cursor there as if typed into Lat.
  void ClipboardChanged(const QString& text);
  bool FollowClipboard = false;  // "Follow clipboard /loc", off by default

  // --- Controls (objectName = the member's name) ---
  QWidget* Toolbar = nullptr;
  QFrame* Panel1 = nullptr;
  QTabWidget* MainPage = nullptr;
  QWidget* SourceTab = nullptr;  // the Map page (the first page of MainPage)
  QWidget* RouteSheet = nullptr;
  QWidget* SearchSheet = nullptr;
  QWidget* EditSheet = nullptr;
  QSplitter* BoxSplit = nullptr;
  QFrame* BoxPanel = nullptr;
  QWidget* TabPanel = nullptr;
  QTabBar* MapPage = nullptr;
  QToolButton* ZoomInBtn = nullptr;
  QToolButton* ZoomOutBtn = nullptr;
  QWidget* HScrollPanel = nullptr;
  QScrollBar* HScroll = nullptr;
  QWidget* Panel11 = nullptr;
  QScrollBar* VScroll = nullptr;
  QFrame* Box = nullptr;       // the map area: the frame that holds the four paint boxes
  PaintBox* Drawer = nullptr;  // the map canvas: paints the picture and the items
  PaintBox* BottomGrid = nullptr;
  PaintBox* LeftGrid = nullptr;
  PaintBox* MouseBox = nullptr;
  QLabel* CountPanel = nullptr;    // second status panel: number of listed items
  QLabel* PointerPanel = nullptr;  // third status panel: the pointer's location
  // Map page
  QLineEdit* Lat = nullptr;
  QLineEdit* Long = nullptr;
  QLabel* CurImage = nullptr;
  QLabel* Loc = nullptr;
  QTextEdit* SourceMemo = nullptr;
  ItemListView* Nearby = nullptr;
  // Route and Search pages (their own logic comes later)
  QComboBox* StartP = nullptr;
  QComboBox* EndP = nullptr;
  ItemListView* RouteList = nullptr;
  ItemListView* Results = nullptr;
  // The models of the lists over the rows in Refs.
  ItemRowModel* NearbyModel = nullptr;
  ItemRowModel* ResultsModel = nullptr;
  ItemRowModel* RouteModel = nullptr;
  ItemRowModel* RouteChoices = nullptr;  // the choices of StartP and EndP
  // Menus
  QMenu* File1 = nullptr;
  QMenu* Options1 = nullptr;
  QMenu* Show1 = nullptr;
  QMenu* Markers = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Exit1 = nullptr;
  QAction* Gridlines1 = nullptr;
  QAction* PortalLines1 = nullptr;
  QAction* Captions1 = nullptr;
  QAction* TownBackgroundColor1 = nullptr;
  QAction* BuildingColor1 = nullptr;
  QAction* All1 = nullptr;
  QAction* None1 = nullptr;
  QList<QAction*> KindEntries;  // Towns1 .. Markers1 in menu order
  // Edit page, the Edit menu, the detail-file entries of File, the Markers menu, the context
  // menus
  QWidget* Panel9 = nullptr;
  QToolButton* SaveBtn = nullptr;
  QToolButton* CancelBtn = nullptr;
  QToolButton* NewBtn = nullptr;
  QToolButton* ExplorerButton1 = nullptr;  // Delete
  QLabel* DetailLbl = nullptr;
  QLabel* DetailFile = nullptr;
  QLineEdit* NodeName = nullptr;
  QLineEdit* NodeSrcY = nullptr;
  QLineEdit* NodeSrcX = nullptr;
  QLabel* NodeImage = nullptr;
  QLineEdit* NodeDestY = nullptr;
  QLineEdit* NodeDestX = nullptr;
  QComboBox* NodeKindList = nullptr;
  QPlainTextEdit* NodeDesc = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  QAction* NewDetailFile1 = nullptr;
  QAction* OpenDetailFile1 = nullptr;
  QAction* CloseDetailFile1 = nullptr;
  QAction* AddMarker1 = nullptr;
  QAction* AddMarkerHere1 = nullptr;
  QAction* Gotolastmarker1 = nullptr;
  QMenu* GotoMarker1 = nullptr;
  QAction* RemoveAllMarkers1 = nullptr;
  QMenu* MapMenu = nullptr;
  QMenu* ListMenu = nullptr;
  // Search page
  QLineEdit* SearchStr = nullptr;
  // Route page
  QPushButton* FindBtn = nullptr;
  QLabel* Total = nullptr;
  QPushButton* FromCursorBtn = nullptr;
  // Map moves
  QAction* FollowClipboard1 = nullptr;

  const IconSet& Images() const { return Icons; }
  // The kind's icon (that of "Other" for a kind outside the table).
  const QPixmap& KindPixmap(int kind) const {
    return IconPixmaps[static_cast<size_t>(kind >= 0 && kind < IconCount ? kind : KindOther)];
  }
  SettingsStore& Settings() { return *Ini; }
  Dialogs& UserDialogs() { return *Dlg; }

  // --- Help menu: the guide, the database download, the About box (update/) ---
  QAction* Contents1 = nullptr;
  QAction* Updatedatafiles1 = nullptr;
  QAction* About1 = nullptr;
  std::unique_ptr<DatabaseDownload> Download;  // the command; one download at a time
  QPointer<HelpWindow> Help;                   // the help viewer while it is open
  int DownloadStallMs = 60000;                 // a transfer silent this long fails
  void Contents1Click();
  void Updatedatafiles1Click();
  void About1Click();
  // text: a "/loc" readout or an 8-character location code, put into the location boxes and
  // gone to as if typed there (LatExit). false, and nothing moves, when it cannot be read.
  bool GoToLocationText(const QString& text);
  void BuildHelpMenu();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormCloseQuery();
  void BuildFrame();
  void BuildMapArea();
  void BuildPages();
  void BuildMenus();
  // What each page adds to its form's controls (connections, pictures, models), each in the
  // page's own file: TMainRoute.cpp, TMainSearch.cpp, TMainEditor.cpp.
  void BuildRoutePage();
  void BuildSearchPage();
  void BuildEditPage();
  // The Markers menu's entries (TMainMarkers.cpp).
  void BuildMarkersMenu();
  void SetInitialSize();
  void FitMapArea();
  void LayoutBoxChildren();
  ItemListView* CurrentItemList() const;
  // After ChangeItems renewed the references: the models, the details panel and the map.
  void ShowRenewedRefs(const RenewedRefs& renewed);
  // The Options menu: flips an option or lets the user pick a colour, writes it at once
  // under key and repaints.
  void ToggleOption(bool& option, QLatin1String key);
  void ChooseOptionColor(int& colour, QLatin1String key);
  void ClearDetails();
  void PlaceHintAt(QPoint at);  // moves the shown tool tip's window to at

  // The notebook's pages, one form each.
  std::unique_ptr<Ui::SourcePage> MapForm;
  std::unique_ptr<Ui::RoutePage> RouteForm;
  std::unique_ptr<Ui::SearchPage> SearchForm;
  std::unique_ptr<Ui::EditPage> EditForm;
  IconSet Icons;
  std::array<QPixmap, IconCount> IconPixmaps;
  std::unique_ptr<SettingsStore> Ini;
  std::unique_ptr<Dialogs> Dlg;
  LoadObserver* LoadProgress = nullptr;  // not owned; may be null
  std::unique_ptr<MapPainter> Painter;
  std::unique_ptr<ItemRowDelegate> RowPainter;
  NearbyRowBuilder NearbyBuilder;
  // Drawer's picture of one paint, painted into memory and copied to the screen (an image
  // frame, not a window frame).
  QImage Frame;
  bool FirstShow = true;
  bool Closing = false;

  // --- Item editor, map edits, detail files, context menus, markers, undo ---
  friend class TMainChangeHost;
  void BuildDetailFilesMenu();
  void BuildEditMenu();
  void BuildContextMenus();
  void LayOutEditPage();
  void ClearModified();
  // Stores the page into Refs.EditorItem (the item its texts belong to); undoText names the
  // change in the history, dragSession >= 0 merges the steps of one drag.
  void StoreEditorPage(const QString& undoText, int dragSession);
  // Pushes what recorder saw change as one step of the history.
  void RecordChange(ChangeRecorder& recorder, const QString& text, Node* focus, int dragSession,
                    int markerX, int markerY, std::vector<std::unique_ptr<Node>> taken = {});
  // ChangeItems for a change that the history records (it keeps the history).
  void ChangeItemsRecorded(const std::function<void()>& change);
  KindList EditorKinds;        // the entries of NodeKindList
  int DragSession = 0;         // counts the presses on the map: one drag, one step of history
  bool RecordingChange = false;
  bool InHistoryStep = false;  // an undo or redo is running
  std::unique_ptr<ChangeHost> UndoHost;
  std::unique_ptr<QUndoStack> Undo;
  // --- Search page (private) ---
  ItemSearch Searcher;

  // --- Route page (private) ---
  // The row painter's icon for a row's reference: the item's kind, the cursor mark for a row
  // that names no item (the start of a route from the cursor), none for an item that is gone.
  const QPixmap* RowIcon(int ref) const;
  void ShowRoute(const RoutePlan& plan, const std::optional<CoordPair>& from);
  // After a double click in the Route or Search list has centred the map on the selected
  // item: its Nearby row is highlighted as a selection from the map would be.
  void MarkSelectedNearby();
  RoutePlanner Planner;
  QPixmap CursorPicture;

  // --- Map moves (private) ---
  void BuildMapMoves();
  void BuildClipboardFollow();
  void MapWheel(QWheelEvent* event);
  bool MapKeyPress(QKeyEvent* event);
  // The pointer handlers' part: a press notes the gesture, a move drags the map when the
  // gesture is a drag (true then: nothing else happens), a release ends it and, after a left
  // click that was no drag, selects.
  void StartMapDrag(Qt::MouseButton button);
  bool DragMap();
  void EndMapDrag();
  void RefreshNearbySoon();  // ShowNearby once the view settles, a few times a second at most
  struct MapDrag {
    Qt::MouseButton Button = Qt::NoButton;
    QPoint From;  // view pixel of the press
    int HPos = 0;
    int VPos = 0;
    bool Panning = false;
    bool ClickPending = false;  // a left press off the Edit page selects at its release
  } Drag;
  QTimer* NearbySettle = nullptr;
  int WheelRest = 0;  // wheel turns below one step, in eighths of a degree
};
