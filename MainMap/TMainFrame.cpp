// TMain: building the controls of the frame, the map area and the notebook pages.
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "mapview/MapFonts.h"
#include "mapview/Rulers.h"
#include "navigation/ItemListModel.h"
#include "navigation/RouteListing.h"
#include "platform/CommandKeys.h"
#include "platform/EditEvents.h"
#include "platform/Hints.h"
#include "ui_EditPage.h"
#include "ui_RoutePage.h"
#include "ui_SearchPage.h"
#include "ui_SourcePage.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "widgets/ItemRowModel.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"

namespace {

// Builds the widgets of the main window: a splitter with the notebook pages on the left and the
// map under its tab row on the right, and a status bar below. BuildFrame drives it and calls
// BuildPages before BuildMapArea, then joins the two sides, so nothing in BuildPages may use the
// canvas at once. The pages report by signals, and the handlers connected here turn these into
// selecting, centring and status messages. NameControls needs the finished controls, as it reaches
// into the canvas and searches the window for scroll areas.
template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

// A plain widget does not paint a background of its own, so the fill has to be switched on before
// the Base colour shows. Without windowColour the panel keeps the look of its parent.
QFrame* LoweredPanel(const char* name, QWidget* parent, bool windowColour) {
  auto* f = Named(new QFrame(parent), name);
  f->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  f->setLineWidth(1);
  if (windowColour) {
    f->setAutoFillBackground(true);
    f->setBackgroundRole(QPalette::Base);
  }
  return f;
}

QWidget* PlainPanel(const char* name, QWidget* parent, int height) {
  auto* w = Named(new QWidget(parent), name);
  w->setFixedHeight(height);
  return w;
}

// The zoom buttons' pictures: a magnifying glass with a plus or a minus.
QIcon ZoomPicture(bool in) {
  QPixmap pm(16, 16);
  // A new pixmap has undefined contents; without the fill, stray pixels could show around the
  // glass.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(QColor(220, 235, 255));
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(QColor(90, 60, 20), 2.5));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
  p.setPen(QPen(Qt::black, 1.2));
  p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
  // The circle runs from 1.5 to 10.5, so its centre is (6, 6). Both strokes run from 3.5 to 8.5
  // and cross there, which makes the plus; without this one the minus remains.
  if (in) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
  return QIcon(pm);
}

}  // namespace

void TMain::BuildFrame() {
  auto* central = new QWidget(this);
  auto* column = new QVBoxLayout(central);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  Toolbar = Named(new QWidget(central), "Toolbar");
  // The tool bar is in the column but takes no room at this height.
  Toolbar->setFixedHeight(0);
  column->addWidget(Toolbar);

  BoxSplit = Named(new QSplitter(Qt::Horizontal, central), "BoxSplit");
  BoxSplit->setOpaqueResize(true);  // the map column follows the drag at once
  BoxSplit->setChildrenCollapsible(false);
  column->addWidget(BoxSplit, 1);

  Panel1 = LoweredPanel("Panel1", BoxSplit, false);
  auto* panel1Layout = new QVBoxLayout(Panel1);
  panel1Layout->setContentsMargins(1, 1, 1, 1);
  MainPage = new QTabWidget(Panel1);
  BuildPages();
  panel1Layout->addWidget(MainPage);

  BuildMapArea();
  // Needs both sides: RouteSheet comes with the pages and Canvas with the map area.
  Canvas->SetRouteRows(RouteSheet->RouteRowsModel());
  BuildMapMoves();  // the pages' lists and boxes and the map area are there now
  // Both panels already have the splitter as parent. Adding them in this order settles that Panel1
  // is index 0 and BoxPanel index 1, the numbers used by the stretch factors below.
  BoxSplit->addWidget(Panel1);
  BoxSplit->addWidget(BoxPanel);
  // A larger window gives its room to the map: the lists keep the width the player dragged
  // them to (kept with the window's placement).
  BoxSplit->setStretchFactor(0, 0);
  BoxSplit->setStretchFactor(1, 1);
  setCentralWidget(central);

  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatBar"));
  // 200 for the message area, plus the fixed 70 and 100 of the two panels on the right: 370 in
  // all.
  bar->setMinimumWidth(200 + 70 + 100);
  CountPanel = Named(new QLabel(bar), "CountPanel");
  CountPanel->setFixedWidth(70);
  CountPanel->setAlignment(Qt::AlignCenter);
  PointerPanel = Named(new QLabel(bar), "PointerPanel");
  PointerPanel->setFixedWidth(100);
  // In the message area, under the messages: the way from the cursor to the pointer.
  MeasurePanel = Named(new QLabel(bar), "MeasurePanel");
  MeasurePanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // never widens
  // A widget added this way is covered while a temporary message shows. The two permanent ones
  // stay visible beside the message.
  bar->addWidget(MeasurePanel, 1);
  bar->addPermanentWidget(CountPanel);
  bar->addPermanentWidget(PointerPanel);
}

void TMain::BuildMapArea() {
  BoxPanel = Named(new QFrame(BoxSplit), "BoxPanel");
  BoxPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  BoxPanel->setLineWidth(2);
  auto* column = new QVBoxLayout(BoxPanel);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  TabPanel = PlainPanel("TabPanel", BoxPanel, 21);
  auto* tabs = new QHBoxLayout(TabPanel);
  tabs->setContentsMargins(0, 0, 0, 0);
  tabs->setSpacing(0);
  MapPage = Named(new QTabBar(TabPanel), "MapPage");
  MapPage->setDrawBase(false);
  MapPage->setExpanding(false);
  for (const char* caption : {"Full", "Nearby", "Detailed", "Town"})
    MapPage->addTab(QString::fromLatin1(caption));
  MapPage->setCurrentIndex(0);
  // The tab bar takes the spare width, which keeps the zoom buttons at the right edge.
  tabs->addWidget(MapPage, 1);
  ZoomInBtn = Named(new QToolButton(TabPanel), "ZoomInBtn");
  ZoomOutBtn = Named(new QToolButton(TabPanel), "ZoomOutBtn");
  ZoomInBtn->setIcon(ZoomPicture(true));
  ZoomOutBtn->setIcon(ZoomPicture(false));
  SetHint(ZoomInBtn, QStringLiteral("Zoom In"));
  SetHint(ZoomOutBtn, QStringLiteral("Zoom Out"));
  for (QToolButton* b : {ZoomInBtn, ZoomOutBtn}) {
    b->setFixedSize(21, 21);
    b->setAutoRaise(true);
    tabs->addWidget(b);
  }
  column->addWidget(TabPanel);

  Canvas = new MapCanvas(View, {Icons, Options, Selection, *Doc, Refs}, BoxPanel);
  column->addWidget(Canvas, 1);

  connect(ZoomInBtn, &QToolButton::clicked, this, [this] { ZoomInBtnClick(); });
  connect(ZoomOutBtn, &QToolButton::clicked, this, [this] { ZoomOutBtnClick(); });
  // Connected after the tabs are added and the first one chosen, because adding the first tab
  // already emits currentChanged.
  connect(MapPage, &QTabBar::currentChanged, this, [this](int tab) { MapPageChange(tab); });
}

// Doc, Session and RowPainter must exist by now, since the pages are given them here. The order of
// the addTab calls is the order of the tabs.
void TMain::BuildPages() {
  // Each page a widget of its own; SourceTab is the Map page.
  SourceTab = new SourcePage(*Doc, RowPainter.get(), Selection, MainPage);
  MainPage->addTab(SourceTab, QStringLiteral("Map"));
  BuildRoutePage();
  MainPage->addTab(RouteSheet, QStringLiteral("Route"));
  // The sorting goes through the window's own Nearby list. NearbyItemsList is looked up when a
  // search calls the function, not while the page is being built.
  SearchSheet = new SearchPage(
      *Doc, RowPainter.get(),
      [this](std::vector<int>& hits) { return NearbyItemsList->SortAsListed(hits); }, MainPage);
  MainPage->addTab(SearchSheet, QStringLiteral("Search"));
  // The page shares Reacting, Refs and Selection with the window. The return type of the callback
  // is spelled out because a lambda would otherwise return a copy of the pixmap, not the
  // reference.
  EditSheet = new EditPage(
      *Session, *Doc, Refs, Selection, Reacting,
      [this](int kind) -> const QPixmap& { return KindPixmap(kind); }, MainPage);
  MainPage->addTab(EditSheet, QStringLiteral("Edit"));
  MainPage->setObjectName(QStringLiteral("MainPage"));
  Nearby = SourceTab->NearbyList();
  MainPage->setCurrentIndex(0);

  // The map is centred only when the spot lies outside the view, so choosing a visible place does
  // not make the map jump. The selection is made after any such move.
  connect(SourceTab, &SourcePage::LocationChosen, this, [this](int x, int y) {
    if (!ViewRect(View).Contains(x, y)) CenterOn(x, y);
    SelectAt(x, y);
  });
  connect(SourceTab, &SourcePage::Message, this,
          [this](const QString& text) { statusBar()->showMessage(text); });
  connect(SourceTab, &SourcePage::NearbyClicked, this, [this] { NearbyClick(Nearby); });
  connect(SourceTab, &SourcePage::NearbyOpened, this, [this] { NearbyDblClick(); });
  connect(SearchSheet, &SearchPage::ResultClicked, this,
          [this] { NearbyClick(SearchSheet->ResultList()); });
  connect(SearchSheet, &SearchPage::ResultOpened, this, [this] { ShowResultOnMap(); });
  connect(SearchSheet, &SearchPage::Searched, this, [this] { UpdateCount(); });
  connect(SearchSheet, &SearchPage::Message, this,
          [this](const QString& text) { statusBar()->showMessage(text); });
  connect(EditSheet, &EditPage::ItemStored, this, [this] { SelectItem(Refs.SelItem); });
  // The new item is selected first and then gets its row in the Nearby list.
  connect(EditSheet, &EditPage::ItemMade, this, [this](int made) {
    SelectItem(made);
    AddNearbyRow(made);
  });
  // The deleted item cannot be selected by its reference, so whatever lies at the cursor is looked
  // up instead.
  connect(EditSheet, &EditPage::ItemDeleted, this,
          [this] { SelectAt(Selection.CursorX, Selection.CursorY); });
  connect(EditSheet, &EditPage::Message, this,
          [this](const QString& text, int ms) { statusBar()->showMessage(text, ms); });
  // Loaded only now, so that a signal sent while loading finds its handler connected.
  EditSheet->EditorLoad();
  // What the map draws depends on the page (the route, the vertices of the edited item).
  connect(MainPage, &QTabWidget::currentChanged, this, [this] { MainPageChange(); });
}

// Gives the controls the names that screen readers speak. It has to run after BuildFrame, and a
// scroll area created later gets no names for its bars from here.
void TMain::NameControls() {
  const std::pair<QWidget*, const char*> names[] = {
      {ZoomInBtn, "Zoom In"},
      {ZoomOutBtn, "Zoom Out"},
      {Canvas->MouseBox, "Map"},
      {Canvas->HScroll, "Map, west to east"},
      {Canvas->VScroll, "Map, north to south"},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(QString::fromLatin1(name));
  Canvas->MouseBox->setAccessibleDescription(
      QStringLiteral("Click to select, drag to move the map, Shift+drag to measure, right-click "
                     "for the map menu"));
  // What a list's own scroll bars are, they say by their list.
  for (QAbstractScrollArea* area : findChildren<QAbstractScrollArea*>()) {
    // The search goes through all levels of children. An area without a name is passed over, since
    // its bars would be called just ", across"; one named "Results" gives "Results, across" and
    // "Results, up and down".
    const QString name = area->accessibleName();
    if (name.isEmpty()) continue;
    area->horizontalScrollBar()->setAccessibleName(name + QStringLiteral(", across"));
    area->verticalScrollBar()->setAccessibleName(name + QStringLiteral(", up and down"));
  }
}
