// Renewing the window's item references after items are removed or the world is reloaded.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "TestEntries.h"
#include "TestMain.h"
#include "navigation/ItemListModel.h"
#include "navigation/ItemRefs.h"
#include "world/World.h"

namespace {

// Positions 0..4 of the world list: three database items, a user item and a marker.
const Entry Mill{12, "Mill", KindTown, 100, 100, 0};
const Entry Gate{13, "Gate", KindPortal, 200, 200, 0};
const Entry Well{14, "Well", KindOther, 300, 300, 0};
const Entry Camp{5001, "Camp", KindOther, 400, 400, 1};
const Entry Flag{5002, "Flag", KindMarker, 500, 500, 0};

}  // namespace

class ItemRefsTest : public QObject {
  Q_OBJECT

 private slots:
  // Every kind of reference follows its item when an item before it is removed; rows of the
  // removed item go, and the route goes as a whole when one of its stops is gone.
  void removalShiftsEveryReference() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Mill, Gate, Well, Camp, Flag});
    const World& w = doc->Data();
    ItemRefs refs;
    refs.SelItem = 2;
    refs.EditorItem = 2;
    refs.RouteStart = 4;
    refs.RouteEnd = 0;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, false);
    TakeOut(*doc, w.Items, 1);  // Gate
    const RenewedRefs done = renewal.Apply(*doc, refs, false);
    QCOMPARE(refs.SelItem, 1);
    QCOMPARE(refs.EditorItem, 1);
    QCOMPARE(refs.RouteStart, 3);
    QCOMPARE(refs.RouteEnd, 0);
    QVERIFY(done.SelItem && done.EditorItem && done.RouteEnds);
  }

  // The lists name their items by number: a removal shifts nothing in them; the rows of a
  // removed item go (the whole route, which is no route without a stop), a row of no item
  // stays, and a changed item's row shows its new text.
  void listsFollowTheDocument() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Mill, Gate, Well, Camp});
    const World& w = doc->Data();
    auto id = [&](int ref) { return doc->IdOf(ref); };
    ItemListModel nearby(*doc);
    nearby.SetIds({id(0), id(1), id(2)});
    ItemListModel route(*doc, nullptr, {}, true);
    route.SetRows({ListRow{.Ref = -1}, ListRow{.Id = id(2)}, ListRow{.Id = id(3)}});
    QSignalSpy dropped(&route, &ItemListModel::RowsDropped);
    TakeOut(*doc, w.Items, 0);  // Mill, on no route
    QCOMPARE(nearby.Count(), 2);
    QCOMPARE(nearby.RefAt(0), 0);  // the Gate, now at 0
    QCOMPARE(nearby.TextAt(1), QString("Well (3S,3E)"));
    QCOMPARE(route.Count(), 3);
    QCOMPARE(route.RefAt(0), -1);  // the row of no item stays as it is
    QCOMPARE(route.RefAt(2), 2);
    QCOMPARE(dropped.count(), 0);
    const Node* well = w.Items.Get(1);
    QSignalSpy changed(&nearby, &QAbstractItemModel::dataChanged);
    doc->Change({.Items = {well}},
                [&](WorldDocument::Edit& e) { e.Own(well).Name = QStringLiteral("Deep Well"); });
    QCOMPARE(changed.count(), 1);
    QCOMPARE(nearby.TextAt(1), QString("Deep Well (3S,3E)"));
    TakeOut(*doc, w.Items, 1);  // the Well, a stop of the route
    QCOMPARE(nearby.Count(), 1);
    QCOMPARE(route.Count(), 0);
    QCOMPARE(dropped.count(), 1);
  }

  void wholeTextsMatchedAsEveryRowsTextWould_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");  // the rows of that text, whatever their case
    QTest::newRow("a row's text") << "Mill (1S,1E)" << 1;
    QTest::newRow("in other case") << "mILL (1s,1e)" << 1;
    QTest::newRow("two rows of one text in other cases") << "mill (4S,4E)" << 2;
    QTest::newRow("a name holding a bracket") << "Fort (old) (2S,2E)" << 1;
    QTest::newRow("the name alone") << "Mill" << 0;
    QTest::newRow("the place alone") << "(1S,1E)" << 0;
    QTest::newRow("a row of no name") << " (3S,3E)" << 1;
    QTest::newRow("a name beyond Latin-1") << QString::fromUtf8("\u017Buraw (5S,5E)") << 1;
    QTest::newRow("blanks around it") << " Mill (1S,1E) " << 0;
    QTest::newRow("the start of one") << "Mill (1S" << 0;
    QTest::newRow("empty") << "" << 0;
  }

  // The choices' model finds a whole text without making every row's text: what it finds is
  // what the plain search through each row's text finds, for each way of matching the boxes
  // ask, from any row, wrapping or not.
  void wholeTextsMatchedAsEveryRowsTextWould() {
    QFETCH(QString, text);
    QFETCH(int, rows);
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {{12, "Mill", KindTown, 100, 100, 0},
                                             {13, "Fort (old)", KindTown, 200, 200, 0},
                                             {14, "", KindOther, 300, 300, 0},
                                             {15, "MILL", KindTown, 400, 400, 0},
                                             {16, "mill", KindTown, 400, 400, 0},
                                             {17, "Crane", KindTown, 500, 500, 0}});
    const Node* crane = doc->Data().Items.Get(5);
    doc->Change({.Items = {crane}}, [&](WorldDocument::Edit& e) {
      e.Own(crane).Name = QString::fromUtf8("\u017Buraw");
    });
    ItemListModel choices(*doc);
    std::vector<ItemId> ids;
    for (int ref = 0; ref < 6; ++ref) ids.push_back(doc->IdOf(ref));
    choices.SetIds(ids);
    QCOMPARE(
        choices.match(choices.index(0), Qt::DisplayRole, text, -1, Qt::MatchFixedString).size(),
        rows);
    for (const Qt::MatchFlags flags :
         {Qt::MatchFlags(Qt::MatchFixedString), Qt::MatchFixedString | Qt::MatchCaseSensitive,
          Qt::MatchFlags(Qt::MatchExactly), Qt::MatchFixedString | Qt::MatchWrap}) {
      for (const int from : {0, 4}) {
        for (const int hits : {1, -1}) {
          const QModelIndex start = choices.index(from);
          QCOMPARE(choices.match(start, Qt::DisplayRole, text, hits, flags),
                   choices.QAbstractListModel::match(start, Qt::DisplayRole, text, hits, flags));
        }
      }
    }
  }

  void removedItemIsCleared() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Mill, Gate, Well});
    const World& w = doc->Data();
    ItemRefs refs;
    refs.SelItem = 1;
    refs.EditorItem = 1;
    refs.RouteEnd = 1;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, false);
    TakeOut(*doc, w.Items, 1);
    renewal.Apply(*doc, refs, false);
    QCOMPARE(refs.SelItem, -1);
    QCOMPARE(refs.EditorItem, -1);  // pending edits have no item to go to any more
    QCOMPARE(refs.RouteEnd, -1);
  }

  // An item that is renamed and moved in the same change that takes another out (an undo step
  // puts fields and lists back at once) is still the item its references name.
  void changedItemIsFollowedByItsNumber() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Mill, Gate, Well});
    const World& w = doc->Data();
    ItemRefs refs;
    refs.SelItem = 2;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, false);
    const Node* well = w.Items.Get(2);
    doc->Change({.Lists = {&w.Items}, .Items = {well}}, [&](WorldDocument::Edit& e) {
      e.Own(well).Name = QStringLiteral("Deep Well");
      e.Own(well).SrcX = 999;
      e.Taken.push_back(e.Data.Items.Take(0));
    });
    renewal.Apply(*doc, refs, false);
    QCOMPARE(refs.SelItem, 1);
  }

  void nothingChangedReportsNothing() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Mill, Gate});
    ItemRefs refs;
    refs.SelItem = 1;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, false);
    const RenewedRefs done = renewal.Apply(*doc, refs, false);
    QVERIFY(!done.SelItem && !done.RouteEnds);
    QCOMPARE(refs.SelItem, 1);
  }

  // After a reload every item is a new object, possibly at another position and, for the
  // user's items and markers, with another Id. Which old item does the reference find?
  void reloadFindsTheSameItem_data() {
    QTest::addColumn<int>("before");  // position selected before the reload
    QTest::addColumn<int>("after");   // position expected after it (-1 cleared)
    QTest::addColumn<bool>("renameMill");
    QTest::newRow("database item, moved down") << 0 << 1 << false;
    QTest::newRow("database item renamed by the database") << 0 << 1 << true;
    QTest::newRow("user item renumbered") << 3 << 3 << false;
    QTest::newRow("marker renumbered") << 4 << 4 << false;
    QTest::newRow("item gone") << 2 << -1 << false;
  }
  void reloadFindsTheSameItem() {
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(bool, renameMill);
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Mill, Gate, Well, Camp, Flag});
    ItemRefs refs;
    refs.SelItem = before;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, true);
    // The new database adds an item in front, drops the Well and may rename the Mill; the
    // user's item and the marker come after it with Ids one higher, and a new user item
    // takes the Camp's old Id.
    Entry mill = Mill;
    if (renameMill) mill.Name = "Old Mill";
    Reload(*doc,
           {Entry{11, "Inn", KindShop, 50, 50, 0}, mill, Gate,
            Entry{5002, "Camp", KindOther, 400, 400, 1},
            Entry{5003, "Flag", KindMarker, 500, 500, 0}, Entry{5001, "Tent", KindOther, 1, 1, 1}});
    renewal.Apply(*doc, refs, true);
    QCOMPARE(refs.SelItem, after);
  }

  // The user's items are never matched by Id alone: after a reload another item may carry it.
  void userItemIsNotFoundByIdAlone() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Camp});
    ItemRefs refs;
    refs.SelItem = 0;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, true);
    Reload(*doc, {Entry{5001, "Tent", KindOther, 1, 1, 1}});
    renewal.Apply(*doc, refs, true);
    QCOMPARE(refs.SelItem, -1);
  }

  // Two items that look the same are told apart only by their Ids; when the Ids no longer
  // match, neither is taken.
  void lookAlikesAreNotGuessed() {
    QTemporaryDir dir;
    const auto doc = DocumentOf(dir.path(), {Flag, Entry{5003, "Flag", KindMarker, 500, 500, 0}});
    ItemRefs refs;
    refs.SelItem = 1;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, true);
    Reload(*doc, {Entry{5010, "Flag", KindMarker, 500, 500, 0},
                  Entry{5011, "Flag", KindMarker, 500, 500, 0}});
    renewal.Apply(*doc, refs, true);
    QCOMPARE(refs.SelItem, -1);
  }

  void planItemsAndThePlanFollowTheirFile() {
    QTemporaryDir dir;
    auto built = std::make_unique<World>(dir.path());
    DetailNode* a = built->AddDetailFile(QStringLiteral("a.map"));
    DetailNode* b = built->AddDetailFile(QStringLiteral("b.map"));
    Add(a->Items, Entry{10001, "Hall", KindBuilding, 10, 10, 1});
    Add(b->Items, Entry{20001, "Road", KindRoad, 20, 20, 1});
    Add(b->Items, Entry{20002, "Inn", KindBuilding, 30, 30, 1});
    const auto doc = std::make_unique<WorldDocument>(std::move(built));
    ItemRefs refs;
    refs.SelItem = DetailRef(b->BaseId, 1);
    refs.CurDetail = 1;
    const RefRenewal renewal = RefRenewal::Capture(*doc, refs, false);
    TakeOut(*doc, b->Items, 0);
    renewal.Apply(*doc, refs, false);
    QCOMPARE(refs.SelItem, DetailRef(b->BaseId, 0));
    QCOMPARE(refs.CurDetail, 1);
  }

  void keysOfNoItemAreInvalid() {
    QTemporaryDir dir;
    World w(dir.path());
    QVERIFY(!KeyOfRef(w, -1).Valid);
    QVERIFY(!KeyOfRef(w, 7).Valid);
    QCOMPARE(RefOfKey(w, ItemKey{}), -1);
  }
};

REGISTER_TEST(ItemRefsTest);
#include "ItemRefsTest.moc"
