// Sharing what the window shows: the route as plain text (the route list's menu and Ctrl+C),
// the cursor's location from the map menu, and File > Save Map Picture..., which writes what
// the map area shows; and the real file choice behind it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "FileSizeLimit.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "navigation/LocationCode.h"
#include "platform/FolderChannel.h"
#include "platform/WidgetDialogs.h"
#include "widgets/ItemListView.h"
#include "widgets/OverviewInset.h"
#include "world/AtomicFile.h"
#include "world/Coords.h"

namespace {

// The exact clipboard text: a heading, one numbered line per stop, and the total. The first leg
// runs from 60E to 70E, 10 km. The second starts where P lets out, at 65S,95E, so B is 5 by 5
// away, the root of 50 or 7.07. The jump itself adds nothing, hence 17.07.
const QString kRouteText =
    "Route from A (60S,60E) to B (60S,100E)\n"
    "1. P (60S,70E) 10km\n"
    "2. B (60S,100E) 7.07km\n"
    "Total: 17.07km\n";

// The route from A to B found on the Route page.
std::unique_ptr<TravelWindow> OpenWithRoute() {
  auto t = OpenOnTravelPlaces();
  // The warning comes just when a place cannot be picked, since FindRoute returns true once Find
  // is clicked. Whether a route came out is for the tests to check.
  if (!FindRoute(t->W(), "A", "B")) qWarning("no route from A to B");
  return t;
}

// Brings the file to RGB32, as the grabbed picture is, so that == compares colours and not pixel
// formats. An unreadable file gives a null image, which the size check then catches.
QImage ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  return reader.read().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class SharingTest : public QObject {
  Q_OBJECT

 private slots:
  void copyRoute_data();
  void copyRoute();
  void noRouteNoCopy();
  void copyLocationIsTheSpotRightClicked();
  void copiedRouteLocationsReadBack();
  void copiedLinkOpensTheSpot();
  void handedLocations_data();
  void handedLocations();
  void savedPictureIsWhatTheMapShows_data();
  void savedPictureIsWhatTheMapShows();
  void savingThatFailsIsTold();
  void saveDialogGivesTheExtension();
};

void SharingTest::copyRoute_data() {
  QTest::addColumn<int>("way");  // 0 menu on a row, 1 menu below the rows, 2 Ctrl+C
  QTest::newRow("menu on a row") << 0;
  QTest::newRow("menu below the rows") << 1;
  QTest::newRow("Ctrl+C") << 2;
}

void SharingTest::copyRoute() {
  QFETCH(int, way);
  auto t = OpenWithRoute();
  TMain& w = t->W();
  QCOMPARE(RouteOf(w).RouteRowCount(), 2);
  QGuiApplication::clipboard()->setText("something else");
  if (way == 2) {
    QTest::mouseClick(RouteListOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                      RouteListOf(w)->RowRect(0).center());
    QTest::keyClick(RouteListOf(w), Qt::Key_C, Qt::ControlModifier);
  } else {
    const QRect last = RouteListOf(w)->RowRect(1);
    RightClickList(RouteListOf(w), way == 0 ? last.center() : last.center() + QPoint(0, 40));
    QCOMPARE(MenuEntry(w.ListMenu, "Set B (60S,100E) as Start") != nullptr, way == 0);
    QVERIFY(ClickMenuEntry(w.ListMenu, "Copy Route"));
  }
  QCOMPARE(QGuiApplication::clipboard()->text(), kRouteText);
  // The portal deleted, the route is gone from the list, and there is nothing to copy.
  w.ChangeItems([&] { TakeWorldItem(w, RefNamed(w, "P")); });
  QCOMPARE(RouteOf(w).RouteRowCount(), 0);
  QGuiApplication::clipboard()->setText("something else");
  RouteListOf(w)->setFocus();
  QTest::keyClick(RouteListOf(w), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("something else"));
}

void SharingTest::noRouteNoCopy() {
  auto t = OpenWithRoute();
  TMain& w = t->W();
  // A search that finds no route leaves nothing to copy.
  EndPOf(w)->setFocus();
  EndPOf(w)->lineEdit()->selectAll();
  QTest::keyClick(EndPOf(w)->lineEdit(), Qt::Key_Delete);
  QTest::keyClick(EndPOf(w), Qt::Key_Return);
  QVERIFY(ClickForRoute(w, FindBtnOf(w)));
  QCOMPARE(RouteOf(w).TotalText(), QString("End missing"));
  QGuiApplication::clipboard()->setText("something else");
  RouteListOf(w)->setFocus();
  QTest::keyClick(RouteListOf(w), Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("something else"));
  RightClickList(RouteListOf(w), QPoint(10, 10));
  QVERIFY(w.ListMenu->isEmpty());
}

// Pastes text into the Map page's location box as a player does (click, Ctrl+A, Ctrl+V) and
// takes it with Return.
void PasteIntoLat(TMain& w, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  ShowPage(w, w.SourceTab);
  ActivateWindow(w);
  QTest::mouseClick(LatOf(w), Qt::LeftButton);
  QTest::keyClick(LatOf(w), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(LatOf(w), Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(LatOf(w), Qt::Key_Return);
}

// The spot right-clicked, as "Center map on this location" takes it, not the cursor; on the
// Edit page too. Pasted into the location box, it reads back to that spot.
void SharingTest::copyLocationIsTheSpotRightClicked() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(4560, -1230);  // the cursor elsewhere
  for (QWidget* page : std::initializer_list<QWidget*>{w.SourceTab, w.EditSheet}) {
    ShowPage(w, page);
    const QPoint at = ViewPixelOf(w, -5000, 3000) + QPoint(2, 1);
    RightClickMap(w, at);
    const int x = w.MouseX;
    const int y = w.MouseY;
    QVERIFY(qAbs(x + 5000) < 100 && qAbs(y - 3000) < 100);
    QVERIFY(ClickMenuEntry(w.MapMenu, "Copy Location"));
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, FormatLat(y) + ", " + FormatLong(x));
    PasteIntoLat(w, copied);
    QCOMPARE(w.Selection.CursorX, x);
    QCOMPARE(w.Selection.CursorY, y);
    QCOMPARE(w.SourceTab->LatText(), FormatLat(y));
    QCOMPARE(w.SourceTab->LongText(), FormatLong(x));
    w.SelectAt(4560, -1230);
  }
}

// Copy Link beside Copy Location: the spot right-clicked as a link, which a running window
// handed it (as a second start hands it over) goes to.
void SharingTest::copiedLinkOpensTheSpot() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  RightClickMap(w, ViewPixelOf(w, -5000, 3000) + QPoint(2, 1));
  const int x = w.MouseX;
  const int y = w.MouseY;
  QVERIFY(ClickMenuEntry(w.MapMenu, "Copy Link"));
  const QString link = QGuiApplication::clipboard()->text();
  QCOMPARE(link, "vorlith:" + FormatLat(y) + "," + FormatLong(x));
  QCOMPARE(w.statusBar()->currentMessage(), link + " is on the clipboard.");
  w.SelectAt(4560, -1230);
  const HandoffAnswer answer = w.TakeHandedLocation(link);
  QVERIFY(answer.Taken);
  QCOMPARE(w.Selection.CursorX, x);
  QCOMPARE(w.Selection.CursorY, y);
}

// What a second start hands over: a link or a location goes there; a link that does not read
// says so in the status bar and moves nothing; any other text changes nothing at all; nothing
// only brings the window to the front.
void SharingTest::handedLocations_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<bool>("moves");
  QTest::addColumn<QString>("status");  // a part of the status bar's message; empty: none
  QTest::newRow("link") << "vorlith:12.3N,45.6W" << true << true << "";
  QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)" << true << true << "";
  QTest::newRow("link that does not read")
      << "vorlith:12.3N" << false << false << "holds no location";
  QTest::newRow("words") << "meet me at the mill" << false << false << "";
  QTest::newRow("nothing") << "" << true << false << "";
}

void SharingTest::handedLocations() {
  QFETCH(QString, text);
  QFETCH(bool, taken);
  QFETCH(bool, moves);
  QFETCH(QString, status);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.SelectAt(-5000, 3000);
  w.showMinimized();
  w.statusBar()->clearMessage();
  const HandoffAnswer answer = w.TakeHandedLocation(text);
  QCOMPARE(answer.Taken, taken);
  QCOMPARE(answer.Problem.isEmpty(), taken);
  QCOMPARE(w.Selection.CursorX != -5000, moves);
  if (moves) {
    const CoordPair p = *ReadLocationBoxes(*ReadHandedLocation(text).BoxText, {}).Location;
    QCOMPARE(w.Selection.CursorX, p.X);
    QCOMPARE(w.Selection.CursorY, p.Y);
  }
  if (status.isEmpty())
    QVERIFY(w.statusBar()->currentMessage().isEmpty());
  else
    QVERIFY(w.statusBar()->currentMessage().contains(status));
  // The window comes to the front for everything meant for it, and stays as it was otherwise.
  QCOMPARE(w.isMinimized(), !taken && status.isEmpty());
  QCOMPARE(m.Dialogs->Messages, QStringList{});
}

// Every location a copied route names, pasted as it was copied (each of its lines whole), reads
// back to the place it names.
void SharingTest::copiedRouteLocationsReadBack() {
  auto t = OpenWithRoute();
  TMain& w = t->W();
  RouteListOf(w)->setFocus();
  QTest::mouseClick(RouteListOf(w)->viewport(), Qt::LeftButton, Qt::NoModifier,
                    RouteListOf(w)->RowRect(0).center());
  QTest::keyClick(RouteListOf(w), Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 4);
  const QList<QPair<QString, QString>> named = {{lines[0], "A"}, {lines[1], "P"}, {lines[2], "B"}};
  for (const auto& [line, name] : named) {
    PasteIntoLat(w, line);
    const Node* n = w.world().ItemByRef(RefNamed(w, name), false);
    QVERIFY(n);
    QCOMPARE(w.Selection.CursorX, n->SrcX);
    QCOMPARE(w.Selection.CursorY, n->SrcY);
  }
}

void SharingTest::savedPictureIsWhatTheMapShows_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<int>("zoomIns");
  QTest::addColumn<bool>("grid");
  QTest::newRow("Full") << 0 << 0 << false;
  QTest::newRow("Nearby, one level in, with the rulers") << 1 << 1 << true;
  QTest::newRow("Town") << 3 << 0 << false;
}

void SharingTest::savedPictureIsWhatTheMapShows() {
  QFETCH(int, tab);
  QFETCH(int, zoomIns);
  QFETCH(bool, grid);
  auto t = OpenWithRoute();
  TMain& w = t->W();
  QTabBar* tabs = w.MapPage;
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(tab).center());
  for (int i = 0; i < zoomIns; ++i) QTest::mouseClick(w.ZoomInBtn, Qt::LeftButton);
  if (grid) QVERIFY(ClickMainMenuEntry(w, w.Options1, w.Gridlines1));
  const QString path = QDir(t->Folder.Path()).filePath("shared/map.png");
  QDir(t->Folder.Path()).mkdir("shared");
  t->M.Dialogs->QueueSaveFile(path);
  QVERIFY(ClickMainMenuEntry(w, w.File1, w.SaveMapPicture1));
  QCOMPARE(t->M.Dialogs->SaveFiles.size(), 1);
  QVERIFY2(t->M.Dialogs->SaveFiles[0].startsWith("Save Map Picture|"),
           qPrintable(t->M.Dialogs->SaveFiles[0]));
  QVERIFY(t->M.Dialogs->SaveFiles[0].endsWith(".png|PNG pictures (*.png)"));
  QVERIFY2(t->M.Dialogs->Messages.isEmpty(), qPrintable(t->M.Dialogs->Messages.join('\n')));
  const QImage saved = ReadPng(path);
  const QImage shown = w.Canvas->Box->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(saved.size(), w.Canvas->Box->contentsRect().size());
  QVERIFY(saved == shown);
  if (!grid) {
    // The map's own paint box, without rulers, and the overview inset where it stands over it.
    QImage map = GrabMap(w);
    if (QWidget* overview = w.Canvas->Overview; overview->isVisible())
      QPainter(&map).drawImage(overview->pos(), overview->grab().toImage());
    QVERIFY(saved == map);
  }
  // Cancelled, nothing is written.
  QFile::remove(path);
  t->M.Dialogs->QueueSaveFile(std::nullopt);
  QVERIFY(ClickMainMenuEntry(w, w.File1, w.SaveMapPicture1));
  QVERIFY(!QFile::exists(path));
  QVERIFY(t->M.Dialogs->Messages.isEmpty());
}

void SharingTest::savingThatFailsIsTold() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  const QString path = QDir(folder.Path()).filePath("no such folder/map.png");
  m.Dialogs->QueueSaveFile(path);
  QVERIFY(ClickMainMenuEntry(w, w.File1, w.SaveMapPicture1));
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY2(m.Dialogs->Messages[0].startsWith("The map picture could not be saved to \"" +
                                             QDir::toNativeSeparators(path)),
           qPrintable(m.Dialogs->Messages[0]));
  // A folder where the file would go: told, and the folder stays.
  QDir(folder.Path()).mkdir("taken.png");
  const QString taken = QDir(folder.Path()).filePath("taken.png");
  m.Dialogs->QueueSaveFile(taken);
  QVERIFY(ClickMainMenuEntry(w, w.File1, w.SaveMapPicture1));
  QCOMPARE(m.Dialogs->Messages.size(), 2);
  QVERIFY(QFileInfo(taken).isDir());
  // A disk that takes no more: the system's reason, and the picture there before kept whole.
  const QString kept = QDir(folder.Path()).filePath("kept.png");
  {
    QFile old(kept);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old picture") == 11);
  }
  m.Dialogs->QueueSaveFile(kept);
  {
    FileSizeLimit full(0);
    QVERIFY(full.Set());
    QVERIFY(ClickMainMenuEntry(w, w.File1, w.SaveMapPicture1));
  }
  QCOMPARE(m.Dialogs->Messages.size(), 3);
  QCOMPARE(m.Dialogs->Messages[2], "The map picture could not be saved to \"" + kept + "\" (" +
                                       SystemErrorText(EFBIG) + ").");
  QFile old(kept);
  QVERIFY(old.open(QIODevice::ReadOnly));
  QCOMPARE(old.readAll(), QByteArray("old picture"));
}

// The real dialog: a name typed without an extension gets ".png".
void SharingTest::saveDialogGivesTheExtension() {
  QTemporaryDir dir;
  WidgetDialogs dialogs;
  bool typed = false;
  // ChooseSaveFile does not return until the dialog closes, so the typing comes from a timer that
  // fires in the dialog's own event loop. It must be started before the call.
  QTimer poll;
  connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* d = qobject_cast<QFileDialog*>(top);
      if (!d || !d->isVisible() || typed) continue;
      // This is Qt's object name for the name box in its own dialog. A native platform dialog has
      // no such child, and nothing would be typed.
      auto* name = d->findChild<QLineEdit*>("fileNameEdit");
      if (!name) continue;
      // Set before the keys are sent, so that a tick during the typing cannot start it again.
      typed = true;
      name->selectAll();
      QTest::keyClicks(name, "harbour");
      QTest::keyClick(name, Qt::Key_Return);
    }
  });
  poll.start(20);
  const std::optional<QString> chosen = dialogs.ChooseSaveFile(
      "Save Map Picture", dir.filePath("Velmarch map.png"), "PNG pictures (*.png)");
  QVERIFY(typed);
  QVERIFY(chosen);
  // The folder of the suggested path is kept; only the name is replaced, and it gains the
  // extension.
  QCOMPARE(*chosen, dir.filePath("harbour.png"));
}

REGISTER_TEST(SharingTest);
#include "SharingTest.moc"
