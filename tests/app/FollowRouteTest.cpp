// A route that follows the player: with "Follow clipboard /loc" on and a route end chosen,
// every "/loc" readout the player copies moves the cursor and plans the rest of the way from
// there, keeping the list's selected leg at its height; the window's own copies are no
// readouts.
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "navigation/RouteWorker.h"
#include "widgets/ItemListView.h"
#include "world/Coords.h"

namespace {

// A chain of 24 portals along 70S, each 4 units east of the one before and leading 3 units on,
// from 20W to 72E, then the town Ford (its name holds something that reads as a readout). The
// way along them is a walk of one unit to each portal and one to Ford.
constexpr int ChainY = 7000;
constexpr int ChainX0 = -2000;
constexpr int Portals = 24;

int PortalX(int i) { return ChainX0 + 400 * i; }  // i from 0

QByteArray ChainRecords() {
  QByteArray records;
  for (int i = 0; i < Portals; ++i)
    records += "!+0,Step " + QByteArray::number(i + 1) + ",Portal," + FormatLat(ChainY).toLatin1() +
               "," + FormatLong(PortalX(i)).toLatin1() + "," + FormatLat(ChainY).toLatin1() + "," +
               FormatLong(PortalX(i) + 300).toLatin1() + ",\r\n";
  records += "!+0,Ford (7f7f0001),Town," + FormatLat(ChainY).toLatin1() + "," +
             FormatLong(PortalX(Portals)).toLatin1() + ",0S,0E,\r\n";
  return records;
}

QString Readout(int x, int y) {
  return QStringLiteral("Your location is: (%1, x: 0.0, y: 0.0)").arg(LocationCodeFor(x, y));
}

void PasteFromTheGame(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  QCoreApplication::processEvents();
}

// The same, then the wait for the rest of the way, which the window plans from there.
bool PasteAndPlan(TMain& w, const QString& text) {
  RouteWait planned(w);
  PasteFromTheGame(text);
  return planned.Shown();
}

struct Followed {
  SampleFolder Folder;
  OpenedMain M;
  TMain& W() { return *M.Main; }
};

// The window on the chain, following the clipboard, with Ford chosen as the end.
std::unique_ptr<Followed> OpenFollowing() {
  auto f = std::make_unique<Followed>();
  WriteInFolder(f->Folder, "User.dat", ReadInFolder(f->Folder, "User.dat") + ChainRecords());
  f->M = OpenMain(f->Folder);
  TMain& w = f->W();
  if (!ClickMainMenuEntry(w, w.Options1, w.FollowClipboard1)) qWarning("no Options entry");
  ShowPage(w, &RouteOf(w));
  if (!PickChoice(EndPOf(w), EndPOf(w)->findData(RefNamed(w, "Ford (7f7f0001)"))))
    qWarning("Ford is no choice");
  return f;
}

QStringList ChainRows(TMain& w, int from, int x, int y) {
  QStringList rows{QStringLiteral("Start at cursor (%1,%2)").arg(FormatLat(y), FormatLong(x))};
  for (int i = from; i < Portals; ++i)
    rows << Label(w, RefNamed(w, QStringLiteral("Step %1").arg(i + 1))) + " 1km";
  rows << Label(w, RefNamed(w, "Ford (7f7f0001)")) + " 1km";
  return rows;
}

}  // namespace

class FollowRouteTest : public QObject {
  Q_OBJECT

 private slots:
  void followedAfterTwoClipboardChanges();
  void noFollowWithoutAnEndOrTheOption();
  void ownCopiesAreNotFollowed_data();
  void ownCopiesAreNotFollowed();
};

void FollowRouteTest::followedAfterTwoClipboardChanges() {
  auto f = OpenFollowing();
  TMain& w = f->W();
  QVERIFY(w.FollowClipboard);
  // Where the player stands, a unit before the first portal.
  QVERIFY(PasteAndPlan(w, Readout(PortalX(0) - 100, ChainY)));
  QCOMPARE(w.Selection.CursorX, PortalX(0) - 100);
  QCOMPARE(w.Selection.CursorY, ChainY);
  QCOMPARE(RouteOf(w).RouteRowTexts(), ChainRows(w, 0, PortalX(0) - 100, ChainY));
  QCOMPARE(RouteOf(w).TotalText(), QString("25km"));
  // The player picks a leg far down the list: End, then up five rows (Step 20).
  QWidget* vp = RouteListOf(w)->viewport();
  QTest::mouseClick(vp, Qt::LeftButton, Qt::NoModifier, RouteListOf(w)->RowRect(1).center());
  QTest::keyClick(RouteListOf(w), Qt::Key_End);
  for (int i = 0; i < 5; ++i) QTest::keyClick(RouteListOf(w), Qt::Key_Up);
  const int step20 = RefNamed(w, "Step 20");
  QCOMPARE(RouteListOf(w)->RefAt(RouteListOf(w)->currentRow()), step20);
  const int height = RouteListOf(w)->currentRow() - RouteListOf(w)->verticalScrollBar()->value();
  QVERIFY(RouteListOf(w)->verticalScrollBar()->value() > 3);
  // Through three portals: the rest of the way from the third one's destination, at once.
  QVERIFY(PasteAndPlan(w, Readout(PortalX(2) + 300, ChainY)));
  QCOMPARE(w.Selection.CursorX, PortalX(2) + 300);
  QCOMPARE(RouteOf(w).RouteRowTexts(), ChainRows(w, 3, PortalX(2) + 300, ChainY));
  QCOMPARE(RouteOf(w).TotalText(), QString("22km"));
  QCOMPARE(RouteListOf(w)->RefAt(RouteListOf(w)->currentRow()), step20);
  QCOMPARE(RouteListOf(w)->currentRow() - RouteListOf(w)->verticalScrollBar()->value(), height);
  // And once more, past the leg that was selected: the list starts at the top again.
  QVERIFY(PasteAndPlan(w, Readout(PortalX(21) + 300, ChainY)));
  QCOMPARE(RouteOf(w).RouteRowTexts(), ChainRows(w, 22, PortalX(21) + 300, ChainY));
  QCOMPARE(RouteOf(w).TotalText(), QString("3km"));
  QCOMPARE(RouteListOf(w)->currentRow(), -1);
  QCOMPARE(RouteListOf(w)->verticalScrollBar()->value(), 0);
}

void FollowRouteTest::noFollowWithoutAnEndOrTheOption() {
  auto f = OpenFollowing();
  TMain& w = f->W();
  QVERIFY(ClickForRoute(w, FromCursorBtnOf(w)));
  const QStringList before = RouteOf(w).RouteRowTexts();
  const QString total = RouteOf(w).TotalText();
  // Following off: nothing moves, nothing is planned (Total would say "Planning...").
  QVERIFY(ClickMainMenuEntry(w, w.Options1, w.FollowClipboard1));
  PasteFromTheGame(Readout(PortalX(5), ChainY));
  QCOMPARE(w.Selection.CursorX, 0);
  QCOMPARE(RouteOf(w).RouteRowTexts(), before);
  QCOMPARE(RouteOf(w).TotalText(), total);
  // Following on without an end: the cursor moves, the route stays as it was.
  QVERIFY(ClickMainMenuEntry(w, w.Options1, w.FollowClipboard1));
  EndPOf(w)->setFocus();
  EndPOf(w)->lineEdit()->selectAll();
  QTest::keyClick(EndPOf(w)->lineEdit(), Qt::Key_Delete);
  QTest::keyClick(EndPOf(w), Qt::Key_Return);
  QCOMPARE(w.Refs.RouteEnd, -1);
  PasteFromTheGame(Readout(PortalX(6), ChainY));
  QCOMPARE(w.Selection.CursorX, PortalX(6));
  QCOMPARE(RouteOf(w).RouteRowTexts(), before);
  QCOMPARE(RouteOf(w).TotalText(), total);
}

void FollowRouteTest::ownCopiesAreNotFollowed_data() {
  QTest::addColumn<bool>("route");  // Copy Route; else Copy Location
  QTest::newRow("Copy Route") << true;
  QTest::newRow("Copy Location") << false;
}

// Ford's name holds "(7f7f0001)", which reads as a readout: the copied route must not move the
// cursor there. Nor may the copied location.
void FollowRouteTest::ownCopiesAreNotFollowed() {
  QFETCH(bool, route);
  auto f = OpenFollowing();
  TMain& w = f->W();
  QVERIFY(PasteAndPlan(w, Readout(PortalX(0) - 100, ChainY)));
  const QStringList rows = RouteOf(w).RouteRowTexts();
  QCOMPARE(rows.size(), Portals + 2);
  if (route) {
    RouteListOf(w)->setFocus();
    QTest::keyClick(RouteListOf(w), Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text().contains("(7f7f0001)"));
  } else {
    RightClickMap(w, QPoint(20, 20));
    QVERIFY(ClickMenuEntry(w.MapMenu, "Copy Location"));
    // The spot right-clicked, which is no readout either.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             FormatLat(w.MouseY) + ", " + FormatLong(w.MouseX));
  }
  QCoreApplication::processEvents();
  QCOMPARE(w.Selection.CursorX, PortalX(0) - 100);
  QCOMPARE(w.Selection.CursorY, ChainY);
  QCOMPARE(RouteOf(w).RouteRowTexts(), rows);
  QVERIFY(!RouteOf(w).Worker().Busy());  // nothing planned
  // What the player copies next in the game is followed again.
  PasteFromTheGame(Readout(PortalX(10) + 300, ChainY));
  QCOMPARE(w.Selection.CursorX, PortalX(10) + 300);
}

REGISTER_TEST(FollowRouteTest);
#include "FollowRouteTest.moc"
