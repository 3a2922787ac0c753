// The names the route boxes offer: every place whose name holds what was typed, without regard
// to case, those beginning with it first, in the lists' order, at most the number asked for;
// taken in slices of the newest world, and meanwhile finding what names taken now would find.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestEntries.h"
#include "TestMain.h"
#include "navigation/PlaceNames.h"

namespace {

// A document over towns of these names, 100 hundredths apart.
std::unique_ptr<WorldDocument> Towns(const QTemporaryDir& dir, const QStringList& names) {
  auto w = std::make_unique<World>(dir.path());
  int x = 0;
  for (const QString& name : names) {
    auto* n = new Node;
    n->Name = name;
    n->Kind = KindTown;
    n->SrcX = x;
    x += 100;
    w->Items.Add(n);
  }
  return std::make_unique<WorldDocument>(std::move(w));
}

QList<int> RefsOf(const WorldDocument& doc, const std::vector<ItemId>& ids) {
  QList<int> refs;
  for (const ItemId id : ids) refs << doc.RefOf(id);
  return refs;
}

void Rename(WorldDocument& doc, int pos, const QString& name) {
  const Node* n = doc.Data().Items.Get(pos);
  doc.Change({.Items = {n}}, [&](WorldDocument::Edit& e) { e.Own(n).Name = name; });
}

void Append(WorldDocument& doc, const QString& name) {
  const pList<Node>& items = doc.Data().Items;
  doc.Change({.Lists = {&items}}, [&](WorldDocument::Edit& e) {
    auto* n = new Node;
    n->Name = name;
    n->Kind = KindTown;
    n->SrcX = 5000;
    e.Own(&items).Add(n);
  });
}

}  // namespace

class PlaceNamesTest : public QObject {
  Q_OBJECT

 private slots:
  void find_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QList<int>>("refs");
    // Positions: 0 Broskpesk Springs, 1 (no name), 2 Springvale, 3 Amber Springs, 4 ÖRNSBY,
    // 5 springs, 6 Pesk, 7 Springs (the name of 5 in other letters: listed with it).
    QTest::newRow("inside and at the start, the start first")
        << "spring" << 10 << QList<int>{5, 7, 2, 3, 0};
    QTest::newRow("case-blind beyond A-Z") << "örn" << 10 << QList<int>{4};
    QTest::newRow("inside a word") << "pesk" << 10 << QList<int>{6, 0};
    QTest::newRow("blanks around are no part of it") << "  pesk " << 10 << QList<int>{6, 0};
    QTest::newRow("a blank inside is") << "k s" << 10 << QList<int>{0};
    QTest::newRow("at most the limit") << "s" << 2 << QList<int>{5, 7};
    QTest::newRow("nothing") << "zz" << 10 << QList<int>{};
    QTest::newRow("empty") << "" << 10 << QList<int>{};
  }
  void find() {
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QList<int>, refs);
    QTemporaryDir dir;
    const auto doc = Towns(dir, {"Broskpesk Springs", "", "Springvale", "Amber Springs",
                                 "\u00d6RNSBY", "springs", "Pesk", "Springs"});
    PlaceNames names(*doc);
    names.Rebuild();
    QVERIFY(names.Ready());
    QCOMPARE(names.Count(), size_t(7));
    QCOMPARE(RefsOf(*doc, names.Find(typed, static_cast<size_t>(limit))), refs);
  }

  void named_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ref");
    QTest::newRow("the whole name, other case") << "amber springs" << 3;
    QTest::newRow("the label") << "Pesk (0S,5E)" << 5;
    QTest::newRow("two of that name") << "Twin" << -1;
    QTest::newRow("a part only") << "Amber" << -1;
    QTest::newRow("the label of one of two") << "Twin (0S,4E)" << 4;
    QTest::newRow("a name holding a bracket") << "Fort (old)" << 6;
    QTest::newRow("its label") << "fort (old) (0S,6E)" << 6;
    QTest::newRow("a label of a place elsewhere") << "Pesk (1S,5E)" << -1;
    QTest::newRow("a name ending in a blank, by its label") << "Mill  (0S,7E)" << 7;
  }
  void named() {
    QFETCH(QString, typed);
    QFETCH(int, ref);
    QTemporaryDir dir;
    const auto doc =
        Towns(dir, {"Broskpesk Springs", "Twin", "Springvale", "Amber Springs", "Twin", "Pesk",
                    "Fort (old)", "Mill "});
    PlaceNames names(*doc);
    QCOMPARE(names.Named(typed), ref);  // never taken: the items as they are
    names.Rebuild();
    QCOMPARE(names.Named(typed), ref);
  }

  // Changes after the names were taken: what is found before they are taken again is what
  // names taken now find, item for item and in their order.
  void changedSinceFoundAsTheyAreNow_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("whole");  // a text Named must resolve as fresh names do
    QTest::newRow("renamed into what is typed") << "rename 1 Ashford"
                                                << "ash"
                                                << "Ashford";
    QTest::newRow("renamed out of it") << "rename 0 Brook"
                                       << "ash"
                                       << "Ashmoor";
    QTest::newRow("added") << "add Ashby"
                           << "ash"
                           << "Ashby";
    QTest::newRow("added under a name there is") << "add Ashmoor"
                                                 << "ash"
                                                 << "Ashmoor";
    QTest::newRow("deleted") << "delete 0"
                             << "ash"
                             << "Ashmoor";
    QTest::newRow("deleted, the places after it move up") << "delete 0"
                                                          << "moor"
                                                          << "Oakmoor";
  }
  void changedSinceFoundAsTheyAreNow() {
    QFETCH(QString, change);
    QFETCH(QString, typed);
    QFETCH(QString, whole);
    QTemporaryDir dir;
    const auto doc = Towns(dir, {"Ashmoor", "Oakmoor", "Cashel", "Ashmoor Hill", "Elm"});
    PlaceNames names(*doc);
    names.Rebuild();
    const QStringList words = change.split(' ');
    if (words[0] == "rename") Rename(*doc, words[1].toInt(), words[2]);
    if (words[0] == "add") Append(*doc, words[1]);
    if (words[0] == "delete") TakeOut(*doc, doc->Data().Items, words[1].toInt());
    QVERIFY(!names.Ready());
    PlaceNames fresh(*doc);
    fresh.Rebuild();
    for (const size_t limit : {size_t(1), size_t(2), size_t(10)})
      QCOMPARE(RefsOf(*doc, names.Find(typed, limit)), RefsOf(*doc, fresh.Find(typed, limit)));
    QCOMPARE(names.Named(whole), fresh.Named(whole));
    QVERIFY(!names.Ready());  // nothing of this took the names again
  }

  // In slices: a change between two slices starts them again, and the names said to be built
  // are those of the world as it is then.
  void takenInSlicesOfTheNewestWorld() {
    QTemporaryDir dir;
    QStringList many;
    for (int i = 0; i < 20000; ++i) many << QStringLiteral("Place %1").arg(i);
    const auto doc = Towns(dir, many);
    PlaceNames names(*doc);
    QSignalSpy built(&names, &PlaceNames::Built);
    QVERIFY(!names.Step(0));  // one slice takes a part of the items only
    Rename(*doc, 0, QStringLiteral("Zenith"));
    while (!names.Step(0)) QVERIFY(built.isEmpty());
    QCOMPARE(built.count(), 1);
    QVERIFY(names.Ready());
    // The item walked before the change is found by its new name only.
    QCOMPARE(RefsOf(*doc, names.Find(QStringLiteral("zen"), 5)), QList<int>{0});
    QCOMPARE(names.Named(QStringLiteral("Place 0")), -1);
    QCOMPARE(names.Named(QStringLiteral("Place 19999")), WorldRef(19999));
    QVERIFY(names.Step(0));  // up to date: nothing to do, nothing said
    QCOMPARE(built.count(), 1);
  }

  // Asked for, they are taken from the event loop; after a reload (every item new) the names
  // taken before offer nothing until then, while a name typed out whole is found in the items
  // as they are.
  void takenWhileIdleAndNothingAfterAReload() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {{1, "Ashmoor", KindTown, 0, 0, 0}});
    PlaceNames names(*doc);
    QSignalSpy built(&names, &PlaceNames::Built);
    QVERIFY(names.Find(QStringLiteral("ash"), 5).empty());  // never taken
    QCOMPARE(names.Named(QStringLiteral("ashmoor (0S,0E)")), 0);
    QVERIFY(!names.Ready());
    names.Refresh();
    QVERIFY(built.wait(10000));
    QCOMPARE(RefsOf(*doc, names.Find(QStringLiteral("ash"), 5)), QList<int>{0});
    Reload(*doc, {{2, "Elm", KindTown, 0, 0, 0}, {1, "Ashmoor", KindTown, 0, 0, 0}});
    QVERIFY(names.Find(QStringLiteral("ash"), 5).empty());
    QCOMPARE(names.Named(QStringLiteral("Ashmoor")), 1);
    QCOMPARE(names.Named(QStringLiteral("Ashmoor (5S,0E)")), -1);
    QVERIFY(!names.Ready());
    names.Refresh();
    QVERIFY(built.wait(10000));
    QCOMPARE(RefsOf(*doc, names.Find(QStringLiteral("ash"), 5)), QList<int>{1});
    QCOMPARE(names.Named(QStringLiteral("ashmoor")), 1);
  }
};

REGISTER_TEST(PlaceNamesTest);
#include "PlaceNamesTest.moc"
