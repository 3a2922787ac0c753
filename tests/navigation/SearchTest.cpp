// The keyword search without widgets: matching words and phrases, the date rule, and the rows
// a search gives.
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestMain.h"
#include "navigation/ItemRow.h"
#include "navigation/KeywordSearch.h"
#include "navigation/NearbyRows.h"
#include "world/Places.h"

namespace {

Node* AddItem(pList<Node>& items, const QString& name, const QString& notes,
              const QDateTime& updated = {}) {
  auto* n = new Node;
  n->Name = name;
  n->Desc = notes;
  n->Updated = updated;
  items.Add(n);
  return n;
}

QDateTime Day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

QList<int> RefsOf(const std::vector<int>& positions) {
  return QList<int>(positions.begin(), positions.end());
}

// The search done the plain way: every item tested on its own, the rows sorted as the lists sort.
QList<int> PlainSearch(const pList<Node>& items, const QString& text, const QDateTime& now) {
  ItemRows rows;
  if (text.isEmpty()) return {};
  const QDateTime since = ParseDate(text, now);
  for (int pos = 0; pos < items.Count(); ++pos) {
    const Node* n = items.Get(pos);
    if (IsDateSearch(text) ? UpdatedSince(n->Updated, since)
                           : MatchKeywords(text, n->Name + u' ' + n->Desc))
      rows.push_back({n->LabelText(), WorldRef(pos)});
  }
  SortItemRows(rows);
  QList<int> refs;
  for (const ItemRow& r : rows) refs << r.Ref;
  return refs;
}

// A world of items in a document, changed as the program changes it, and a searcher that
// follows the document.
struct Searched {
  QTemporaryDir Dir;
  WorldDocument Doc{Dir.path()};
  const pList<Node>& Items = Doc.Data().Items;
  ItemSearch Search;
  Searched() { Search.Follow(Doc); }
  const Node* Add(const QString& name, const QString& notes, const QDateTime& updated = {},
                  int pos = -1) {
    const Node* added = nullptr;
    Doc.Change({.Lists = {&Items}}, [&](WorldDocument::Edit& e) {
      auto n = std::make_unique<Node>();
      n->Name = name;
      n->Desc = notes;
      n->Updated = updated;
      added = n.get();
      e.Data.Items.Insert(pos < 0 ? Items.Count() : pos, std::move(n));
    });
    return added;
  }
  template <class F>
  void Change(const Node* n, F change) {
    Doc.Change({.Items = {n}}, [&](WorldDocument::Edit& e) { change(e.Own(n)); });
  }
  void Remove(int pos) {
    Doc.Change({.Lists = {&Items}},
               [&](WorldDocument::Edit& e) { e.Taken.push_back(e.Data.Items.Take(pos)); });
  }
  QList<int> Find(const QString& text, const QDateTime& now = QDateTime::currentDateTime()) {
    return RefsOf(Search.Find(Items, text, now));
  }
};

// A piece of a world's texts: words that share long beginnings, letter cases, Latin-1 letters
// that fold (and the micro sign, which folds beyond Latin-1), characters beyond Latin-1 (a sigma,
// a ligature, a pair of surrogates), control characters, quotes.
QString Piece(QRandomGenerator& rng) {
  static const QStringList pieces = {"Portal to the Old Mill",
                                     "portal to the old mill",
                                     "Portal to the Old Millpond",
                                     "Mill",
                                     "Mill\x01",
                                     "Mill ",
                                     "MILL",
                                     "door",
                                     "red door",
                                     "Red",
                                     QString::fromUtf8("\xc3\x80rger"),
                                     QString::fromUtf8("\xc3\xa0rger"),
                                     QString::fromUtf8("\xc2\xb5-stone"),
                                     QString::fromUtf8("Stra\xc3\x9f"
                                                       "e"),
                                     QString::fromUtf8("\xce\xa3igma"),
                                     QString::fromUtf8("\xcf\x83igma"),
                                     QString::fromUtf8("\xce\xa3IGMA"),
                                     QString::fromUtf8("\xce\xbc-stone"),
                                     QString::fromUtf8("\xef\xac\x80ord"),
                                     QString::fromUtf8("\xf0\x9f\x98\x80 smile"),
                                     "a\tb",
                                     "\"quoted\"",
                                     "well",
                                     "Wellspring",
                                     "o",
                                     ""};
  return pieces[rng.bounded(static_cast<int>(pieces.size()))];
}

}  // namespace

class SearchTest : public QObject {
  Q_OBJECT

 private slots:
  void matchKeywords_data();
  void matchKeywords();
  void dateOrKeywords_data();
  void dateOrKeywords();
  void dateRule_data();
  void dateRule();
  void searchRows_data();
  void searchRows();
  void keptEntriesFollowTheItems();
  void fewAndManyHitsComeSorted();
  void keptSearchMatchesThePlainWay_data();
  void keptSearchMatchesThePlainWay();
  void longTermAtEveryPlace_data();
  void longTermAtEveryPlace();
};

void SearchTest::matchKeywords_data() {
  QTest::addColumn<QString>("keywords");
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("match");
  const QString house = "Red house, bored old doors";
  QTest::newRow("two words, any order, inside longer words") << "door red" << house << true;
  QTest::newRow("upper-case keywords") << "RED DOOR" << house << true;
  QTest::newRow("upper-case text") << "red door"
                                   << "RED DOOR" << true;
  QTest::newRow("one word missing") << "red window" << house << false;
  QTest::newRow("phrase in one piece") << "\"red door\""
                                       << "the red door" << true;
  QTest::newRow("phrase words apart") << "\"red door\"" << house << false;
  QTest::newRow("phrase and a word") << "\"red door\" bell"
                                     << "bell at the red door" << true;
  QTest::newRow("unclosed quote: rest is one phrase") << "\"red do"
                                                      << "a red door" << true;
  QTest::newRow("unclosed quote, words apart") << "\"red do"
                                               << "red and do" << false;
  QTest::newRow("empty phrase never occurs") << "\"\"" << house << false;
  QTest::newRow("empty phrase after a word") << "red \"\"" << house << false;
  QTest::newRow("blanks only match everything") << "   " << house << true;
  QTest::newRow("no keywords match everything") << ""
                                                << "" << true;
  QTest::newRow("control characters stripped around") << "\tred\r\n" << house << true;
  QTest::newRow("blanks between terms") << "  red    door  " << house << true;
  // Only A-Z are folded; every other character is compared as it is.
  QTest::newRow("umlaut not folded")
      << QString::fromUtf8("\xc3\x84rger") << QString::fromUtf8("\xc3\xa4rger") << false;
  QTest::newRow("umlaut as typed")
      << QString::fromUtf8("\xc3\xa4rger") << QString::fromUtf8("gro\xc3\x9f\xc3\xa4rger") << true;
  QTest::newRow("sharp s is not ss") << "STRASSE"
                                     << QString::fromUtf8(
                                            "stra\xc3\x9f"
                                            "e")
                                     << false;
  // A term runs to the next blank: a tab or a quote inside it belongs to the term.
  QTest::newRow("tab inside a term") << "red\tdoor"
                                     << "red door" << false;
  QTest::newRow("tab inside a term, found") << "red\tdoor"
                                            << "a red\tdoor" << true;
  QTest::newRow("quote inside a word") << "re\"d"
                                       << "re\"d door" << true;
  QTest::newRow("quote inside a word, not found") << "re\"d"
                                                  << "red door" << false;
}

void SearchTest::matchKeywords() {
  QFETCH(QString, keywords);
  QFETCH(QString, text);
  QFETCH(bool, match);
  QCOMPARE(MatchKeywords(keywords, text), match);
}

void SearchTest::dateOrKeywords_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("date");
  QTest::newRow("month/day/year") << "1/15/2000" << true;
  QTest::newRow("month/day") << "12/31" << true;
  QTest::newRow("trailing blank: keywords") << "1/15/2000 " << false;
  QTest::newRow("date and a word: keywords") << "1/15/2000 well" << false;
  QTest::newRow("leading blank: not trimmed") << " 1/15/2000" << false;
  QTest::newRow("first character a letter") << "a1/15" << false;
  QTest::newRow("no slash") << "115" << false;
  QTest::newRow("empty") << "" << false;
}

void SearchTest::dateOrKeywords() {
  QFETCH(QString, text);
  QFETCH(bool, date);
  QCOMPARE(IsDateSearch(text), date);
}

void SearchTest::dateRule_data() {
  QTest::addColumn<QDateTime>("updated");
  QTest::addColumn<QDateTime>("since");
  QTest::addColumn<bool>("found");
  QTest::newRow("same day") << Day(2000, 1, 15) << Day(2000, 1, 15) << true;
  QTest::newRow("later") << Day(2001, 3, 1) << Day(2000, 1, 15) << true;
  QTest::newRow("earlier") << Day(2000, 1, 14) << Day(2000, 1, 15) << false;
  QTest::newRow("later in the day") << Day(2000, 1, 15) << Day(2000, 1, 15).addSecs(60) << false;
  QTest::newRow("no date, ordinary date") << QDateTime() << Day(1950, 1, 1) << false;
  QTest::newRow("no date, day zero") << QDateTime() << Day(1899, 12, 30) << true;
  QTest::newRow("no date, before day zero") << QDateTime() << Day(1899, 1, 1) << true;
  QTest::newRow("no date, just after day zero") << QDateTime() << Day(1899, 12, 31) << false;
}

void SearchTest::dateRule() {
  QFETCH(QDateTime, updated);
  QFETCH(QDateTime, since);
  QFETCH(bool, found);
  QCOMPARE(UpdatedSince(updated, since), found);
}

void SearchTest::searchRows_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<int>>("refs");  // in row order: sorted by text, case-blind
  // Items: 0 "Mill" (red, door, 2000-03-14), 1 "anvil shop" (door notes, 1999-12-01),
  // 2 "Bell tower" (no date), 3 "Red Door Inn" (2000-01-15), 4 "zed" (notes "door").
  QTest::newRow("word in name or notes") << "door" << QList<int>{1, 0, 3, 4};
  QTest::newRow("two words") << "red door" << QList<int>{0, 3};
  QTest::newRow("phrase from the name into the notes") << "\"mill old\"" << QList<int>{0};
  QTest::newRow("phrase not across other words") << "\"red door inn\"" << QList<int>{3};
  QTest::newRow("blanks list everything") << " " << QList<int>{1, 2, 0, 3, 4};
  QTest::newRow("empty lists nothing") << "" << QList<int>{};
  QTest::newRow("empty phrase lists nothing") << "\"\"" << QList<int>{};
  // The texts of all items are searched as one: nothing may match across two of them.
  QTest::newRow("notes end and next name: no match") << "loftanvil" << QList<int>{};
  QTest::newRow("across items, second term") << "blue doorbell" << QList<int>{};
  QTest::newRow("phrase across an empty note") << "\"inn zed\"" << QList<int>{};
  QTest::newRow("found many times, listed once") << "o" << QList<int>{1, 2, 0, 3, 4};
  QTest::newRow("date: that day and later") << "1/15/2000" << QList<int>{0, 3};
  QTest::newRow("four-digit year as written") << "12/1/1999" << QList<int>{1, 0, 3};
  QTest::newRow("date then a blank: keywords") << "1/15/2000 " << QList<int>{};
  QTest::newRow("date before day zero finds the undated too")
      << "1/1/1899" << QList<int>{1, 2, 0, 3, 4};
  // ParseDate gives "now" for a text it cannot read: the fixed now of the test, 2000-02-01.
  QTest::newRow("unreadable date: now") << "2/30/00" << QList<int>{0};
}

void SearchTest::searchRows() {
  QFETCH(QString, text);
  QFETCH(QList<int>, refs);
  pList<Node> items;
  AddItem(items, "Mill", "Old red wheel, door to the loft", Day(2000, 3, 14));
  AddItem(items, "anvil shop", "Blue door", Day(1999, 12, 1));
  AddItem(items, "Bell tower", "Rings at noon");
  AddItem(items, "Red Door Inn", "", Day(2000, 1, 15));
  AddItem(items, "zed", "door");
  QCOMPARE(RefsOf(SearchItems(items, text, Day(2000, 2, 1))), refs);
}

// A searcher keeps each item's folded text and row between searches: a changed name, notes
// or location, and items removed before it, must show at the next search.
void SearchTest::keptEntriesFollowTheItems() {
  Searched w;
  const Node* mill = w.Add("Mill", "Old red wheel");
  w.Add("Barn", "hay");
  QCOMPARE(w.Find("mill"), QList<int>{0});
  w.Change(mill, [](Node& n) {
    n.Name = "Watermill";
    n.Desc.append(" and a door");  // changed in place
    n.SrcX = 500;
  });
  QCOMPARE(w.Find("door"), QList<int>{0});
  QCOMPARE(w.Find("watermill"), QList<int>{0});
  w.Remove(0);
  QCOMPARE(w.Find("a"), QList<int>{0});  // the Barn, now at 0
  QCOMPARE(w.Find("door"), QList<int>{});
  w.Add("Mill", "");  // a new item where an old entry was
  QCOMPARE(w.Find("mill"), QList<int>{1});
}

// Hits come in the order the lists show, whether a few are found among many items or most of
// them are.
void SearchTest::fewAndManyHitsComeSorted() {
  pList<Node> items;
  for (int i = 0; i < 60; ++i)
    AddItem(items, QStringLiteral("Place %1").arg(59 - i, 2, 10, QChar('0')),
            i % 20 == 0 ? QStringLiteral("has a well") : QStringLiteral("quiet"));
  ItemSearch search;
  // Items 0, 20 and 40 are "Place 59", "Place 39" and "Place 19".
  QCOMPARE(RefsOf(search.Find(items, "well")), (QList<int>{40, 20, 0}));
  QList<int> all;
  for (int i = 59; i >= 0; --i) all << i;
  QCOMPARE(RefsOf(search.Find(items, "place")), all);
  QCOMPARE(RefsOf(search.Find(items, "\"place 3\"")),
           (QList<int>{29, 28, 27, 26, 25, 24, 23, 22, 21, 20}));
}

// The kept searcher against the plain search, on a random world that changes between the
// searches (texts changed and replaced, items moved, added and deleted), with searches that
// find few items, most of them and none, dates and keywords.
void SearchTest::keptSearchMatchesThePlainWay_data() {
  QTest::addColumn<bool>("listOrder");
  QTest::newRow("sorted by the search") << false;
  // As in the window: hits sorted by the Nearby list's order of all items whenever it is up to
  // date, which it is after a list of the whole world and no longer after a change.
  QTest::newRow("sorted by the Nearby list's order") << true;
}

void SearchTest::keptSearchMatchesThePlainWay() {
  QFETCH(bool, listOrder);
  QRandomGenerator rng(16);
  Searched w;
  NearbyList nearby(w.Doc);
  int sortedByList = 0;
  if (listOrder)
    w.Search.SortAsListed = [&](std::vector<int>& hits) {
      const bool sorted = nearby.SortAsListed(hits);
      sortedByList += sorted;
      return sorted;
    };
  NearbyFilter everything;
  everything.View = WorldRect{-100000, 100000, -100000, 100000};
  everything.Zoomed = true;
  auto randomItem = [&] {
    const Node* n =
        w.Add(Piece(rng) + (rng.bounded(3) ? QString() : u' ' + Piece(rng)),
              rng.bounded(2) ? Piece(rng) : Piece(rng) + u' ' + Piece(rng),
              rng.bounded(3) ? Day(2000 + static_cast<int>(rng.bounded(20)), 1, 1) : QDateTime());
    // Few locations, so that equal names often make equal row texts.
    w.Change(n, [&](Node& m) {
      m.SrcX = static_cast<int>(rng.bounded(5)) * 1234 - 2000;
      m.SrcY = static_cast<int>(rng.bounded(3)) * 567;
    });
  };
  for (int i = 0; i < 400; ++i) randomItem();
  // Names that begin with another item's whole row text: that row comes first, whatever
  // follows (a NUL character too).
  for (int i = 0; i < 6; ++i) {
    const Node* other = w.Items.Get(static_cast<int>(rng.bounded(w.Items.Count())));
    const QString name = other->LabelText() + (i % 2 ? QString(QChar(0)) : QStringLiteral(" x"));
    w.Add(name, {}, {}, static_cast<int>(rng.bounded(w.Items.Count())));
  }
  const QDateTime now = Day(2010, 6, 1);
  const QStringList searches = {"mill",     "portal to", "\"old mill\"", "o",    " ",
                                "1/1/2010", "zzz",       "door red",     "\"\"", "e l",
                                "\xb5",     "\"mill \"", "rger",         "a\tb"};
  for (int round = 0; round < 60; ++round) {
    QString text = searches[rng.bounded(static_cast<int>(searches.size()))];
    if (round % 7 == 3) text = Piece(rng).toLower();
    if (round % 11 == 5) text = QString::fromUtf8("\xce\xa3");  // beyond Latin-1
    if (round % 3 == 0) (void)nearby.Build(everything);
    const QList<int> kept = w.Find(text, now);
    const QList<int> plain = PlainSearch(w.Items, text, now);
    QVERIFY2(kept == plain, qPrintable(QStringLiteral("round %1, \"%2\": %3 rows, want %4")
                                           .arg(round)
                                           .arg(text)
                                           .arg(kept.size())
                                           .arg(plain.size())));
    // Changes between searches, as the program makes them.
    for (int c = 0; c < 5; ++c) {
      const Node* n = w.Items.Get(static_cast<int>(rng.bounded(w.Items.Count())));
      switch (rng.bounded(6)) {
        case 0:
          w.Change(n, [&](Node& m) { m.Name = Piece(rng); });
          break;
        case 1:
          w.Change(n, [&](Node& m) { m.Desc.append(u' ' + Piece(rng)); });  // in place
          break;
        case 2:
          w.Change(n, [](Node& m) { m.SrcX += 100; });
          break;
        case 3:
          w.Remove(static_cast<int>(rng.bounded(w.Items.Count())));
          break;
        case 4:
          randomItem();
          break;
        default:
          // The same length, in place.
          w.Change(n, [](Node& m) {
            if (!m.Name.isEmpty()) m.Name[0] = u'M';
          });
          break;
      }
    }
  }
  if (listOrder) QVERIFY(sortedByList > 10);
}

REGISTER_TEST(SearchTest);
#include "SearchTest.moc"

// A term of five letters or more is looked for eight places at a time by its first and last
// letter: found at every offset from a row's start and end, never across two rows, and not where
// only its first and last letters match.
void SearchTest::longTermAtEveryPlace_data() {
  QTest::addColumn<QString>("term");
  QTest::newRow("five letters") << "anter";
  QTest::newRow("nine letters") << "lanternes";
  QTest::newRow("seventeen letters, longer than a step") << "lanterns-of-gold!";
  QTest::newRow("Latin-1 letters at both ends") << QString::fromUtf8("\xc3\xa9toil\xc3\xa9");
}
void SearchTest::longTermAtEveryPlace() {
  QFETCH(QString, term);
  pList<Node> items;
  QList<int> want;
  QString upper = term;  // the search folds A to Z only
  for (QChar& c : upper)
    if (c >= u'a' && c <= u'z') c = c.toUpper();
  for (int before = 0; before < 18; ++before) {
    for (int after = 0; after < 10; after += 3) {
      const QString pad = QString(before, u'x');
      // Found, in the name and in the notes.
      want << items.Count();
      AddItem(items, pad + term + QString(after, u'y'), QStringLiteral("n"));
      want << items.Count();
      AddItem(items, QStringLiteral("n"), pad + upper + QString(after, u'y'));
      // First and last letters where the term's would be, another letter between.
      QString miss = term;
      miss[term.size() / 2] = u'#';
      AddItem(items, pad + miss, QString(after, u'y'));
      // The term cut between an item's name and the next item's.
      AddItem(items, QStringLiteral("a"), pad + term.left(term.size() - 1));
      AddItem(items, term.right(1) + QString(after, u'y'), QStringLiteral("b"));
    }
  }
  ItemSearch search;
  const QList<int> hits = RefsOf(search.Find(items, term));
  QList<int> found = hits;
  std::sort(found.begin(), found.end());
  QCOMPARE(found, want);
  QCOMPARE(hits, PlainSearch(items, term, QDateTime()));
}
