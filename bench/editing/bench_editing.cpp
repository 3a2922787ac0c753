// Speed of the stores of the item editor on the benchmark world (vorlith-worldgen --large),
// copied into a temporary program folder with a User.dat of 1,000 change records:
//   EditorSave of a database item, SaveUser of the 1,000 records included (goal <= 5 ms);
//   one drag step at level 7 on a plan of 4,000 items: MapEdit, the store with the plan's
//   save, and the repaint of the map (goal <= 16 ms).
// Both include the undo record of the change. And an import of 10,000 markers through the
// markers list (the file read, its lines, the markers already there, the one step of the
// history with the save of Markers.dat, the list and the map following; goal < 1 s), its undo,
// and next to them the save of the same Markers.dat alone. Prints the median and the fastest of
// many runs (the machine is shared: the fastest shows the cost of the work itself).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "MainMap/EditPage.h"
#include "MainMap/SourcePage.h"
#include "MainMap/TMain.h"
#include "MainMap/TManageMarkersD.h"
#include "markers/MarkerList.h"
#include "platform/ScriptedDialogs.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

struct Timing {
  double Median = 0;
  double Min = 0;
};

// prepare (not timed) runs before each timed run.
Timing MedianMs(int reps, const std::function<void(int)>& run,
                const std::function<void(int)>& prepare = {}) {
  std::vector<double> t;
  QElapsedTimer timer;
  for (int i = 0; i < reps; ++i) {
    if (prepare) prepare(i);
    timer.start();
    run(i);
    t.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::sort(t.begin(), t.end());
  return {t[t.size() / 2], t.front()};
}

// 1,000 change records of the database's first places, as a user who has annotated many.
QByteArray UserRecords(const World& w) {
  QByteArray bytes;
  int written = 0;
  for (const Node* n : w.Items) {
    if (written == 1000) break;
    bytes += "!" + QByteArray::number(n->Id) + "," + n->Name.toLatin1() + "," +
             KindName(n->Kind).toLatin1() + "," + FormatLat(n->SrcY).toLatin1() + "," +
             FormatLong(n->SrcX).toLatin1() + ",0S,0E,Visited on the way north\r\n";
    ++written;
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_editing <folder of the benchmark world>\n");
    return 2;
  }
  QTemporaryDir dir;
  const QDir source(QString::fromLocal8Bit(argv[1]));
  for (const QString& name : source.entryList({"*.dat", "*.map", "*.bmp"}, QDir::Files))
    QFile::copy(source.filePath(name), dir.filePath(name));
  {
    World places(dir.path());
    places.LoadAll(false);
    QFile user(dir.filePath("User.dat"));
    if (!user.open(QIODevice::WriteOnly)) return 1;
    user.write(UserRecords(places));
  }

  auto dialogs = std::make_unique<ScriptedDialogs>();
  ScriptedDialogs& answers = *dialogs;
  TMain w(dir.path(), std::move(dialogs));
  w.resize(1024, 768);
  w.show();
  if (!QTest::qWaitForWindowExposed(&w)) return 1;
  QCoreApplication::processEvents();
  std::printf("world: %d items, %d change records, %d plans of %d items\n", w.world().Items.Count(),
              w.world().Changes.Count(), w.world().DetailFiles.Count(),
              w.world().DetailFiles.Get(0)->Items.Count());

  // EditorSave of a database item whose record is among the 1,000: each store changes its
  // notes and writes User.dat.
  w.MainPage->setCurrentWidget(w.EditSheet);
  int place = -1;
  for (int i = 0; i < w.world().Items.Count() && place < 0; ++i)
    if (!w.world().Items.Get(i)->UserMade && w.world().Items.Get(i)->Kind != KindMarker) place = i;
  w.SelectItem(place);
  const Timing save = MedianMs(
      200, [&](int) { w.EditSheet->EditorSave(); },
      [&](int i) {
        w.findChild<QPlainTextEdit*>("NodeDesc")
            ->setPlainText(QStringLiteral("Notes, version %1").arg(i));
      });
  std::printf(
      "EditorSave of a database item, User.dat of %d records (goal <= 5 ms): median "
      "%.3f ms, fastest %.3f ms\n",
      w.world().Changes.Count(), save.Median, save.Min);

  // A drag step on a building of the first plan at level 7 (the Detailed tab): the corner
  // follows the pointer one hundredth at a time, the plan is written and the map repainted.
  const DetailNode* plan = w.world().DetailFiles.Get(0);
  int building = -1;
  for (int i = 0; i < plan->Items.Count() && building < 0; ++i)
    if (plan->Items.Get(i)->Kind == KindBuilding && plan->Items.Get(i)->Desc.contains('='))
      building = DetailRef(plan->BaseId, i);
  const Node* b = w.ItemByRef(building, true);
  w.SelectItem(building);
  w.MapPage->setCurrentIndex(2);
  w.CenterOn(b->SrcX, b->SrcY);
  QCoreApplication::processEvents();
  w.Selection.EditPoint = 3;  // the press found shape point 1
  w.MouseX = b->SrcX;
  w.MouseY = b->SrcY;
  const Timing drag = MedianMs(200, [&](int i) {
    w.MouseX += (i % 20 < 10) ? 1 : -1;
    w.EditSheet->MapEdit(nullptr, w.MouseX, w.MouseY);
    w.Canvas->Drawer->repaint();
  });
  std::printf(
      "drag step (MapEdit + save of %d items + repaint) at level %d (goal <= 16 ms): "
      "median %.3f ms, fastest %.3f ms\n",
      plan->Items.Count(), w.View.ZoomLevel, drag.Median, drag.Min);
  // Where the time goes: the writes of the world and the paint alone.
  auto written = [&](auto write) {
    w.Doc->Change({}, [&](WorldDocument::Edit& e) { write(e.Data); });
  };
  const Timing user = MedianMs(100, [&](int) { written([](World& d) { d.SaveUser(); }); });
  const Timing detail =
      MedianMs(100, [&](int) { written([](World& d) { d.SaveDetail(d.DetailFiles.Get(0)); }); });
  const Timing paint = MedianMs(100, [&](int) { w.Canvas->Drawer->repaint(); });
  const Timing edit = MedianMs(100, [&](int i) {
    w.MouseX += (i % 20 < 10) ? 1 : -1;
    w.EditSheet->MapEdit(nullptr, w.MouseX, w.MouseY);
  });
  std::printf("MapEdit with its store, no repaint: %.3f ms (fastest %.3f)\n", edit.Median,
              edit.Min);
  std::printf(
      "of which: SaveUser %.3f ms (fastest %.3f), SaveDetail %.3f ms (fastest %.3f), "
      "repaint %.3f ms (fastest %.3f)\n",
      user.Median, user.Min, detail.Median, detail.Min, paint.Median, paint.Min);

  // An import of 10,000 markers through the markers list, and its undo.
  std::vector<MarkerSpot> many;
  for (int i = 0; i < 10000; ++i)
    many.push_back(
        {QStringLiteral("Camp %1").arg(i), (i * 37) % 20000 - 10000, (i * 91) % 20000 - 10000});
  const QString list = dir.filePath("friends.txt");
  {
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(MarkerListBytes(many));
  }
  w.MainPage->setCurrentWidget(w.SourceTab);
  w.MapPage->setCurrentIndex(0);
  w.ManageMarkers1->trigger();
  QCoreApplication::processEvents();
  TManageMarkersD* markers = w.MarkersList;
  const int before = w.world().Items.Count();
  bool whole = true;
  std::vector<double> undos;
  const Timing import = MedianMs(
      9,
      [&](int) {
        answers.QueueOpenFile(list);
        markers->ImportBtnClick();
      },
      [&](int i) {
        if (i == 0) return;
        QElapsedTimer undo;
        undo.start();
        w.UndoClick();
        undos.push_back(static_cast<double>(undo.nsecsElapsed()) / 1e6);
        whole = whole && w.world().Items.Count() == before;
      });
  whole = whole && w.world().Items.Count() == before + 10000;
  std::sort(undos.begin(), undos.end());
  // The reference: the same Markers.dat of 10,000 markers written alone.
  const Timing saved = MedianMs(9, [&](int) { written([](World& d) { d.SaveMarkers(); }); });
  std::printf(
      "import of 10,000 markers through the markers list, one undo step (goal < 1000 ms): "
      "median %.3f ms, fastest %.3f ms%s; its undo: median %.3f ms; SaveMarkers of the same "
      "markers alone: median %.3f ms (%.1fx)\n",
      import.Median, import.Min, whole ? "" : " (NOT the markers expected)",
      undos[undos.size() / 2], saved.Median, import.Median / saved.Median);
  return whole ? 0 : 1;
}
