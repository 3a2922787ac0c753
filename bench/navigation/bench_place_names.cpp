// The route boxes' offers by name (PlaceNames) on a world of any size: taking the names once,
// and in the window's slices (how many, the longest), and one keystroke's search for queries of
// one letter to a whole name, next to the reference a plain completer does (QString::contains
// without regard to case over a list of every name, as QCompleter's contains filter runs
// through its model). Then the real window: a letter typed into the End box at once, while the
// names are being taken, and letters typed once they are there, until its offers show; and with
// every item of the map among the boxes' choices, a label typed out whole and Return, a change
// of the window's font, the drop-down opened and closed.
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
#include <algorithm>
#include <cstdio>
#include <memory>

#include "../support/BenchPair.h"
#include "MainMap/RoutePage.h"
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
  WorldDocument doc(folder);
  doc.Load(false);
  const pList<Node>& items = doc.Data().Items;
  std::printf("world of %s: %d items\n", argv[1], items.Count());

  QStringList all;  // the reference's model: every name
  std::unique_ptr<PlaceNames> taking;
  PrintPairHeader("Taking the names, next to listing them for a plain completer:");
  const PairResult taken = Interleave(
      5,
      [&](int) {
        taking = std::make_unique<PlaceNames>(doc);
        return TimeMs([&] { taking->Rebuild(); });
      },
      [&](int) {
        return TimeMs([&] {
          all.clear();
          for (const Node* n : items)
            if (!n->Name.isEmpty()) all << n->Name;
        });
      });
  PrintPair("Rebuild", taken, 0);
  // As the window takes them: slices from the event loop.
  PlaceNames names(doc);
  std::vector<double> slices;
  bool done = false;
  while (!done) slices.push_back(TimeMs([&] { done = names.Step(PlaceNames::SliceNs); }));
  std::printf("  %zu places with a name; in %zu slices of at most %.0f ms: the longest %.3f ms\n",
              names.Count(), slices.size(), PlaceNames::SliceNs / 1e6,
              *std::max_element(slices.begin(), slices.end()));

  // Queries of one letter to a whole name, the last one a name of the world.
  const QString whole =
      items.Count() > 0 ? items.Get(items.Count() / 2)->Name.ToQString() : QString();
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
  main.MainPage->setCurrentWidget(main.findChild<RoutePage*>());
  QApplication::processEvents();
  QLineEdit* line = main.findChild<QComboBox*>(QStringLiteral("EndP"))->lineEdit();
  QCompleter* offers = main.findChild<QComboBox*>(QStringLiteral("EndP"))->findChild<QCompleter*>();
  if (!offers) {
    std::fprintf(stderr, "the End box offers nothing\n");
    return 1;
  }
  main.activateWindow();
  QApplication::setActiveWindow(&main);
  QApplication::processEvents();
  auto* boxNames = main.findChild<PlaceNames*>();
  if (!boxNames) {
    std::fprintf(stderr, "the window has no place names\n");
    return 1;
  }
  const double arrival = TimeMs([&] {
    line->setFocus();
    QApplication::processEvents();
  });
  // The first letter at once: the names are still being taken.
  const double first = TimeMs([&] {
    QTest::keyClick(line, Qt::Key_S);
    QApplication::processEvents();
  });
  const bool takenBefore = boxNames->Ready();
  const double rest = TimeMs([&] {
    while (!boxNames->Ready()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
  });
  std::printf("\nThe End box on the window:\n  the keyboard in it                %9.3f ms\n",
              arrival);
  std::printf("  first letter at once              %9.3f ms (names %s)\n", first,
              takenBefore ? "taken by then" : "still being taken");
  std::printf("  until the names are taken         %9.3f ms, then %s\n", rest,
              offers->popup()->isVisible() ? "offers shown" : "NO OFFERS");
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
  offers->popup()->hide();

  // The boxes' choices with every item of the map listed (Show > All): a change of the
  // window's font (as at the end of the program) and the drop-down opened and closed.
  main.TownBtnClick(main.All1, Qt::NoModifier);
  while (!main.IdleWorkDone()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  QApplication::processEvents();
  // A place's label typed out whole, and Return: the box takes it (looked up among the
  // choices, then among every place by name).
  const int middle = items.Count() / 2;
  line->setFocus();
  line->setText(items.Get(middle)->LabelText());
  QApplication::processEvents();
  const double typedOut = TimeMs([&] {
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
  });
  QFont larger = main.font();
  larger.setPointSize(larger.pointSize() + 1);
  const double font = TimeMs([&] {
    main.setFont(larger);
    QApplication::processEvents();
  });
  const double open = TimeMs([&] {
    main.findChild<QComboBox*>(QStringLiteral("EndP"))->showPopup();
    QApplication::processEvents();
  });
  const bool shown = main.findChild<QComboBox*>(QStringLiteral("EndP"))->view()->isVisible();
  const double close = TimeMs([&] {
    main.findChild<QComboBox*>(QStringLiteral("EndP"))->hidePopup();
    QApplication::processEvents();
  });
  std::printf("\nThe route boxes with %d choices:\n",
              main.findChild<QComboBox*>(QStringLiteral("EndP"))->count());
  std::printf("  a label typed out whole, Return   %9.3f ms%s\n", typedOut,
              main.Refs.RouteEnd == WorldRef(middle) ? "" : " (NOT TAKEN)");
  std::printf("  a change of the window's font     %9.3f ms\n", font);
  std::printf("  the drop-down opened              %9.3f ms%s\n", open,
              shown ? "" : " (NOT SHOWN)");
  std::printf("  and closed                        %9.3f ms\n", close);
  return 0;
}
