// The spatial index follows every change the window makes, through the edit session's one
// signal: after each kind of stored change, its undo and redo, and a reload, the map, the hit
// test, the map menu and the Nearby rows are what a walk over every item gives.
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "editing/MapEditText.h"
#include "mapview/HitTest.h"
#include "mapview/MapPainter.h"
#include "widgets/ItemListView.h"

namespace {

// Rows of the test name a Change, Make carries it out on an open window, and CheckAgainstTheWalk
// then asks each question twice, once with the window's index and once without. The same check
// runs after the change, after undo and after redo. Both answers come from the items as they stand
// at that moment, so no row needs its own list of expected items.
enum class Change { New, Move, Rename, Delete, AddMarker, RemoveAllMarkers, Reload };

// The map as the painter draws it, with the window's index or walking every item.
QImage Paint(TMain& w, bool indexed) {
  static const IconSet icons;
  MapPainter painter(icons);
  QImage img(w.View.BoxWidth, w.View.BoxHeight, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  const MapScene scene{.View = w.View,
                       .Options = w.Options,
                       .Selection = w.Selection,
                       .Data = w.world(),
                       .Buffer = w.Canvas->Buffer,
                       .SelItem = w.Refs.SelItem,
                       .Index = indexed ? &w.ItemIndex() : nullptr};
  QPainter p(&img);
  painter.OverlayPaint(p, scene);
  return img;
}

void Make(TMain& w, ScriptedDialogs& dialogs, Change change) {
  switch (change) {
    case Change::New:
      w.SelectAt(400, 300);
      w.EditSheet->NewBtnClick();
      break;
    case Change::Move:
      w.SelectItem(RefCrypt);
      w.MouseX = 700;
      w.MouseY = 900;
      w.Session->MapEdit(EditOpMoveItem, -1, 700, 900, false);
      break;
    case Change::Rename:
      w.SelectItem(RefCrypt);
      NodeNameOf(w)->setText("Deep Crypt");
      w.EditSheet->EditorSave();
      break;
    case Change::Delete:
      w.SelectItem(RefAlpha);
      dialogs.QueueYesNo(true);
      w.EditSheet->ExplorerButton1Click();
      break;
    case Change::AddMarker:
      w.Session->AddMarker("Camp", 600, -200);
      break;
    case Change::RemoveAllMarkers:
      w.RemoveAllMarkers1Click();
      break;
    case Change::Reload:
      w.ChangeItems([&] { w.Doc->Load(false); });
      break;
  }
}

// Everything the index answers, against the walk.
void CheckAgainstTheWalk(TMain& w, const char* when) {
  // The Nearby list as the Map page shows it, and back to the page the changes are made on.
  QWidget* page = w.MainPage->currentWidget();
  ShowPage(w, w.SourceTab);
  w.ForgetNearbyView();
  w.ShowNearby();
  QVERIFY2(w.SourceTab->NearbyTexts() == NearbyTextsOfTheView(w), when);
  ShowPage(w, page);
  QVERIFY2(Paint(w, true) == Paint(w, false), when);
  for (const QPoint at : {QPoint(0, 0), QPoint(200, 100), QPoint(700, 900), QPoint(600, -200),
                          QPoint(400, 300), QPoint(300, -150)}) {
    int a = -1;
    int b = -1;
    const int radius = PickRadius[w.View.ZoomLevel];
    QVERIFY2(FindItemAt(w.world(), w.View, w.Options, at.x(), at.y(), radius, a, nullptr,
                        &w.ItemIndex()) ==
                 FindItemAt(w.world(), w.View, w.Options, at.x(), at.y(), radius, b),
             when);
    QVERIFY2(
        ItemsNearPointer(w.world(), w.View, w.Options, at.x(), at.y(), radius, &w.ItemIndex()) ==
            ItemsNearPointer(w.world(), w.View, w.Options, at.x(), at.y(), radius),
        when);
  }
}

}  // namespace

class IndexInStepTest : public QObject {
  Q_OBJECT
 private slots:
  void everyChangeReachesTheIndex_data() {
    // The enum travels as an int. QFETCH must name the column's exact type, so the test fetches an
    // int and casts it back.
    QTest::addColumn<int>("change");
    QTest::newRow("new item") << int(Change::New);
    QTest::newRow("move on the map") << int(Change::Move);
    QTest::newRow("rename") << int(Change::Rename);
    QTest::newRow("delete") << int(Change::Delete);
    QTest::newRow("add marker") << int(Change::AddMarker);
    QTest::newRow("remove all markers") << int(Change::RemoveAllMarkers);
    QTest::newRow("reload") << int(Change::Reload);
  }
  void everyChangeReachesTheIndex() {
    QFETCH(int, change);
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    // Tab 1 zooms to level 5, so the view covers only part of the map and items outside it have to
    // be left out correctly too.
    w.MapPage->setCurrentIndex(1);
    w.MainPage->setCurrentWidget(w.EditSheet);
    w.CenterOn(300, 300);
    Make(w, *m.Dialogs, Change(change));
    CheckAgainstTheWalk(w, "after the change");
    w.UndoClick();
    CheckAgainstTheWalk(w, "after undo");
    w.RedoClick();
    CheckAgainstTheWalk(w, "after redo");
  }
};

REGISTER_TEST(IndexInStepTest);
#include "IndexInStepTest.moc"
