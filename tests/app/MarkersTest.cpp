// The Markers menu on the real window: adding markers (Ctrl+M, the New Marker dialog), going
// to them, removing them all, and the references that must survive the removal.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "markers/TAddMarkD.h"
#include "widgets/ItemListView.h"
#include "world/Coords.h"

namespace {

// The sample without its one marker (Flag).
void WithoutMarkers(const SampleFolder& folder) {
  QByteArray user = ReadInFolder(folder, "User.dat");
  user.remove(user.indexOf("!9005"), user.indexOf("!9006") - user.indexOf("!9005"));
  WriteInFolder(folder, "User.dat", user);
}

// Two records in the form of Markers.dat, each ended by CRLF. Coordinates are hundredths with west
// and north negative, so Pin at 3S,3W lies at x -300, y 300 and Post at 1S,1W at x -100, y 100.
// The tests write this text before OpenMain, so that the window finds both markers at its start.
const QByteArray kMarkers = "!1,Pin,Marker,3S,3W,0S,0E,\r\n!2,Post,Marker,1S,1W,0S,0E,\r\n";

}  // namespace

class MarkersAppTest : public QObject {
  Q_OBJECT
 private slots:
  void markersMenu();
  void removeAllOnlyWithMarkers();
  void nearbyMarksOnlyTheSelection();
  void ctrlMAddsAMarkerAtTheCursor_data();
  void ctrlMAddsAMarkerAtTheCursor();
  void newMarkerDialog_data();
  void newMarkerDialog();
  void gotoLastMarker_data();
  void gotoLastMarker();
  void gotoMarkerSubmenu();
  void removeAllWithAMarkerSelected();
  void removeAllKeepsEveryOtherReference();
};

void MarkersAppTest::markersMenu() {
  SampleFolder folder;
  WithoutMarkers(folder);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QCOMPARE(w.Markers2->objectName(), QString("Markers2"));
  QStringList captions;
  for (QAction* a : w.Markers2->actions()) captions << (a->isSeparator() ? "-" : a->text());
  QCOMPARE(captions,
           (QStringList{"&New Marker", "&Add Marker Here", "-", "Goto last &marker", "Go&to Marker",
                        "Mana&ge Markers...", "-", "&Remove All Markers"}));
  QCOMPARE(w.AddMarker1->shortcut(), QKeySequence("Ctrl+A"));
  QCOMPARE(w.AddMarkerHere1->shortcut(), QKeySequence("Ctrl+M"));
  QCOMPARE(w.Gotolastmarker1->shortcut(), QKeySequence("Ctrl+G"));
  QVERIFY(!w.AddMarker1->icon().isNull());
  QCOMPARE(w.AddMarker1->statusTip(), QString("Add a new temporary marker to the map"));
  QCOMPARE(w.AddMarkerHere1->statusTip(), QString("Add a marker at the current cursor location"));
  QCOMPARE(w.Gotolastmarker1->statusTip(), QString("Center map on last marker location"));
  QCOMPARE(w.GotoMarker1->menuAction()->statusTip(), QString("Center map on a specific marker"));
  QCOMPARE(w.RemoveAllMarkers1->statusTip(),
           QString("Remove all temporary markers from the database"));
  w.Markers2Click();
  QVERIFY(!w.Gotolastmarker1->isEnabled());
  QVERIFY(!w.GotoMarker1->menuAction()->isEnabled());
}

// The Markers menu as the player opens it: Remove All Markers only while there is a marker.
void MarkersAppTest::removeAllOnlyWithMarkers() {
  SampleFolder folder;
  WithoutMarkers(folder);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  auto opened = [&w] {
    QMenuBar* bar = w.menuBar();
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(w.Markers2->menuAction()).center());
    const bool open = QTest::qWaitFor([&w] { return w.Markers2->isVisible(); }, 2000);
    const bool enabled = w.RemoveAllMarkers1->isEnabled();
    w.Markers2->close();
    return open && enabled;
  };
  QVERIFY(!opened());
  m.Dialogs->QueueText(QStringLiteral("Camp"));
  NearbyOf(w)->setFocus();
  QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier);
  QVERIFY(RefNamed(w, "Camp") >= 0);
  QVERIFY(opened());
  QVERIFY(ClickMainMenuEntry(w, w.Markers2, w.RemoveAllMarkers1));
  QCOMPARE(RefNamed(w, "Camp"), -1);
  QVERIFY(!opened());
}

// After Ctrl+M with nothing selected, the keyboard back in the Nearby list (the name prompt
// took it) marks no row: the list shows the selection the Selected panel shows, which is none.
void MarkersAppTest::nearbyMarksOnlyTheSelection() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.SelectAt(-7500, 7500);  // nothing there
  QCOMPARE(w.Refs.SelItem, -1);
  QVERIFY(w.SourceTab->SelectedText().isEmpty());
  m.Dialogs->QueueText(QStringLiteral("Camp"));
  QTest::mouseClick(NearbyOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(5, NearbyOf(w)->viewport()->height() - 2));  // below the rows
  QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier);
  QVERIFY(RefNamed(w, "Camp") >= 0);
  // The prompt took the keyboard and gives it back.
  LatOf(w)->setFocus(Qt::OtherFocusReason);
  NearbyOf(w)->setFocus(Qt::ActiveWindowFocusReason);
  QVERIFY(w.SourceTab->SelectedText().isEmpty());
  QCOMPARE(NearbyOf(w)->currentIndex().row(), -1);
  QVERIFY(NearbyOf(w)->selectionModel()->selectedIndexes().isEmpty());
  // A row chosen is marked and shown in the panel.
  QTest::keyClick(NearbyOf(w), Qt::Key_Down);
  QVERIFY(NearbyOf(w)->currentRow() >= 0);
  QCOMPARE(w.Refs.SelItem, w.SourceTab->ChosenItem());
  QVERIFY(!w.SourceTab->SelectedText().isEmpty());
}

void MarkersAppTest::ctrlMAddsAMarkerAtTheCursor_data() {
  QTest::addColumn<bool>("answered");
  QTest::addColumn<QString>("name");
  QTest::newRow("named Camp") << true << "Camp";
  // Cancel leaves the name at the default the prompt offers, so the marker is added all the same.
  QTest::newRow("Cancel still adds it, as Marker") << false << "Marker";
}

void MarkersAppTest::ctrlMAddsAMarkerAtTheCursor() {
  QFETCH(bool, answered);
  QFETCH(QString, name);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(4560, -1230);  // 12.3N, 45.6E
  m.Dialogs->QueueText(answered ? std::optional<QString>(name) : std::nullopt);
  ActivateWindow(w);
  NearbyOf(w)->setFocus();
  QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(m.Dialogs->Prompts, QStringList{"Add Marker|Name of marker:|Marker"});
  const QString row = name + " (12.3N,45.6E)";
  QVERIFY(w.SourceTab->NearbyTexts().contains(row));
  QCOMPARE(Label(w, RefNamed(w, name)), row);
  QCOMPARE(ReadInFolder(folder, "Markers.dat"),
           "!5007," + name.toLatin1() + ",Marker,12.3N,45.6E,0S,0E,\r\n");
  QCOMPARE(w.Session->LastMarker().X, 4560);
  w.Markers2Click();
  QVERIFY(w.Gotolastmarker1->isEnabled());
}

// New Marker as a player uses it: Ctrl+A, then the keyboard. The dialog opens on the cursor,
// with the keyboard in the name box; a location typed into it goes where the Map page's would.
void MarkersAppTest::newMarkerDialog_data() {
  QTest::addColumn<QString>("loc");    // typed into the Map page's Lat first, then Return
  QTest::addColumn<QString>("typed");  // typed into the dialog's Lat (empty: left as opened)
  QTest::addColumn<QString>("name");   // typed into the name box
  QTest::addColumn<bool>("ok");        // OK (Return), else Cancel
  QTest::addColumn<QString>("kept");   // the marker's name
  const QString readout = QStringLiteral("(a0a00024, x: 130.0, y: 10.0)");
  QTest::newRow("/loc, Return, Ctrl+A, a name, Return") << readout << ""
                                                        << "Hunt" << true << "Hunt";
  QTest::newRow("the readout typed into the dialog") << "" << readout << "Hunt" << true << "Hunt";
  QTest::newRow("an empty name is Marker") << readout << ""
                                           << "" << true << "Marker";
  QTest::newRow("Cancel adds nothing") << readout << ""
                                       << "Hunt" << false << "";
}

void MarkersAppTest::newMarkerDialog() {
  QFETCH(QString, loc);
  QFETCH(QString, typed);
  QFETCH(QString, name);
  QFETCH(bool, ok);
  QFETCH(QString, kept);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  const int items = w.world().Items.Count();
  if (!loc.isEmpty()) {
    QTest::mouseClick(LatOf(w), Qt::LeftButton);
    QTest::keyClick(LatOf(w), Qt::Key_A, Qt::ControlModifier);  // selects the box's text
    QTest::keyClicks(LatOf(w), loc);
    QTest::keyClick(LatOf(w), Qt::Key_Return);
  } else {
    NearbyOf(w)->setFocus();  // the keyboard in a list
  }
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<TAddMarkD*>(QApplication::activeModalWidget());
    if (!d) return;
    shown = true;
    QCOMPARE(d->focusWidget(), d->MarkerName);
    if (!typed.isEmpty()) {
      QTest::mouseClick(d->Lat, Qt::LeftButton);
      QTest::keyClick(d->Lat, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(d->Lat, typed);
      QTest::mouseClick(d->MarkerName, Qt::LeftButton);
    }
    QTest::keyClicks(d->MarkerName, name);
    if (ok)
      QTest::keyClick(d->MarkerName, Qt::Key_Return);
    else
      QTest::mouseClick(d->BitBtn2, Qt::LeftButton);
  });
  // With the keyboard in Lat after Return (or in a list), Ctrl+A is New Marker.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QVERIFY(shown);
  if (!ok) {
    QCOMPARE(w.world().Items.Count(), items);
    QVERIFY(!ExistsInFolder(folder, "Markers.dat"));
    return;
  }
  const CoordPair p = ParseLocation("(a0a00024, x: 130.0, y: 10.0)");
  QCOMPARE(w.Selection.CursorX, p.X);
  QCOMPARE(w.Selection.CursorY, p.Y);
  QCOMPARE(w.SourceTab->LatText(), FormatLat(p.Y));
  QCOMPARE(w.world().Items.Count(), items + 1);
  const Node* marker = w.world().Items.Get(items);
  QCOMPARE(marker->Name, kept);
  QCOMPARE(marker->SrcX, p.X);
  QCOMPARE(marker->SrcY, p.Y);
  QCOMPARE(int(marker->Kind), int(KindMarker));
  QVERIFY(ReadInFolder(folder, "Markers.dat")
              .contains("," + kept.toLatin1() + ",Marker," + FormatLat(p.Y).toLatin1() + "," +
                        FormatLong(p.X).toLatin1() + ","));
  QVERIFY(ReadInFolder(folder, "vorlith.ini").contains("[AddMark]"));
}

void MarkersAppTest::gotoLastMarker_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<bool>("selects");
  QTest::newRow("whole map: the cursor goes there") << 0 << true;
  QTest::newRow("zoomed: the map is centred only") << 1 << false;
}

// The marker lies at 0.01W: its east-west coordinate is -1, and it is a last marker all the
// same.
void MarkersAppTest::gotoLastMarker() {
  QFETCH(int, tab);
  QFETCH(bool, selects);
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", "!1,West,Marker,20S,0.01W,0S,0E,\r\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const int west = RefNamed(w, "West");
  w.SelectItem(west);
  QCOMPARE(w.Session->LastMarker().X, -1);
  w.MapPage->setCurrentIndex(tab);
  w.CenterOn(-5000, 3000);
  w.SelectAt(-5000, 3000);
  QCOMPARE(w.Refs.SelItem, int(RefBeta));
  w.Markers2Click();
  QVERIFY(w.Gotolastmarker1->isEnabled());
  ActivateWindow(w);
  NearbyOf(w)->setFocus();
  QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
  QCOMPARE(w.View.CenterX, -1);
  QCOMPARE(w.View.CenterY, 2000);
  QCOMPARE(w.Selection.CursorX, selects ? -1 : -5000);
  QCOMPARE(w.Refs.SelItem, selects ? west : int(RefBeta));
}

void MarkersAppTest::gotoMarkerSubmenu() {
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", kMarkers);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Markers2Click();
  QStringList names;
  for (QAction* a : w.GotoMarker1->actions()) names << a->text();
  // Flag is the user's item of kind Marker (User.dat); Pin and Post come from Markers.dat.
  QCOMPARE(names, (QStringList{"Flag", "Pin", "Post"}));
  QVERIFY(w.GotoMarker1->menuAction()->isEnabled());
  w.GotoMarker1->actions().at(1)->trigger();
  QCOMPARE(w.Session->LastMarker().X, -300);
  QCOMPARE(w.Refs.SelItem, RefNamed(w, "Pin"));  // at the whole map: selected there
}

void MarkersAppTest::removeAllWithAMarkerSelected() {
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", kMarkers);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectItem(RefNamed(w, "Pin"));
  w.RemoveAllMarkers1->trigger();
  QCOMPARE(w.Refs.SelItem, -1);  // nothing else lies at the cursor
  QVERIFY(w.SourceTab->SelectedText().isEmpty());
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), QByteArray());
  QCOMPARE(RefNamed(w, "Pin"), -1);
  // User.dat's own marker goes too, from the file as well; the rest of User.dat stays.
  QCOMPARE(RefNamed(w, "Flag"), -1);
  QVERIFY(!ReadInFolder(folder, "User.dat").contains(",Flag,"));
  QVERIFY(ReadInFolder(folder, "User.dat").contains(",Memo,Note,"));
  QCOMPARE(RowsNamingOthers(w), QStringList());
  QCOMPARE(w.Session->LastMarker().X, -300);  // left as it was
}

// Removing markers shifts every item after them: the selection, the rows, the route ends and
// the pending texts of the Edit page must still name the item they meant.
void MarkersAppTest::removeAllKeepsEveryOtherReference() {
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", kMarkers);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.SelectAt(-100, -100);
  w.EditSheet->NewBtnClick();  // a world item after the markers
  const int made = w.Refs.SelItem;
  QCOMPARE(made, w.world().Items.Count() - 1);
  w.Refs.RouteEnd = made;
  w.Refs.RouteStart = RefNamed(w, "Post");
  NodeNameOf(w)->setText("Late");
  NodeDescOf(w)->setPlainText("typed before the removal");
  QVERIFY(w.Session->Modified());
  w.RemoveAllMarkers1Click();
  const int late = RefNamed(w, "Late");
  QCOMPARE(late, made - 3);  // Flag of User.dat, Pin and Post lay before it
  QCOMPARE(w.ItemByRef(late, true)->Desc, QString("typed before the removal"));
  QVERIFY(ReadInFolder(folder, "User.dat").contains(",Late,Other,1N,1W,0S,0E,typed before"));
  QCOMPARE(w.Refs.RouteEnd, late);
  QCOMPARE(w.Refs.RouteStart, -1);  // a removed marker
  QCOMPARE(w.Refs.SelItem, late);   // the new item lies at the cursor
  QCOMPARE(w.EditSheet->NameText(), QString("Late"));
  QCOMPARE(RowsNamingOthers(w), QStringList());
}

// The class is declared with Q_OBJECT in a .cpp file, so its moc output has to be included at the
// end, after the class definition.
REGISTER_TEST(MarkersAppTest);
#include "MarkersTest.moc"
