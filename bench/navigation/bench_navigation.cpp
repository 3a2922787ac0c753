// Times the Nearby list with 9,999 world items and 20 town plans: BuildNearbyRows alone (no
// widgets) and TMain::ShowNearby on the real window (rows built, sorted, inserted into
// Nearby, StartP and EndP). Prints the median and the worst of several runs.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "MainMap/ItemListView.h"
#include "MainMap/TMain.h"
#include "navigation/NearbyRows.h"
#include "platform/ScriptedDialogs.h"

namespace {

QString RandomName(QRandomGenerator& rng) {
  static const char* parts[] = {"Ald", "bor", "Cyr", "dun", "El",  "fen", "Gar", "hol", "Ith",
                                "mar", "Nor", "ost", "Pel", "rin", "Sul", "tor", "Vel", "wyn"};
  QString name;
  const int n = 2 + rng.bounded(3);
  for (int i = 0; i < n; ++i) name += QString::fromLatin1(parts[rng.bounded(18)]);
  if (rng.bounded(4) == 0) name += QStringLiteral(" Portal");
  return name;
}

void FillWorld(World& w) {
  QRandomGenerator rng(20261221);
  w.Items.Clear();
  for (int i = 0; i < 9999; ++i) {
    auto n = std::make_unique<Node>();
    n->Name = RandomName(rng);
    n->Kind = static_cast<uint8_t>(rng.bounded(9));
    n->SrcX = rng.bounded(-10000, 10000);
    n->SrcY = rng.bounded(-10000, 10000);
    if (n->Kind == KindPortal) {
      n->DestX = rng.bounded(-10000, 10000);
      n->DestY = rng.bounded(-10000, 10000);
    }
    w.Items.Add(std::move(n));
  }
  for (int d = 0; d < 20; ++d) {
    DetailNode* plan = w.AddDetailFile(QStringLiteral("plan%1.map").arg(d));
    const int cx = rng.bounded(-9000, 9000), cy = rng.bounded(-9000, 9000);
    for (int i = 0; i < 150; ++i) {
      auto n = std::make_unique<Node>();
      n->Name = RandomName(rng);
      n->Kind = static_cast<uint8_t>(9 + rng.bounded(11));
      n->SrcX = cx + rng.bounded(-300, 300);
      n->SrcY = cy + rng.bounded(-300, 300);
      World::GrowBounds(plan, n.get());
      plan->Items.Add(std::move(n));
    }
  }
}

template <class F>
void Time(QTextStream& out, const char* what, int runs, F&& f) {
  std::vector<double> ms;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    ms.push_back(t.nsecsElapsed() / 1e6);
  }
  std::sort(ms.begin(), ms.end());
  out << QString("%1: median %2 ms, worst %3 ms (%4 runs)\n")
             .arg(what)
             .arg(ms[ms.size() / 2], 0, 'f', 2)
             .arg(ms.back(), 0, 'f', 2)
             .arg(runs);
  out.flush();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream out(stdout);
  QTemporaryDir dir;
  TMain main(dir.path(), std::make_unique<ScriptedDialogs>());
  main.show();
  QApplication::processEvents();
  FillWorld(*main.world);

  NearbyFilter all;
  all.View = WorldRect{-11000, 11000, -11000, 11000};
  all.ShowKinds = 0x1FF;
  Time(out, "BuildNearbyRows without remembered labels, 9999 rows", 30,
       [&] { (void)BuildNearbyRows(main.world->Items, main.world->DetailFiles, all); });

  // "Full" tab with every world kind shown: all 9,999 items are listed.
  main.TownBtnClick(main.All1, Qt::NoModifier);
  NearbyRowBuilder builder;
  Time(out, "NearbyRowBuilder, 9999 rows, labels remembered", 30,
       [&] { (void)builder.Build(main.world->Items, main.world->DetailFiles, all); });
  out << "rows listed: " << main.Nearby->count() << ", route choices: " << main.StartP->count()
      << "\n";
  Time(out, "ShowNearby, 9999 rows (Nearby, StartP, EndP)", 30, [&] { main.ShowNearby(); });
  main.Nearby->setCurrentRow(5000);
  Time(out, "ShowNearby, 9999 rows, keeping a selected row", 30, [&] { main.ShowNearby(); });
  // Every call lists other items: all world kinds, then all but the shops, and so on.
  bool allKinds = false;
  Time(out, "ShowNearby, rows changed each time (~9999 / ~8900 rows)", 30, [&] {
    allKinds = !allKinds;
    main.Options.ShowKinds = allKinds ? 0x1FFu : 0x1BFu;
    main.ShowNearby();
  });
  {
    NearbyRowBuilder fresh;  // labels made anew, as at the first build after loading
    Time(out, "first build of the rows (no remembered labels)", 1,
         [&] { (void)fresh.Build(main.world->Items, main.world->DetailFiles, all); });
  }
  Time(out, "ShowNearby + paint of the list", 10, [&] {
    main.ShowNearby();
    main.Nearby->repaint();
  });
  // A zoomed tab whose view does not move: the rebuild is skipped.
  main.MapPage->setCurrentIndex(2);
  Time(out, "ShowNearby on an unchanged zoomed view", 30, [&] { main.ShowNearby(); });
  return 0;
}
