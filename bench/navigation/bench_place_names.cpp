// The route boxes' offers by name (PlaceNames) on a world of any size: taking the names once,
// and one keystroke's search for queries of one letter to a whole name, next to the reference
// a plain completer does (QString::contains without regard to case over a list of every name,
// as QCompleter's contains filter runs through its model). Then the real window: a letter
// typed into the End box until its offers show.
// Usage: bench_place_names FOLDER (a world: vorlith-worldgen --large or --scale 100 FOLDER).
// Runs offscreen.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include "../support/BenchPair.h"
#include "MainMap/TMain.h"
#include "navigation/PlaceNames.h"
#include "platform/ScriptedDialogs.h"
#include "world/World.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_place_names FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  World world(folder);
  world.LoadAll(false);
  const pList<Node>& items = world.Items;
  std::printf("world of %s: %d items\n", argv[1], items.Count());

  QStringList all;  // the reference's model: every name
  PlaceNames names;
  PrintPairHeader("Taking the names, next to listing them for a plain completer:");
  const PairResult taken = Interleave(
      5, [&](int) { return TimeMs([&] { names.Rebuild(items); }); },
      [&](int) {
        return TimeMs([&] {
          all.clear();
          for (const Node* n : items)
            if (!n->Name.isEmpty()) all << n->Name;
        });
      });
  PrintPair("Rebuild", taken, 0);
  std::printf("  %zu names\n", names.Count());

  // Queries of one letter to a whole name, the last one a name of the world.
  const QString whole = items.Count() > 0 ? items.Get(items.Count() / 2)->Name : QString();
  PrintPairHeader(
      "One keystroke's offers (at most 200), next to QString::contains over all names:");
  for (const QString& q : {QStringLiteral("a"), QStringLiteral("br"), QStringLiteral("spr"),
                           QStringLiteral("ings"), QStringLiteral("zzq"), whole}) {
    size_t found = 0;
    const PairResult r = Interleave(
        9, [&](int) { return TimeMs([&] { found = names.Find(q, 200).size(); }); },
        [&](int) {
          return TimeMs([&] {
            int hits = 0;
            for (const QString& n : all)
              if (n.contains(q, Qt::CaseInsensitive)) ++hits;
            (void)hits;
          });
        });
    char what[80];
    std::snprintf(what, sizeof what, "\"%s\" (%zu offered)", qPrintable(q.left(20)), found);
    PrintPair(what, r, 0);
  }

  // The real window: one letter typed into the End box until the list of offers is shown,
  // the names taken before (the first letter after a change of the world takes them too).
  QTemporaryDir settings;
  TMain main(folder, std::make_unique<ScriptedDialogs>(), nullptr,
             settings.filePath(QStringLiteral("vorlith.ini")));
  main.show();
  QApplication::processEvents();
  main.MainPage->setCurrentWidget(main.RouteSheet);
  QApplication::processEvents();
  QLineEdit* line = main.EndP->lineEdit();
  QCompleter* offers = main.EndP->findChild<QCompleter*>();
  if (!offers) {
    std::fprintf(stderr, "the End box offers nothing\n");
    return 1;
  }
  main.activateWindow();
  QApplication::setActiveWindow(&main);
  QApplication::processEvents();
  const double arrival = TimeMs([&] {
    line->setFocus();
    QApplication::processEvents();
  });
  const double first = TimeMs([&] {
    QTest::keyClick(line, Qt::Key_S);
    QApplication::processEvents();
  });
  std::printf("\nThe End box on the window:\n  the keyboard in it (names taken)  %9.3f ms\n",
              arrival);
  std::printf("  first letter                      %9.3f ms\n", first);
  std::vector<double> letters;
  for (int i = 0; i < 15; ++i) {
    line->clear();
    const char c = "bprtaeiou"[i % 9];
    letters.push_back(TimeMs([&] {
      QTest::keyClick(line, static_cast<Qt::Key>(Qt::Key_A + (c - 'a')));
      QApplication::processEvents();
    }));
  }
  const Spread s = SpreadOf(letters);
  std::printf("  one letter, list shown            %9.3f / %9.3f ms (median / fastest), %s\n",
              s.Median, s.Min, offers->popup()->isVisible() ? "offers shown" : "NO OFFERS");
  return 0;
}
