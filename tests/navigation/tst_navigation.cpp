// The widget-free logic behind the Map page: Nearby rows, the Show menu rule, the list
// position kept across a rebuild, and the reading of the location boxes.
#include <QTemporaryDir>
#include <QTest>

#include "TestMain.h"
#include "navigation/CursorInput.h"
#include "navigation/ListScroll.h"
#include "navigation/LocationCode.h"
#include "navigation/NearbyRows.h"
#include "navigation/ShowKindsRule.h"
#include "world/SpatialIndex.h"
#include "world/WorldDocument.h"

namespace {

// The kind is narrowed to a byte, so a test must pass 0 to 255. The list gets the raw pointer, and
// the order of the calls gives each node its position, which the tests expect back as the row's
// Ref.
Node* AddNode(pList<Node>& list, const QString& name, int kind, int x, int y) {
  auto* n = new Node;
  n->Name = name;
  n->Kind = static_cast<uint8_t>(kind);
  n->SrcX = x;
  n->SrcY = y;
  list.Add(n);
  return n;
}

// Keeps the row order, so one comparison checks both which items are listed and how they are
// sorted.
QList<int> Refs(const ItemRows& rows) {
  QList<int> refs;
  for (const ItemRow& r : rows) refs << r.Ref;
  return refs;
}

}  // namespace

class TestNavigation : public QObject {
  Q_OBJECT

 private slots:
  void nearbyRows_data();
  void nearbyRows();
  void sortIsCaseBlindAndStable();
  void rememberedRowsFollowChanges_data();
  void rememberedRowsFollowChanges();
  void showEntry_data();
  void showEntry();
  void keepPosition_data();
  void keepPosition();
  void cursorText_data();
  void cursorText();
  void clipboardLocation_data();
  void clipboardLocation();
  void locationCode_data();
  void locationCode();
};

void TestNavigation::nearbyRows_data() {
  QTest::addColumn<bool>("zoomed");
  QTest::addColumn<bool>("details");
  QTest::addColumn<QList<int>>("nearby");
  QTest::addColumn<QList<int>>("choices");
  // Items: 0 "bravo" town in view, 1 "Alpha" shop in view, 2 "charlie" town on the view's
  // edge, 3 town outside; plan item 10000 "Delta" in view.
  QTest::newRow("full tab: shown kinds only")
      << false << false << QList<int>{0, 2} << QList<int>{0, 2};
  // Kind 6 of "Alpha" is not in the mask, so zooming alone brings it in. Sorted without regard to
  // case, "Alpha" (1) comes before "bravo" (0) and "charlie" (2).
  QTest::newRow("zoomed: every kind")
      << true << false << QList<int>{1, 0, 2} << QList<int>{1, 0, 2};
  // The plan item's ref is its plan's BaseId plus its position, 10000 + 0, and "Delta" sorts
  // behind "charlie".
  QTest::newRow("details: plan items listed, never route ends")
      << true << true << QList<int>{1, 0, 2, 10000} << QList<int>{1, 0, 2};
}

void TestNavigation::nearbyRows() {
  QFETCH(bool, zoomed);
  QFETCH(bool, details);
  QFETCH(QList<int>, nearby);
  QFETCH(QList<int>, choices);
  QTemporaryDir dir;
  auto w = std::make_unique<World>(dir.path());
  AddNode(w->Items, "bravo", 0, 10, 10);
  AddNode(w->Items, "Alpha", 6, 20, 20);
  AddNode(w->Items, "charlie", 0, 100, -100);  // bounds are inclusive
  AddNode(w->Items, "aaa outside", 0, 101, 0);
  AddNode(w->AddDetailFile(QStringLiteral("plan.map"))->Items, "Delta", 9, 0, 0);
  const WorldDocument doc(std::move(w));
  NearbyFilter f;
  f.View = WorldRect{-100, 100, -100, 100};
  f.ShowKinds = 1u;
  f.Zoomed = zoomed;
  f.ShowDetails = details;
  auto refsOf = [&](const std::vector<ItemId>& ids) {
    QList<int> refs;
    for (const ItemId id : ids) refs << doc.RefOf(id);
    return refs;
  };
  NearbyList list(doc);
  for (const NearbyItems& items : {WalkNearby(doc, f), list.Build(f)}) {
    QCOMPARE(refsOf(items.Nearby), nearby);
    QCOMPARE(refsOf(items.RouteChoices), choices);
  }
}

void TestNavigation::sortIsCaseBlindAndStable() {
  // The empty text goes first and "ä" behind the ASCII letters. "A" (1) and "a" (2) are equal
  // without case and keep their input order, as do "b" (0) and "B" (3).
  ItemRows rows{{"b", 0}, {"A", 1}, {"a", 2}, {"B", 3}, {"ä", 4}, {"", 5}};
  SortItemRows(rows);
  QCOMPARE(Refs(rows), QList<int>({5, 1, 2, 0, 3, 4}));
  // The lookup goes by ref and gives the row after sorting: ref 0 began in row 0 and is now in row
  // 3. A ref that is not listed gives -1.
  QCOMPARE(RowOfRef(rows, 0), 3);
  QCOMPARE(RowOfRef(rows, 42), -1);
}

// A builder that remembers texts and the world's order from its last build must give, after
// any change, the rows a fresh builder gives.
void TestNavigation::rememberedRowsFollowChanges_data() {
  QTest::addColumn<int>("change");
  QTest::addColumn<bool>("walked");
  const char* names[] = {"nothing",
                         "a name given anew",
                         "a name changed in place",
                         "an item moved",
                         "an item moved out of view",
                         "an item removed",
                         "an item added",
                         "a kind hidden",
                         "the view moved",
                         "a plan added",
                         "a plan removed",
                         "a plan item renamed",
                         "details switched off",
                         "from all items to a few",
                         "from a few items to all"};
  // The list finds what is in view through the document's index and keeps the order of all
  // items through the changes the document tells of.
  // Walked: limits as small as this world, so that a view of much of it is found by a walk
  // over the spots in pieces and only a few items are sorted on their own.
  for (const bool walked : {false, true})
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
      QTest::addRow("%s%s", names[i], walked ? ", walked" : "") << i << walked;
}

void TestNavigation::rememberedRowsFollowChanges() {
  QFETCH(int, change);
  QFETCH(bool, walked);
  QTemporaryDir dir;
  auto built = std::make_unique<World>(dir.path());
  // Names in other cases, and texts that are equal but for case (same name and place), also
  // between the world and a plan: equal keys keep item order, world items first.
  const char* names[] = {"bravo", "Alpha",          "alpha",         "Charlie",        "ALPHA",
                         "delta", "Portal to Bree", "Portal to Ash", "Portal to bree", "echo"};
  pList<Node>& start = built->Items;
  for (int i = 0; i < 30; ++i)
    AddNode(start, names[i % 10], i % 3 == 0 ? 6 : 0, (i * 7) % 100 - 50, (i * 13) % 100 - 50);
  AddNode(start, "twin", 0, 5, 5);
  AddNode(start, "Twin", 0, 5, 5);
  // Names beyond Latin-1 and names that fold beyond it (the micro sign folds to a Greek mu),
  // next to ones that stay within it, sort among each other as their folded texts do.
  for (const char* wide :
       {"\u03A9mega", "\u03C9MEGA", "\u00B5 stone", "\u039C stone", "m stone", "\u00C4lv",
        "\u00E4LV", "Lake \u03A9", "Lake \u00C9", "Lake z", "LAKE \u03C9"})
    AddNode(start, QString::fromUtf8(wide), 0, 7, -7);
  auto addPlan = [&](World& w) {
    DetailNode* plan = w.AddDetailFile(QStringLiteral("plan%1.map").arg(w.DetailFiles.Count()));
    for (int i = 0; i < 6; ++i) AddNode(plan->Items, names[(i * 3) % 10], 9, i * 5, -i * 5);
    AddNode(plan->Items, "TWIN", 9, 5, 5);
  };
  addPlan(*built);
  // Every change goes through the document, which keeps its index in step.
  WorldDocument doc(std::move(built));
  const World& w = doc.Data();
  const pList<Node>& items = w.Items;
  const pList<DetailNode>& plans = w.DetailFiles;
  auto edit = [&](const Node* n, auto change) {
    doc.Change({.Items = {n}}, [&](WorldDocument::Edit& e) { change(e.Own(n)); });
  };
  auto members = [&](const pList<Node>& list, auto change) {
    doc.Change({.Lists = {&list}}, [&](WorldDocument::Edit& e) { change(e.Own(&list)); });
  };
  NearbyFilter f;
  f.View = WorldRect{-40, 40, -40, 40};
  f.ShowKinds = 1u | (1u << 6);
  f.ShowDetails = true;
  // A part of the world (below a quarter) is listed otherwise than most of it.
  const WorldRect few{-40, -20, -40, 40};
  NearbyList builder(doc, walked ? NearbyLimits{.SortedPart = 4, .ScanFrom = 8} : NearbyLimits{});
  (void)builder.Build(f);
  switch (change) {
    case 1:
      edit(items.Get(4), [](Node& n) { n.Name = QStringLiteral("zulu"); });
      break;
    case 2:
      edit(items.Get(5), [](Node& n) { n.Name[0] = QLatin1Char('Z'); });
      break;
    case 3:
      edit(items.Get(6), [](Node& n) { n.SrcX += 1; });
      break;
    case 4:
      edit(items.Get(7), [](Node& n) { n.SrcX = 90; });
      break;
    case 5:
      doc.Change({.Lists = {&items}},
                 [&](WorldDocument::Edit& e) { e.Taken.push_back(e.Data.Items.Take(2)); });
      break;
    case 6:
      members(items, [](pList<Node>& l) { AddNode(l, "Bravo", 0, 1, 1); });
      break;
    case 7:
      f.ShowKinds = 1u;
      break;
    case 8:
      f.View = WorldRect{-10, 60, -30, 50};
      break;
    case 9:
      doc.Change({.PlanList = true}, [&](WorldDocument::Edit& e) { addPlan(e.Data); });
      break;
    case 10: {
      // The plans come and go only with a load: the world loaded anew without its plan.
      auto fewer = std::make_unique<World>(dir.path());
      for (const Node* n : items) AddNode(fewer->Items, n->Name, n->Kind, n->SrcX, n->SrcY);
      doc.Adopt(std::move(fewer));
      break;
    }
    case 11:
      edit(plans.Get(0)->Items.Get(1), [](Node& n) { n.Name = QStringLiteral("Alpha"); });
      break;
    case 12:
      f.ShowDetails = false;
      break;
    case 13:
      f.View = few;
      break;
    case 14: {  // a listed item changes while few are listed
      const WorldRect all = f.View;
      f.View = few;
      (void)builder.Build(f);
      edit(items.Get(2), [](Node& n) { n.Name = QStringLiteral("zulu"); });
      (void)builder.Build(f);
      f.View = all;
      break;
    }
    default:
      break;
  }
  const NearbyItems kept = builder.Build(f);
  const NearbyItems fresh = WalkNearby(doc, f);
  QVERIFY(fresh.Nearby.size() > (change == 13 ? 2 : 10));
  QCOMPARE(kept, fresh);
  // The same rows as one stable, case-blind sort of them all in item order.
  ItemRows rows;
  for (const ItemId id : fresh.Nearby) rows.push_back({doc.ItemOf(id)->LabelText(), doc.RefOf(id)});
  ItemRows sorted = rows;
  std::sort(sorted.begin(), sorted.end(), [](const ItemRow& a, const ItemRow& b) {
    // item order: world refs below the plans' bases, then by plan and position
    return a.Ref < b.Ref;
  });
  SortItemRows(sorted);
  QCOMPARE(rows, sorted);
}

void TestNavigation::showEntry_data() {
  QTest::addColumn<uint>("before");
  QTest::addColumn<int>("tag");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<uint>("after");
  const uint marker = 1u << 20;
  // -1 sets bits 0 to 8 (0x1FF) and leaves higher bits alone, which the marker in bit 20 shows.
  QTest::newRow("all") << marker << -1 << false << (0x1FFu | marker);
  // -2 clears the same nine bits; bits 9 and 20 stay.
  QTest::newRow("none") << (0x1FFu | marker | (1u << 9)) << -2 << false << (marker | (1u << 9));
  // Without shift the mask is replaced as a whole, so the marker goes too.
  QTest::newRow("kind alone") << (1u | marker) << 5 << false << (1u << 5);
  QTest::newRow("shift adds") << 1u << 5 << true << (1u | (1u << 5));
  QTest::newRow("shift removes") << (1u | (1u << 5)) << 5 << true << 1u;
  // Shifting a 32-bit value by 40 is undefined in C++, so such a tag must be turned away before
  // the shift.
  QTest::newRow("tag beyond 31 ignored") << 1u << 40 << false << 1u;
}

void TestNavigation::showEntry() {
  QFETCH(uint, before);
  QFETCH(int, tag);
  QFETCH(bool, shift);
  QFETCH(uint, after);
  // The cast gives both sides the same type for QCOMPARE.
  QCOMPARE(uint(ApplyShowEntry(before, tag, shift)), after);
}

void TestNavigation::keepPosition_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("distance");
  QTest::addColumn<int>("top");
  // The distance is the selected row less the top row: 30 - 4 = 26 puts the item back at the same
  // height.
  QTest::newRow("same distance") << 30 << 4 << 26;
  // 2 - 5 would be -3, so the top row is held at 0.
  QTest::newRow("not above the first row") << 2 << 5 << 0;
  QTest::newRow("item gone: top") << -1 << 4 << 0;
  QTest::newRow("nothing selected before") << 7 << -1 << 0;
}

void TestNavigation::keepPosition() {
  QFETCH(int, row);
  QFETCH(int, distance);
  QFETCH(int, top);
  const ListPosition p = KeepListPosition(row, distance);
  // The row comes back unchanged, also when it is -1.
  QCOMPARE(p.SelectedRow, row);
  QCOMPARE(p.TopRow, top);
}

void TestNavigation::cursorText_data() {
  QTest::addColumn<QString>("lat");
  QTest::addColumn<QString>("lng");
  QTest::addColumn<bool>("read");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::newRow("compass") << "12.3N"
                           << "45.6E" << true << 4560 << -1230;
  QTest::newRow("compass, blanks and small letters") << " 12.3 n "
                                                     << "45.6e" << true << 4560 << -1230;
  QTest::newRow("plain signed numbers") << "-12.3"
                                        << "45.6" << true << 4560 << -1230;
  // What Copy Location writes, pasted into the one box: both values, the other box not read.
  QTest::newRow("a pair in Lat") << "12.3N, 45.6W"
                                 << "99E" << true << -4560 << -1230;
  QTest::newRow("the lists' pair") << "12.3N,45.6W"
                                   << "" << true << -4560 << -1230;
  QTest::newRow("east-west first") << "45.6W 12.3S"
                                   << "" << true << -4560 << 1230;
  QTest::newRow("a copied route line") << "2. Alpha (0.5S,102.1E), walk"
                                       << "" << true << 10210 << 50;
  QTest::newRow("beyond 99.99 as written") << "102.5S"
                                           << "101.9W" << true << -10190 << 10250;
  const CoordPair code = ParseLocation("0a0b0c0d");
  QTest::newRow("8 hexadecimal digits: a code, Long ignored") << "0a0b0c0d"
                                                              << "45E" << true << code.X << code.Y;
  const CoordPair readout = ParseLocation("(a0a00024, x: 130.0, y: 10.0)");
  QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)"
                           << "" << true << readout.X << readout.Y;
  QTest::newRow("unreadable readout") << "(a0a00024, x: 1.2.3, y: 4)"
                                      << "" << false << 0 << 0;
  QTest::newRow("nonsense") << "abc"
                            << "x" << false << 0 << 0;
  QTest::newRow("empty boxes") << ""
                               << " " << false << 0 << 0;
  QTest::newRow("east-west missing") << "12.3N"
                                     << "" << false << 0 << 0;
  QTest::newRow("east-west letter in Lat") << "12.3E"
                                           << "4W" << false << 0 << 0;
  QTest::newRow("8 characters that are no code") << "12.3456N"
                                                 << "1W" << true << -100 << -1234;
}

void TestNavigation::cursorText() {
  QFETCH(QString, lat);
  QFETCH(QString, lng);
  QFETCH(bool, read);
  QFETCH(int, x);
  QFETCH(int, y);
  const LocationReading r = ReadLocationBoxes(lat, lng);
  QCOMPARE(r.Location.has_value(), read);
  QCOMPARE(r.Problem.isEmpty(), read);  // a location, or the reason there is none
  if (read) QCOMPARE(*r.Location, (CoordPair{x, y}));
}

void TestNavigation::clipboardLocation_data() {
  QTest::addColumn<QString>("copied");
  QTest::addColumn<QString>("lat");  // what goes into Lat; empty: nothing moves
  QTest::newRow("bare code") << "a0a00024"
                             << "a0a00024";
  // Blanks and line ends around the code are cut, but its letters keep their case.
  QTest::newRow("bare code with blanks around") << "  A0A00024\n"
                                                << "A0A00024";
  QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)"
                           << "(a0a00024, x: 130.0, y: 10.0)";
  QTest::newRow("readout inside a chat line")
      << "[12:01] You are at (a0a00024, x: 13.0, y: 1.0) now"
      << "(a0a00024, x: 13.0, y: 1.0)";
  QTest::newRow("readout without offsets") << "at (7f7f0001)"
                                           << "(7f7f0001)";
  // The code in front is good, yet the whole readout is refused and not cut down to its code.
  QTest::newRow("unreadable offset") << "(a0a00024, x: 1.2.3, y: 4)"
                                     << "";
  // The length must be exactly eight; the first eight characters are not taken by themselves.
  QTest::newRow("nine characters") << "a0a000241"
                                   << "";
  QTest::newRow("not hexadecimal") << "a0a0002g"
                                   << "";
  QTest::newRow("ordinary text") << "meet me at the mill"
                                 << "";
  QTest::newRow("empty") << ""
                         << "";
}

void TestNavigation::clipboardLocation() {
  QFETCH(QString, copied);
  QFETCH(QString, lat);
  const std::optional<QString> found = FindLocationCode(copied);
  // No find is compared as an empty text, which is how the data rows write it.
  QCOMPARE(found.value_or(QString()), lat);
}

// What the location boxes of the Map and Edit pages read as a code: the same text reads the same
// everywhere.
void TestNavigation::locationCode_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("read");
  QTest::newRow("location code") << "a0a00024" << true;
  QTest::newRow("readout") << "(a0a00024, x: 130.0, y: 10.0)" << true;
  QTest::newRow("compass text stays as typed") << "12.3N" << false;
  QTest::newRow("a readout that cannot be read") << "(a0a00024, x: 1.2.3, y: 1)" << false;
}

void TestNavigation::locationCode() {
  QFETCH(QString, text);
  QFETCH(bool, read);
  const std::optional<CoordPair> p = ReadLocationCode(text);
  QCOMPARE(p.has_value(), read);
  // The value must be the one ParseLocation gives for the same text. It is dereferenced after
  // has_value has been checked.
  if (read) QCOMPARE(*p, ParseLocation(text));
}

REGISTER_TEST(TestNavigation);
#include "tst_navigation.moc"
