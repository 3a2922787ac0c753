// TMain: creation, the frame, start-up, settings and shutdown.
#include "MainMap/TMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "MainMap/EditPage.h"
#include "mapview/MapBuffer.h"
#include "mapview/MapFonts.h"
#include "mapview/MapPicture.h"
#include "platform/AppFiles.h"
#include "platform/CommandKeys.h"
#include "platform/EditEvents.h"
#include "platform/IniValues.h"
#include "platform/Placement.h"
#include "platform/ProgramFolder.h"
#include "platform/RegularFile.h"
#include "platform/SettingsKeys.h"
#include "platform/SettingsRecord.h"
#include "platform/WidgetDialogs.h"
#include "ui_EditPage.h"
#include "ui_RoutePage.h"
#include "ui_SearchPage.h"
#include "ui_SourcePage.h"
#include "update/DatabaseDownload.h"
#include "widgets/ItemRowDelegate.h"
#include "widgets/ItemRowModel.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"
#include "world/OffThread.h"

namespace {

const QString PlacementSection = QStringLiteral("Main");
// The smallest map column that restoring the lists' width leaves.
constexpr int MinMapColumn = 160;
const QString DefaultDBURL = QStringLiteral("http://places.vorlith.example/places.asp");

// The world picture of folder, opened only when it is a file (a pipe would hold the read).
QImage ReadPictureIn(const QString& folder, QString& error, LoadObserver& progress) {
  const QString path = MapPictureEntry(folder);
  if (path.isEmpty()) {
    error = QStringLiteral("the file is missing");
    return {};
  }
  QFile file;
  FileKind kind = FileKind::Missing;
  if (!OpenRegularFile(path, file, kind, error)) return {};
  return ReadMapPicture(file, error, &progress);
}

// The settings file's own sections and keys: the platform's, and the travel options'.
SettingsSchema WindowSettings() {
  SettingsSchema own = OwnSettings();
  own.Add(TravelOptions::Section, TravelOptions::SettingKeys());
  return own;
}

}  // namespace

TMain::TMain(const QString& programDir, std::unique_ptr<Dialogs> dialogs, QWidget* parent,
             const QString& settingsPath, LoadObserver* progress)
    : QMainWindow(parent),
      Doc(std::make_unique<WorldDocument>(programDir)),
      Ini(std::make_unique<SettingsStore>(
          settingsPath.isEmpty() ? SettingsPathFor(programDir + QStringLiteral("/vorlith"))
                                 : settingsPath,
          WindowSettings())),
      Dlg(dialogs ? std::move(dialogs) : MakeWidgetDialogs(this)),
      LoadProgress(progress) {
  if (auto* real = dynamic_cast<WidgetDialogs*>(Dlg.get())) real->SetParent(this);
  Doc->SetObserver(progress);
  Doc->SetPrompt([this](const QString& caption, const QString& label, const QString& text) {
    return Dlg->PromptText(caption, label, text);
  });
  FormCreate();
}

TMain::~TMain() {
  // FormDestroy. The controls go first, while the world, the row painter and the route
  // choices they use still exist; then the lists with their items, the picture, the buffer
  // and the settings object go with their owners.
  Closing = true;
  StopEditEvents(this);
  delete takeCentralWidget();
  // So do the windows of the window's own (the markers list, dialogs left open): their views
  // still ask their models, which read the world.
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isWindow()) delete w;
  Doc->SetObserver(nullptr);
}

const Node* TMain::ItemByRef(int ref, bool anyDetail) const {
  return world().ItemByRef(ref, anyDetail || View.ShowDetails);
}

void TMain::FormCreate() {
  Loaded = false;
  View.BufferReady = false;
  // The hint handler is the tool-tip event of MouseBox (see BuildMapArea).
  setObjectName(PlacementSection);
  setWindowTitle(QStringLiteral("Vorlith"));
  setFont(RulerFont());
  for (int k = 0; k < IconCount; ++k) IconPixmaps[static_cast<size_t>(k)] = Icons.Pixmap(k);
  RowPainter = std::make_unique<ItemRowDelegate>([this](int ref) { return RowIcon(ref); });
  Session = new EditSession(*Doc, Refs, *Dlg, this);
  NearbyItemsList = std::make_unique<NearbyList>(*Doc);
  NearbySlices = new QTimer(this);
  NearbySlices->setSingleShot(true);
  NearbySlices->setInterval(0);
  connect(NearbySlices, &QTimer::timeout, this, [this] { ContinueNearby(); });
  connect(Session, &EditSession::Changed, this,
          [this](const SessionChange& change) { SessionChanged(change); });
  BuildFrame();
  // After the lists' models, which let go of their rows at a load before the window fills
  // them anew.
  connect(Doc.get(), &WorldDocument::Reloaded, this, [this] { WorldReloaded(); });
  BuildMenus();
  NameControls();
  RouteCommandKeys(this);
  // The settings file is read now, so that what is wrong with it is told before the picture.
  Ini->SetNotice([this](const QString& text) { Dlg->ShowMessage(text); });
  Ini->Open();
  LoadMapImage();
  View.FitLevel = FitLevelForScreen(QGuiApplication::primaryScreen()
                                        ? QGuiApplication::primaryScreen()->geometry().width()
                                        : 1024);
  SetInitialSize();
  Selection = SelectionState{};
  View.CenterX = View.CenterY = 0;
  View.Zoomed = View.ShowDetails = false;
  View.ShowTerrain = true;
  NearbyRect = WorldRect{-1, 0, 0, 0};
  SetZoomLevel(View, View.FitLevel);
  Options.ShowKinds = DisplayOptions{}.ShowKinds;
  LoadSettings();
  Canvas->LeftGrid->setVisible(Options.ShowGrid);
  Canvas->BottomGrid->setVisible(Options.ShowGrid);
}

void TMain::ShowProgress(int percent) {
  if (LoadProgress) LoadProgress->ShowProgress(percent);
}

void TMain::ShowLoadStep(const QString& text) {
  if (LoadProgress) LoadProgress->ShowLoadStep(text);
}

void TMain::LoadMapImage() {
  ShowLoadStep(QStringLiteral("Graphical map..."));
  const QString folder = world().ProgramDir();
  QString error;
  QImage picture;
  // Read, decoded and made ready for the buffer on a worker: the splash goes on answering.
  RunOffThread(
      [&](LoadObserver& progress) {
        picture = PrepareMapImage(ReadPictureIn(folder, error, progress));
      },
      LoadProgress);
  if (picture.isNull()) {
    // The program can do without the picture: items, lists and routes work as before and the
    // map area shows its background colour. The geometry keeps the size of the supplied
    // picture so that locations stay where they belong.
    Canvas->SetPicture(QImage());
    View.MapWidth = 2048;
    View.MapHeight = 2048;
    ShowProgress(100);
    Dlg->ShowMessage(QStringLiteral("The map picture \"%1\" could not be loaded (%2). The map "
                                    "is shown without it.")
                         .arg(MapPictureName, error));
    return;
  }
  Canvas->SetPicture(picture);
  View.MapWidth = picture.width();
  View.MapHeight = picture.height();
  ShowProgress(100);
}

SettingsRecord TMain::SettingsFields() {
  namespace K = SettingsKey;
  SettingsRecord fields(K::Section);
  fields.Flag(K::Grid, Options.ShowGrid, false)
      .Flag(K::PortalLines, Options.ShowPortalLines, true)
      .Flag(K::Captions, Options.ShowCaptions, false)
      .Flag(K::Overview, Options.ShowOverview, true)
      .Number(K::Backcolor, Options.TownColor, DefaultTownColor)
      .Number(K::Buildingcolor, Options.BuildingColor, DefaultBuildingColor)
      .Text(K::DBURL, DBURL, DefaultDBURL)
      .Text(K::ProxyServer, ProxyServer, QString())
      .Number(K::ProxyPort, ProxyPort, 1080)
      .Flag(K::FollowClipboard, FollowClipboard, false);
  return fields;
}

void TMain::LoadSettings() {
  SettingsFields().Read(*Ini);
  // The entries find their items once the world is loaded (FormShow).
  RouteSheet->ReadTravelSettings();
}

void TMain::SaveSettings() {
  SettingsFields().Write(*Ini);
  RouteSheet->WriteTravelSettings();
}

void TMain::SetInitialSize() {
  FitToPicture();
  const QSize map = Canvas->sizeHint();
  View.BoxWidth = map.width();
  View.BoxHeight = map.height();
  Canvas->Buffer = QImage();
}

void TMain::FitToPicture() {
  // The map area must show the whole picture at FitLevel: the map column asks for that (the
  // canvas's size hint, the tabs above it, the frame; as wide as the canvas, as the tab strip
  // gives way), the lists beside it at least 300 pixels, the menu and status bars theirs.
  const int m = Canvas->sizeHint().width() + 2 * BoxPanel->frameWidth();
  const int h = menuBar()->sizeHint().height() + Toolbar->height() + BoxPanel->sizeHint().height() +
                statusBar()->sizeHint().height();
  const QSize fits = WithinScreen(QSize(std::max(609, m + 300), h));
  resize(fits);
  // Where the screen leaves the window narrower than wished, the lists give way, not the map
  // (the splitter would otherwise give the loss to the map column, which takes a window's
  // growth).
  BoxSplit->setSizes({fits.width() - m - BoxSplit->handleWidth(), m});
}

QSize TMain::WithinScreen(const QSize& wished) const {
  const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
  // The window system's frame once the window has one (nothing before it is shown).
  const QRect outer = frameGeometry();
  const QRect inner = geometry();
  const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom());
  return SizeWithinScreen(wished, shown ? shown->availableGeometry() : QRect(), frame);
}

void TMain::FitMapArea() {
  // Now that the window has its frame, the frame too must lie within the screen; the layouts
  // place the map area at once, so that what follows measures the area the player sees.
  FitToPicture();
  layout()->activate();
  Canvas->LayoutBoxChildren();
}

void TMain::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (FirstShow) {
    FirstShow = false;
    FormShow();
  }
}

void TMain::FormShow() {
  FitMapArea();
  RestorePlacement(*this, *Ini, PlacementSection);
  RestoreListWidth();
  MainPage->setCurrentIndex(0);
  // LoadAll, the items' numbers and the index on a worker; the splash answers meanwhile and
  // closes once the world is ready, after its two seconds.
  const FileResult loaded = Doc->LoadOffThread();
  Loaded = true;
  // The kept recall points and avoided portals find their items.
  RouteSheet->KeepTravelOptions(true);
  Canvas->SetReady(true);
  View.BoxWidth = Canvas->Box->contentsRect().width();
  View.BoxHeight = Canvas->Box->contentsRect().height();
  SetZoom(View.FitLevel);  // the view settles: the Nearby list is filled
  ShowCursor();            // the location boxes show the cursor from the start
  // Which folder the program uses, when it is not the one the player may expect.
  if (const QString folder = FolderStatusText(FolderInUse()); !folder.isEmpty()) {
    auto* label = new QLabel(folder, statusBar());
    label->setObjectName(QStringLiteral("FolderPanel"));
    label->setToolTip(folder);  // the whole of it, where long folder names cut it short
    statusBar()->addWidget(label);
  }
  if (!loaded.Ok) Dlg->ShowMessage(loaded.Error);
  if (!loaded.Notices.isEmpty()) Dlg->ShowMessage(loaded.Notices.join(u'\n'));
}

void TMain::closeEvent(QCloseEvent* event) {
  FormCloseQuery();
  event->accept();
}

void TMain::FormCloseQuery() {
  if (Session->Modified()) EditSheet->EditorSave();
  SaveSettings();
  SavePlacement(*this, *Ini, PlacementSection);
  // Maximised or not: the lists keep their width, the map column takes the rest.
  WriteIniInt(*Ini, PlacementSection, PlacementKey::ListWidth, BoxSplit->sizes().value(0));
}

void TMain::RestoreListWidth() {
  const int kept = ReadIniInt(*Ini, PlacementSection, PlacementKey::ListWidth, -1);
  if (kept < 0) return;  // the first start: the map shows the whole picture at FitLevel
  const int room = BoxSplit->width() - BoxSplit->handleWidth();
  const int list = std::clamp(kept, Panel1->minimumSizeHint().width(),
                              std::max(Panel1->minimumSizeHint().width(), room - MinMapColumn));
  BoxSplit->setSizes({list, room - list});
}

void TMain::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // FormResize: the first status panel takes what the other two leave (the status bar's
  // message area does so by itself); then a buffer for the new size.
  if (Closing) return;
  Canvas->RebuildBuffer(Canvas->HScroll->value(), Canvas->VScroll->value(), false);
}

void TMain::Exit1Click() { close(); }
