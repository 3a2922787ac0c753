// The Route page on the real window: its controls, routes on small fixtures (the tie rules, a
// start portal, a destination with one coordinate 0, an end that cannot be reached, the same
// start and end, a deleted start or end), the route drawn on the Route page only, the route
// from the cursor, and the double click on a leg.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "mapview/Colors.h"
#include "mapview/RouteDrawing.h"
#include "navigation/ItemListModel.h"
#include "navigation/PlaceNames.h"
#include "navigation/RouteWorker.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

// Items of the route fixtures lie around 60E 60S, far from the sample's own portal (Gate at
// 10E 5S, to 30W 20N), which can then never shorten a route.
constexpr int Ox = 6000;
constexpr int Oy = 6000;

struct Place {
  const char* Name;
  int Kind;
  int X, Y;    // relative to Ox, Oy
  int Dx, Dy;  // absolute destination (0,0: none)
};

// Appends the places to the world and lists them in the route boxes. Returns their refs.
QList<int> AddPlaces(TMain& w, std::initializer_list<Place> places) {
  QList<int> refs;
  for (const Place& p : places) {
    auto n = std::make_unique<Node>();
    n->Id = 7000 + w.world().Items.Count();  // an Id of its own, as every record has
    n->Name = QString::fromLatin1(p.Name);
    n->Kind = static_cast<uint8_t>(p.Kind);
    n->SrcX = Ox + p.X;
    n->SrcY = Oy + p.Y;
    n->DestX = p.Dx;
    n->DestY = p.Dy;
    refs << AddWorldItem(w, std::move(n));
  }
  w.TownBtnClick(w.All1, Qt::NoModifier);  // every world kind listed, so in the route boxes
  return refs;
}

// Picks ref among a route box's choices, as the user does.
void Choose(QComboBox* box, int ref) {
  const int i = box->findData(ref);
  QVERIFY2(i >= 0, "no such choice");
  QVERIFY(PickChoice(box, i));
}

QString Leg(TMain& w, int ref, int length) {
  return Label(w, ref) + " " + FormatCoord(length) + "km";
}

// Holds every plan on the worker until released (or the holder goes), so that a test can do
// something while a plan is under way.
class HeldPlans {
 public:
  explicit HeldPlans(TMain& w) : W(w) {
    RouteOf(w).Worker().BeforeSearch = [this] { Gate.acquire(); };
  }
  ~HeldPlans() {
    RouteOf(W).Worker().BeforeSearch = nullptr;
    Release();
  }
  void Release() { Gate.release(1000); }

 private:
  TMain& W;
  QSemaphore Gate;
};

// The boxes' choices as the window makes them, many rows of the world's items, through a
// model that counts how often a row's text is asked for.
class CountingChoices : public ItemListModel {
 public:
  static constexpr int Rows = 200000;
  explicit CountingChoices(TMain& w) : ItemListModel(*w.Doc) {
    std::vector<ItemId> ids;
    for (int i = 0; i < Rows; ++i) ids.push_back(w.Doc->IdOf(i % w.world().Items.Count()));
    SetIds(std::move(ids));
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role == Qt::DisplayRole || role == Qt::EditRole) ++Asked;
    return ItemListModel::data(index, role);
  }
  mutable int Asked = 0;
};

bool HasColour(const QImage& img, QRect area, int colour) {
  area = area.intersected(img.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (At(img, x, y) == Rgb(colour)) return true;
  return false;
}

}  // namespace

class RoutePageTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAtTheirPlaces();
  void routes_data();
  void routes();
  void routeBoxesShowTheEndsFindUses_data();
  void routeBoxesShowTheEndsFindUses();
  void deletedStartOrEndIsMissing_data();
  void deletedStartOrEndIsMissing();
  void routeDrawnOnTheRoutePageOnly();
  void routeFromTheCursor();
  void doubleClickOnALeg();
  void routeBoxesOfferEveryPlaceByName_data();
  void routeBoxesOfferEveryPlaceByName();
  void offersFollowTheWorldBeforeTheNamesAreTaken();
  void aSecondFindShowsOnlyTheNewestPlan();
  void aPlanOfAChangedWorldIsNotShown_data();
  void aPlanOfAChangedWorldIsNotShown();
  void routeBoxesNeverMeasureEveryChoice();
};

// The drop-down lists the places in view; typing offers every place of the world whose name holds
// what was typed, and picking an offer (or typing the whole name) sets that end.
void RoutePageTest::routeBoxesOfferEveryPlaceByName_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("how");  // 0 a click on the offer, 1 Down and Return, 2 Return alone
  QTest::newRow("part of the name, the offer clicked") << "ET" << 0;
  QTest::newRow("part of the name, Down and Return") << "eta" << 1;
  QTest::newRow("the whole name, Return") << "Beta" << 2;
}

void RoutePageTest::routeBoxesOfferEveryPlaceByName() {
  QFETCH(QString, typed);
  QFETCH(int, how);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.MapPage->setCurrentIndex(3);  // the Town tab around Alpha: beta lies far out of view
  w.CenterOn(0, 0);
  w.MainPage->setCurrentWidget(&RouteOf(w));
  QCoreApplication::processEvents();
  const QList<int> choices = ChoiceRefs(EndPOf(w));
  QVERIFY(!choices.contains(int(RefBeta)));
  QLineEdit* line = EndPOf(w)->lineEdit();
  QTest::mouseClick(line, Qt::LeftButton);
  QTest::keyClicks(line, typed);
  auto* offers = EndPOf(w)->findChild<QCompleter*>();
  QVERIFY(offers);
  QAbstractItemView* popup = offers->popup();
  QTRY_VERIFY(popup->isVisible());
  QCOMPARE(popup->model()->rowCount(), 1);
  const QModelIndex offer = popup->model()->index(0, 0);
  QCOMPARE(offer.data().toString(), Label(w, RefBeta));
  if (how == 0) {
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                      popup->visualRect(offer).center());
  } else {
    // The keys go where the player's go while the offers show: to their list.
    QCOMPARE(QApplication::activePopupWidget(), popup);
    if (how == 1) QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
  }
  QVERIFY(!popup->isVisible());
  QCOMPARE(w.Refs.RouteEnd, int(RefBeta));
  QCOMPARE(EndPOf(w)->currentText(), Label(w, RefBeta));
  QCOMPARE(ChoiceRefs(EndPOf(w)), choices);  // the drop-down still lists the places in view
}

void RoutePageTest::controlsAtTheirPlaces() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(&RouteOf(w));
  QCoreApplication::processEvents();
  auto* panel = w.findChild<QWidget*>("Panel5");
  QCOMPARE(panel->height(), 95);
  struct {
    const char* Name;
    QPoint At;
  } places[] = {{"Label3", {0, 4}},   {"Label4", {0, 24}}, {"Label5", {0, 48}},
                {"StartP", {31, 22}}, {"EndP", {31, 46}},  {"FindBtn", {32, 70}}};
  for (const auto& p : places) {
    auto* c = w.findChild<QWidget*>(p.Name);
    QVERIFY2(c && c->parentWidget() == panel, p.Name);
    QCOMPARE(c->pos(), p.At);
  }
  auto* label3 = w.findChild<QLabel*>("Label3");
  QCOMPARE(label3->text(), QString("Right-click on map to select start and end points"));
  QCOMPARE(label3->geometry().right(), panel->width() - 1);
  QCOMPARE(FindBtnOf(w)->text(), QString("Find Shortest Path"));
  QCOMPARE(FindBtnOf(w)->size(), QSize(121, 22));
  QVERIFY(!FindBtnOf(w)->icon().isNull());
  QCOMPARE(FindBtnOf(w)->statusTip(),
           QString("Determine shortest portal path from Start to End locations"));
  // The boxes reach the page's right edge; Total keeps its right edge 8 pixels inside it.
  QCOMPARE(StartPOf(w)->geometry().right(), panel->width() - 1);
  QCOMPARE(EndPOf(w)->geometry().right(), panel->width() - 1);
  QCOMPARE(TotalOf(w)->geometry().right(), panel->width() - 9);
  QCOMPARE(TotalOf(w)->y(), 75);
  QVERIFY(TotalOf(w)->alignment() & Qt::AlignRight);
  QVERIFY(RouteOf(w).TotalText().isEmpty());
  const int right = TotalOf(w)->geometry().right();
  w.BoxSplit->setSizes({w.BoxSplit->sizes()[0] + 30, w.BoxSplit->sizes()[1] - 30});
  QCoreApplication::processEvents();
  QCOMPARE(TotalOf(w)->geometry().right(), right + 30);
  QCOMPARE(StartPOf(w)->geometry().right(), panel->width() - 1);
  // The route from the cursor has its own button below.
  QVERIFY(FromCursorBtnOf(w)->mapTo(&RouteOf(w), QPoint(0, 0)).y() >= 95);
  QCOMPARE(w.findChild<QWidget*>("RzLabel2")->property("text").toString(), QString("Route "));
  QCOMPARE(RouteListOf(w)->itemDelegate(), NearbyOf(w)->itemDelegate());
}

void RoutePageTest::routes_data() {
  QTest::addColumn<int>("fixture");
  QTest::addColumn<int>("start");  // index into the fixture's places
  QTest::addColumn<int>("end");
  QTest::addColumn<QList<int>>("stops");    // places reached, in order
  QTest::addColumn<QList<int>>("lengths");  // of each leg
  QTest::addColumn<QString>("total");
  // Places are given relative to 60E 60S, destinations as they are. 0: town A, portal P one
  // unit east of it leading to 100E 60S, town B 3 units south of that.
  QTest::newRow("through a portal")
      << 0 << 0 << 2 << QList<int>{1, 2} << QList<int>{100, 300} << "4km";
  QTest::newRow("straight on foot")
      << 0 << 2 << 0 << QList<int>{0} << QList<int>{4011} << "40.11km";
  // 1: the start is a portal: the first leg starts at its destination.
  QTest::newRow("start portal") << 1 << 0 << 1 << QList<int>{1} << QList<int>{500} << "5km";
  // 2: a portal whose destination has x 0 (it leads to 0E 60S).
  QTest::newRow("destination with x 0")
      << 2 << 0 << 2 << QList<int>{1, 2} << QList<int>{100, 200} << "3km";
  // 3: two portals equally far lead to places equally far from the end: the earlier wins.
  QTest::newRow("of equal ways the earlier portal")
      << 3 << 0 << 3 << QList<int>{1, 3} << QList<int>{100, 100} << "2km";
  // 4: walking through a portal that lands where it stands is as long as walking past it.
  QTest::newRow("an equal offer keeps the walk")
      << 4 << 0 << 1 << QList<int>{1} << QList<int>{1000} << "10km";
  // 5: the end is a portal without a destination.
  QTest::newRow("unreachable end")
      << 5 << 0 << 1 << QList<int>{} << QList<int>{} << "End unreachable";
  QTest::newRow("start portal without destination")
      << 5 << 1 << 0 << QList<int>{} << QList<int>{} << "Start unusable";
  QTest::newRow("the same start and end") << 5 << 0 << 0 << QList<int>{} << QList<int>{} << "0km";
}

void RoutePageTest::routes() {
  QFETCH(int, fixture);
  QFETCH(int, start);
  QFETCH(int, end);
  QFETCH(QList<int>, stops);
  QFETCH(QList<int>, lengths);
  QFETCH(QString, total);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QList<int> refs;
  switch (fixture) {
    case 0:
      refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                           {"P", KindPortal, 100, 0, 10000, Oy},
                           {"B", KindTown, 4000, 300, 0, 0}});
      break;
    case 1:
      refs =
          AddPlaces(w, {{"S", KindPortal, 0, 0, Ox + 2000, Oy}, {"B", KindTown, 2300, 400, 0, 0}});
      break;
    case 2:
      refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                           {"P", KindPortal, 100, 0, 0, Oy},
                           {"B", KindTown, -Ox, 200, 0, 0}});
      break;
    case 3:
      refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                           {"upper", KindPortal, 0, -100, Ox + 3000, Oy - 100},
                           {"lower", KindPortal, 0, 100, Ox + 3000, Oy + 100},
                           {"B", KindTown, 3000, 0, 0, 0}});
      break;
    case 4:
      refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                           {"B", KindTown, 1000, 0, 0, 0},
                           {"P", KindPortal, 500, 0, Ox + 500, Oy}});
      break;
    case 5:
      refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0}, {"N", KindPortal, 100, 0, 0, 0}});
      break;
  }
  w.MainPage->setCurrentWidget(&RouteOf(w));
  // Something listed before: a search without a route must not leave it standing.
  RouteOf(w).RouteModelForTests().SetRows({ListRow{.Id = w.Doc->IdOf(RefAlpha)}});
  Choose(StartPOf(w), refs[start]);
  Choose(EndPOf(w), refs[end]);
  QCOMPARE(w.Refs.RouteStart, refs[start]);
  QCOMPARE(w.Refs.RouteEnd, refs[end]);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QStringList want;
  for (int i = 0; i < stops.size(); ++i) want << Leg(w, refs[stops[i]], lengths[i]);
  QCOMPARE(RouteOf(w).RouteRowTexts(), want);
  QList<int> wantRefs;
  for (int s : stops) wantRefs << refs[s];
  QCOMPARE(RouteOf(w).RouteRowRefs(), wantRefs);
  QCOMPARE(RouteOf(w).TotalText(), total);
  QCOMPARE(w.CountPanel->text(), QString("%1 items").arg(stops.size()));
  // A route's Total adds up its rows; a failure says why in its tool tip.
  QCOMPARE(RouteOf(w).TotalDetail().isEmpty(), total.endsWith("km"));
}

void RoutePageTest::routeBoxesShowTheEndsFindUses_data() {
  QTest::addColumn<bool>("start");  // the Start box; else the End box
  QTest::addColumn<int>("way");  // back to A: 0 picked again, 1 typed and Return, 2 typed and left
  for (const bool start : {true, false}) {
    const char* box = start ? "Start" : "End";
    QTest::addRow("%s: the same entry picked again", box) << start << 0;
    QTest::addRow("%s: its text and Return", box) << start << 1;
    QTest::addRow("%s: its text and leaving the box", box) << start << 2;
  }
}

// A is picked in the drop-down, then the map menu makes B the end, then A is chosen again: the
// box shows A, and Find plans from (or to) A.
void RoutePageTest::routeBoxesShowTheEndsFindUses() {
  QFETCH(bool, start);
  QFETCH(int, way);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                                        {"B", KindTown, 2000, 0, 0, 0},
                                        {"Goal", KindTown, 0, 3000, 0, 0}});
  const int a = refs[0];
  const int b = refs[1];
  ActivateWindow(w);
  w.MainPage->setCurrentWidget(&RouteOf(w));
  QComboBox* box = start ? StartPOf(w) : EndPOf(w);
  const int& end = start ? w.Refs.RouteStart : w.Refs.RouteEnd;
  Choose(box, a);
  QCOMPARE(end, a);
  w.MouseX = Ox + 2000;
  w.MouseY = Oy;
  w.MapMenuPopup();
  const QString entry = QString("Set %1 as %2").arg(Label(w, b), start ? "Start" : "End");
  QAction* setB = nullptr;
  for (QAction* e : w.MapMenu->actions())
    if (e->text() == entry) setB = e;
  QVERIFY2(setB, qPrintable(entry));
  setB->trigger();
  QCOMPARE(end, b);
  QCOMPARE(box->currentText(), Label(w, b));
  if (way == 0) {
    Choose(box, a);
  } else {
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box, Label(w, a));
    QTest::keyClick(box, way == 1 ? Qt::Key_Return : Qt::Key_Tab);
    if (way == 2) QVERIFY(!box->hasFocus());
  }
  QCOMPARE(end, a);
  QCOMPARE(box->currentText(), Label(w, a));
  Choose(start ? EndPOf(w) : StartPOf(w), refs[2]);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{Leg(w, start ? refs[2] : a, 3000)});
}

void RoutePageTest::deletedStartOrEndIsMissing_data() {
  QTest::addColumn<bool>("deleteStart");
  QTest::addColumn<bool>("deleteEnd");
  QTest::addColumn<QString>("total");
  QTest::newRow("start deleted") << true << false << "Start missing";
  QTest::newRow("end deleted") << false << true << "End missing";
  QTest::newRow("both deleted") << true << true << "Start, End missing";
}

void RoutePageTest::deletedStartOrEndIsMissing() {
  QFETCH(bool, deleteStart);
  QFETCH(bool, deleteEnd);
  QFETCH(QString, total);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                                        {"B", KindTown, 300, 400, 0, 0},
                                        {"C", KindTown, 900, 0, 0, 0}});
  w.MainPage->setCurrentWidget(&RouteOf(w));
  Choose(StartPOf(w), refs[1]);
  Choose(EndPOf(w), refs[2]);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowCount(), 1);
  // Items are deleted as the editor deletes them: inside ChangeItems, which renews or clears
  // every reference. Deleting A (before both) shifts them; deleting B or C clears them.
  w.ChangeItems([&] {
    if (deleteEnd) TakeWorldItem(w, refs[2]);
    if (deleteStart) TakeWorldItem(w, refs[1]);
    TakeWorldItem(w, refs[0]);
  });
  QCOMPARE(w.Refs.RouteStart, deleteStart ? -1 : refs[1] - 1);
  QCOMPARE(w.Refs.RouteEnd, deleteEnd ? -1 : refs[2] - 1 - (deleteStart ? 1 : 0));
  // The boxes show the ends Find uses: nothing for one that is gone.
  QCOMPARE(StartPOf(w)->currentText(), deleteStart ? QString() : Label(w, w.Refs.RouteStart));
  QCOMPARE(EndPOf(w)->currentText(), deleteEnd ? QString() : Label(w, w.Refs.RouteEnd));
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).TotalText(), total);
  QCOMPARE(RouteOf(w).RouteRowCount(), 0);
  QVERIFY(!RouteOf(w).TotalDetail().isEmpty());
  // Nothing was chosen at all: the same.
  w.Refs.RouteStart = w.Refs.RouteEnd = -1;
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).TotalText(), QString("Start, End missing"));
}

// The route's legs are drawn in aqua while the Route page shows, and not on the other pages.
void RoutePageTest::routeDrawnOnTheRoutePageOnly() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                                        {"P", KindPortal, 100, 0, Ox + 600, Oy + 100},
                                        {"B", KindTown, 600, 500, 0, 0}});
  w.MainPage->setCurrentWidget(&RouteOf(w));
  Choose(StartPOf(w), refs[0]);
  Choose(EndPOf(w), refs[2]);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowRefs(), (QList<int>{refs[1], refs[2]}));
  w.MapPage->setCurrentIndex(1);  // level 5: 5 hundredths a pixel
  w.CenterOn(Ox + 600, Oy + 300);
  // The leg from P's destination (61S,66E) to B (65S,66E) runs straight down: probe its middle.
  const QPoint mid = ViewPixelOf(w, Ox + 600, Oy + 300);
  const QRect probe(mid - QPoint(1, 3), QSize(3, 7));
  QVERIFY(HasColour(GrabMap(w), probe, ColorAqua));
  // P's own jump is a dashed white arc; no route without the Route page.
  const std::vector<RouteStep>& steps = w.Canvas->Route();
  const auto jump = std::find_if(steps.begin(), steps.end(),
                                 [](const RouteStep& s) { return s.By == RouteStep::Way::Portal; });
  QVERIFY(jump != steps.end());
  const QPolygon arc = RouteStepPath(w.View, *jump);
  const QImage shown = GrabMap(w);
  int white = 0;
  for (int i = 2; i + 2 < arc.size(); ++i)
    white += HasColour(shown, QRect(arc[i] - QPoint(1, 1), QSize(3, 3)), ColorWhite) ? 1 : 0;
  QVERIFY(white >= 3);
  w.MainPage->setCurrentWidget(w.SourceTab);
  QVERIFY(!HasColour(GrabMap(w), probe, ColorAqua));
  w.MainPage->setCurrentWidget(w.SearchSheet);
  QVERIFY(!HasColour(GrabMap(w), probe, ColorAqua));
  w.MainPage->setCurrentWidget(&RouteOf(w));
  QVERIFY(HasColour(GrabMap(w), probe, ColorAqua));
}

void RoutePageTest::routeFromTheCursor() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs =
      AddPlaces(w, {{"P", KindPortal, 300, 400, Ox + 3000, Oy}, {"B", KindTown, 3000, 1200, 0, 0}});
  w.MainPage->setCurrentWidget(&RouteOf(w));
  Choose(EndPOf(w), refs[1]);
  w.SelectAt(Ox, Oy);  // where the player stands
  QVERIFY(ClickForRoute(w, FromCursorBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowTexts(),
           (QStringList{"Start at cursor (60S,60E)", Leg(w, refs[0], 500), Leg(w, refs[1], 1200)}));
  QCOMPARE(RouteOf(w).RouteRowRefs(), (QList<int>{-1, refs[0], refs[1]}));
  QCOMPARE(RouteOf(w).TotalText(), QString("17km"));
  // The first row is painted with its text, beside the cursor mark.
  RouteListOf(w)->repaint();
  QCoreApplication::processEvents();
  const QImage list = RouteListOf(w)->viewport()->grab().toImage();
  const QRect text = RouteListOf(w)->RowRect(0).adjusted(18, 0, 0, 0);
  int dark = 0;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x < text.left() + 60; ++x)
      if (qGray(list.pixel(x, y)) < 100) ++dark;
  QVERIFY(dark > 20);
  // A click on it selects nothing; the legs still select their items.
  w.Refs.SelItem = -1;
  RouteListOf(w)->setCurrentRow(0);
  w.NearbyClick(RouteListOf(w));
  QCOMPARE(w.Refs.SelItem, -1);
  // Without an end there is nothing to walk to.
  w.Refs.RouteEnd = -1;
  QVERIFY(ClickForRoute(w, FromCursorBtnOf(w)));
  QCOMPARE(RouteOf(w).TotalText(), QString("End missing"));
  QCOMPARE(RouteOf(w).RouteRowCount(), 0);
}

void RoutePageTest::doubleClickOnALeg() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs =
      AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0}, {"B", KindTown, 2000, 0, 0, 0}});
  w.MainPage->setCurrentWidget(&RouteOf(w));
  Choose(StartPOf(w), refs[0]);
  Choose(EndPOf(w), refs[1]);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  w.MapPage->setCurrentIndex(1);
  w.CenterOn(0, 0);
  QWidget* vp = RouteListOf(w)->viewport();
  const QPoint at = RouteListOf(w)->RowRect(0).center();
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w.Refs.SelItem, refs[1]);
  QMouseEvent dc(QEvent::MouseButtonDblClick, QPointF(at), vp->mapToGlobal(QPointF(at)),
                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &dc);
  const QPoint b = ViewPixelOf(w, Ox + 2000, Oy);
  QVERIFY(qAbs(b.x() - w.View.BoxWidth / 2) <= 1 && qAbs(b.y() - w.View.BoxHeight / 2) <= 1);
  QCOMPARE(w.MainPage->currentWidget(), &RouteOf(w));
  QCOMPARE(w.SourceTab->ChosenItem(), refs[1]);
}

// The names the boxes offer are taken while the window waits for the player; a keystroke
// before that finds the places as they are (a place renamed meanwhile by its new name), and
// after a reload, when the names taken before name no items, it finds nothing until they are
// taken again, and then what was typed is offered without another key.
void RoutePageTest::offersFollowTheWorldBeforeTheNamesAreTaken() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.MainPage->setCurrentWidget(&RouteOf(w));
  auto* names = w.findChild<PlaceNames*>();
  QVERIFY(names);
  QSignalSpy built(names, &PlaceNames::Built);
  QLineEdit* line = EndPOf(w)->lineEdit();
  QTest::mouseClick(line, Qt::LeftButton);  // the keyboard comes in: the names are taken
  QVERIFY(built.wait(10000));
  QAbstractItemView* popup = EndPOf(w)->findChild<QCompleter*>()->popup();
  // Beta renamed by a change the window did not make itself.
  const Node* beta = w.world().Items.Get(RefBeta);
  w.Doc->Change({.Items = {beta}},
                [&](WorldDocument::Edit& e) { e.Own(beta).Name = QStringLiteral("Gammon"); });
  QTest::keyClicks(line, "gammo");
  QVERIFY(!names->Ready());  // found from the names taken before, and Beta as it is now
  QVERIFY(popup->isVisible());
  QCOMPARE(popup->model()->rowCount(), 1);
  QCOMPARE(popup->model()->index(0, 0).data().toString(), Label(w, RefBeta));
  QTest::keyClick(popup, Qt::Key_Escape);
  line->clear();
  // A reload: nothing at once, then the offers of what was typed.
  w.ChangeItems([&] { w.Doc->Load(false); });
  built.clear();
  QTest::keyClicks(line, "alph");
  QVERIFY(!popup->isVisible());
  QVERIFY(built.wait(10000));
  QVERIFY(popup->isVisible());
  QCOMPARE(popup->model()->index(0, 0).data().toString(), Label(w, RefAlpha));
}

// A second Find while the first is still being planned: only the second's route is shown.
void RoutePageTest::aSecondFindShowsOnlyTheNewestPlan() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                                        {"P", KindPortal, 100, 0, Ox + 2900, Oy},
                                        {"B", KindTown, 3000, 0, 0, 0},
                                        {"C", KindTown, 0, 2000, 0, 0}});
  w.MainPage->setCurrentWidget(&RouteOf(w));
  HeldPlans held(w);
  Choose(StartPOf(w), refs[0]);
  Choose(EndPOf(w), refs[2]);
  QSignalSpy shown(&RouteOf(w), &RoutePage::RouteShown);
  QTest::mouseClick(FindBtnOf(w), Qt::LeftButton);
  QCOMPARE(RouteOf(w).TotalText(), QString("Planning..."));
  Choose(EndPOf(w), refs[3]);
  QTest::mouseClick(FindBtnOf(w), Qt::LeftButton);
  QVERIFY(shown.isEmpty());
  held.Release();
  QVERIFY(shown.wait(30000));
  QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{Leg(w, refs[3], 2000)});
  QCOMPARE(RouteOf(w).TotalText(), QString("20km"));
  // The first plan was searched before the second on the worker's one thread: had it been
  // handed over, it would have been shown before.
  QCoreApplication::processEvents();
  QCOMPARE(shown.count(), 1);
  QVERIFY(!RouteOf(w).Worker().Busy());
}

void RoutePageTest::aPlanOfAChangedWorldIsNotShown_data() {
  QTest::addColumn<bool>("editor");  // deleted on the Edit page; else by the document alone
  QTest::newRow("the portal deleted on the Edit page") << true;
  QTest::newRow("the portal taken out by a change the window did not make") << false;
}

// The route from A to B goes through the portal P; P goes while the plan is under way. The
// route shown is the walk, planned on the world as it is: never one through P.
void RoutePageTest::aPlanOfAChangedWorldIsNotShown() {
  QFETCH(bool, editor);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QList<int> refs = AddPlaces(w, {{"A", KindTown, 0, 0, 0, 0},
                                        {"B", KindTown, 3000, 0, 0, 0},
                                        {"P", KindPortal, 100, 0, Ox + 2900, Oy}});
  w.MainPage->setCurrentWidget(&RouteOf(w));
  Choose(StartPOf(w), refs[0]);
  Choose(EndPOf(w), refs[1]);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).RouteRowRefs(), (QList<int>{refs[2], refs[1]}));
  HeldPlans held(w);
  QSignalSpy shown(&RouteOf(w), &RoutePage::RouteShown);
  QTest::mouseClick(FindBtnOf(w), Qt::LeftButton);
  QCOMPARE(RouteOf(w).TotalText(), QString("Planning..."));
  if (editor) {
    w.SelectItem(refs[2]);
    ShowPage(w, w.EditSheet);
    m.Dialogs->QueueYesNo(true);
    QTest::mouseClick(ExplorerButton1Of(w), Qt::LeftButton);
    ShowPage(w, &RouteOf(w));
  } else {
    TakeWorldItem(w, refs[2]);
  }
  QCOMPARE(RefNamed(w, "P"), -1);
  held.Release();
  QVERIFY(shown.wait(30000));
  QCOMPARE(RouteOf(w).RouteRowTexts(), QStringList{Leg(w, refs[1], 3000)});
  QCOMPARE(RouteOf(w).RouteRowRefs(), QList<int>{refs[1]});
  QCOMPARE(RouteOf(w).TotalText(), QString("30km"));
  QCOMPARE(shown.count(), 1);
}

// The boxes' choices are every item listed, which in the largest worlds are a million: a
// change of the window's font (as at the end of the program), a choice's text typed out whole
// and taken with Return, and another typed before the drop-down opens read the texts of a few
// rows only, never of each.
void RoutePageTest::routeBoxesNeverMeasureEveryChoice() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.MainPage->setCurrentWidget(&RouteOf(w));
  CountingChoices choices(w);
  for (QComboBox* box : {StartPOf(w), EndPOf(w)}) box->setModel(&choices);
  QCoreApplication::processEvents();
  choices.Asked = 0;
  QFont larger = w.font();
  larger.setPointSize(larger.pointSize() + 3);
  w.setFont(larger);
  QCoreApplication::processEvents();
  QVERIFY2(choices.Asked <= 100, qPrintable(QString::number(choices.Asked)));
  // A choice's text typed out whole, and Return: the box takes that place.
  choices.Asked = 0;
  QTest::mouseClick(EndPOf(w)->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(EndPOf(w)->lineEdit(), Label(w, RefBeta));
  QTest::keyClick(EndPOf(w)->lineEdit(), Qt::Key_Return);
  QCOMPARE(w.Refs.RouteEnd, RefBeta);
  QVERIFY2(choices.Asked <= 100, qPrintable(QString::number(choices.Asked)));
  // Another typed, and the drop-down opened: the keyboard leaves the line for the list.
  choices.Asked = 0;
  EndPOf(w)->lineEdit()->selectAll();
  QTest::keyClicks(EndPOf(w)->lineEdit(), Label(w, RefAlpha));
  QTest::keyClick(EndPOf(w), Qt::Key_Down, Qt::AltModifier);
  QVERIFY(EndPOf(w)->view()->isVisible());
  QCoreApplication::processEvents();
  QVERIFY2(choices.Asked <= 100, qPrintable(QString::number(choices.Asked)));
  EndPOf(w)->hidePopup();
  for (QComboBox* box : {StartPOf(w), EndPOf(w)}) box->setModel(&RouteOf(w).Choices());
}

REGISTER_TEST(RoutePageTest);
#include "RoutePageTest.moc"
