// The names the route boxes offer: every place whose name holds what was typed, without regard
// to case, those beginning with it first, in the lists' order, at most the number asked for.
#include <QTest>
#include <memory>

#include "TestMain.h"
#include "navigation/PlaceNames.h"

namespace {

void Places(pList<Node>& items, std::initializer_list<const char*> names) {
  int x = 0;
  for (const char* name : names) {
    auto n = std::make_unique<Node>();
    n->Name = QString::fromLatin1(name);
    n->Kind = KindTown;
    n->SrcX = x;
    x += 100;
    items.Add(std::move(n));
  }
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
    // 5 springs, 6 Pesk.
    QTest::newRow("inside and at the start, the start first")
        << "spring" << 10 << QList<int>{5, 2, 3, 0};
    QTest::newRow("case-blind beyond A-Z") << "örn" << 10 << QList<int>{4};
    QTest::newRow("inside a word") << "pesk" << 10 << QList<int>{6, 0};
    QTest::newRow("blanks around are no part of it") << "  pesk " << 10 << QList<int>{6, 0};
    QTest::newRow("a blank inside is") << "k s" << 10 << QList<int>{0};
    QTest::newRow("at most the limit") << "s" << 2 << QList<int>{5, 2};
    QTest::newRow("nothing") << "zz" << 10 << QList<int>{};
    QTest::newRow("empty") << "" << 10 << QList<int>{};
  }
  void find() {
    QFETCH(QString, typed);
    QFETCH(int, limit);
    QFETCH(QList<int>, refs);
    pList<Node> items;
    Places(items, {"Broskpesk Springs", "", "Springvale", "Amber Springs", "\xd6RNSBY", "springs",
                   "Pesk"});
    PlaceNames names;
    names.Rebuild(items);
    QCOMPARE(names.Count(), size_t(6));
    const std::vector<ItemRef> found = names.Find(typed, static_cast<size_t>(limit));
    QCOMPARE(QList<int>(found.begin(), found.end()), refs);
  }

  void named_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("ref");
    QTest::newRow("the whole name, other case") << "amber springs" << 3;
    QTest::newRow("the label") << "Pesk (0S,5E)" << 5;
    QTest::newRow("two of that name") << "Twin" << -1;
    QTest::newRow("a part only") << "Amber" << -1;
  }
  void named() {
    QFETCH(QString, typed);
    QFETCH(int, ref);
    pList<Node> items;
    Places(items, {"Broskpesk Springs", "Twin", "Springvale", "Amber Springs", "Twin", "Pesk"});
    PlaceNames names;
    names.Rebuild(items);
    QCOMPARE(names.Named(items, typed), ref);
  }
};

REGISTER_TEST(PlaceNamesTest);
#include "PlaceNamesTest.moc"
