// ShowNearby on the real window with a big world: every world item of the "Full" tab listed
// (9,999 rows on the benchmark world) in Nearby and in the route boxes, next to
// QListWidget::addItems of the same texts into a list of the same size, in the same run.
// Usage: bench_navigation FOLDER (a world: vorlith-worldgen --large FOLDER). Runs offscreen.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "../support/BenchPair.h"
#include "MainMap/RoutePage.h"
#include "MainMap/TMain.h"
#include "navigation/ItemListModel.h"
#include "navigation/NearbyRows.h"
#include "platform/ScriptedDialogs.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_navigation FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir settings;
  TMain main(folder, std::make_unique<ScriptedDialogs>(), nullptr,
             settings.filePath(QStringLiteral("vorlith.ini")));
  main.show();
  QApplication::processEvents();
  // "Full" tab with every kind shown: every world item is listed.
  main.TownBtnClick(main.All1, Qt::NoModifier);
  QApplication::processEvents();
  const int rows = main.findChild<ItemListView*>("Nearby")->count();
  std::printf("world of %s: %d items, %d listed, %d route choices\n", argv[1],
              main.world().Items.Count(), rows,
              main.findChild<QComboBox*>(QStringLiteral("StartP"))->count());
  if (rows < 1000) {
    std::fprintf(stderr, "too few rows: is %s the benchmark world?\n", argv[1]);
    return 1;
  }

  // The reference: a list widget of the Nearby list's size in a window of its own, filled
  // with the very texts Nearby shows.
  QStringList texts;
  for (int i = 0; i < rows; ++i) texts << main.findChild<ItemListView*>("Nearby")->TextAt(i);
  QWidget window;
  auto* reference = new QListWidget(&window);
  reference->resize(main.findChild<ItemListView*>("Nearby")->size());
  window.show();
  QApplication::processEvents();

  auto emptyBoth = [&] {
    // A list that shows other rows before: the refill cannot keep any of them.
    dynamic_cast<ItemListModel*>(main.findChild<ItemListView*>("Nearby")->model())->Clear();
    main.findChild<RoutePage*>()->Choices().Clear();
    reference->clear();
    QApplication::processEvents();
  };
  PrintPairHeader("ShowNearby, every world item listed, next to QListWidget::addItems:");
  const PairResult filled = Interleave(
      30,
      [&](int) {
        emptyBoth();
        return TimeMs([&] { main.ShowNearby(); });
      },
      [&](int) {
        emptyBoth();
        return TimeMs([&] { reference->addItems(texts); });
      });
  char what[64];
  std::snprintf(what, sizeof what, "ShowNearby, %d rows", rows);
  PrintPair(what, filled, 1.5);

  // The list alone with its keys made anew, as at the first fill after loading (the window
  // remembers them from then on).
  NearbyFilter all;
  all.View = ViewRect(main.View);
  all.ShowKinds = main.Options.ShowKinds;
  const PairResult first = Interleave(
      10, [&](int) { return TimeMs([&] { (void)WalkNearby(*main.Doc, all); }); },
      [&](int) {
        emptyBoth();
        return TimeMs([&] { reference->addItems(texts); });
      });
  PrintPair("the list with its keys made anew (no rows shown)", first, 0);

  // A click on the map rebuilds the list of the same items: the rows stay as they are.
  const PairResult again = Interleave(
      30, [&](int) { return TimeMs([&] { main.ShowNearby(); }); },
      [&](int) {
        reference->clear();
        return TimeMs([&] { reference->addItems(texts); });
      });
  PrintPair("ShowNearby, the same rows again", again, 0);
  return 0;
}
