// The items' texts in their blocks: what a load reads comes back exactly, edits and their
// undo keep every text, an item the history holds outlives the world it was read into, text
// beyond Latin-1 is kept as typed, and every block goes once nothing holds it.
#include <QTest>

#include "TestSupport.h"
#include "world/Records.h"
#include "world/World.h"
#include "world/WorldDocument.h"

namespace {

// Latin-1 beyond ASCII in a name, and notes with markup and a continuation line.
const QByteArray kPlaces =
    "header\r\n"
    "!1,Caf\xe9 Mill,Town,12.3N 45.6E,3/14/2000,a,b,c,Mill<br>notes &gt; all\r\n"
    "second line\r\n"
    "!2,Gate,Portal,1N 1E,,a,b,c,To (2.0N, 2.0E)\r\n"
    "!3,Well,Other,3N 3E,,a,b,c,\r\n";

const QByteArray kPlan = "!1,Shop Row,Building,1N,1E,0S,0E,=1N,1E 2N,2E\r\n";

// What every text of the world reads, one line per item.
QStringList Texts(const World& w) {
  QStringList lines;
  for (const Node* n : w.Items) lines << n->Name + u'|' + n->Desc;
  for (const DetailNode* d : w.DetailFiles)
    for (const Node* n : d->Items) lines << n->Name + u'|' + n->Desc;
  return lines;
}

// The blocks of texts and items alive now.
struct Blocks {
  int64_t Texts = ItemText::BlocksAlive();
  int64_t Items = NodePool::BlocksAlive();
  friend bool operator==(const Blocks&, const Blocks&) = default;
};

const Node* ItemNamed(const World& w, const QString& name) {
  for (const Node* n : w.Items)
    if (n->Name == name) return n;
  return nullptr;
}

}  // namespace

class ItemTextTest : public QObject {
  Q_OBJECT
 private slots:
  // The texts as a QString would hold them, however they were made.
  void textsAsQString_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("Old Mill");
    QTest::newRow("latin1") << QString::fromLatin1("Caf\xe9 \xff");
    QTest::newRow("beyond latin1") << QStringLiteral(u"Stra\u00dfe \u03a9 \u6771\u4eac");
    QTest::newRow("long") << QString(300000, u'x') + QStringLiteral(u"\u20ac");
  }
  void textsAsQString() {
    QFETCH(QString, text);
    const ItemText t = text;
    QCOMPARE(t.ToQString(), text);
    QCOMPARE(t.size(), text.size());
    QVERIFY(t == text);
    QCOMPARE(t.IsWide(), !text.isEmpty() && text != QString::fromLatin1(text.toLatin1()));
    // Put together in an arena, in pieces: the first (ASCII in every row) as bytes, the rest
    // as UTF-16, which widens what came before when it must.
    TextArena arena;
    arena.Add(ByteView("filler that moves the next text off the start"));
    arena.Open();
    const QByteArray head = text.left(3).toLatin1();
    arena.Append(ByteView(head.constData(), size_t(head.size())));
    arena.Append(Utf16View(reinterpret_cast<const char16_t*>(text.utf16()) + head.size(),
                           size_t(text.size() - head.size())));
    const ItemText made = arena.Close();
    QCOMPARE(made.ToQString(), text);
    QCOMPARE(made.IsWide(), t.IsWide());
    QVERIFY(made == t);
  }

  // A load reads the texts exactly, whatever the blocks they are kept in, and frees every
  // block with the world.
  void loadReadsTextsAndFreesThem() {
    const Blocks before;
    {
      Folder f;
      // Notes of many lines, longer than a block of the arena, between short ones: as they
      // grow they move to another block, whole.
      QByteArray places = kPlaces;
      QByteArray longNotes = "first";
      for (int i = 0; i < 30000; ++i) longNotes += "\r\nline " + QByteArray::number(i);
      places += "!4,Long,Other,4N 4E,,a,b,c," + longNotes + "\r\n";
      for (int i = 5; i < 10000; ++i)
        places += "!" + QByteArray::number(i) + ",Place " + QByteArray::number(i) +
                  ",Shop,1N 1E,,a,b,c,Notes of " + QByteArray::number(i) + "\r\nline two\r\n";
      f.Write("Places.dat", places);
      f.Write("plan.map", kPlan);
      World w(f.Path());
      QVERIFY(w.LoadAll(true));
      const QStringList texts = Texts(w);
      QCOMPARE(texts.value(0),
               QString::fromLatin1("Caf\xe9 Mill|Mill\r\nnotes > all\r\nsecond line"));
      QCOMPARE(texts.value(1), QStringLiteral("Gate|To (2.0N, 2.0E)"));
      QCOMPARE(texts.value(2), QStringLiteral("Well|"));
      QCOMPARE(texts.value(3), QStringLiteral("Long|") + QString::fromLatin1(longNotes));
      for (int i = 5; i < 10000; ++i)
        QCOMPARE(texts.value(i - 1), QStringLiteral("Place %1|Notes of %1\r\nline two").arg(i));
      QCOMPARE(texts.last(), QStringLiteral("Shop Row|=1N,1E 2N,2E"));
      QVERIFY(!(before == Blocks()));
    }
    QVERIFY(before == Blocks());
  }

  // An edited name, its undo and redo through the document: each state's texts exactly, the
  // loaded text shared by the history's copies as long as they live.
  void editUndoRedo() {
    Folder f;
    f.Write("Places.dat", kPlaces);
    const Blocks before;
    {
      WorldDocument doc(f.Path());
      doc.Load(false);
      const Node* mill = doc->Items.Get(0);
      const QString loaded = mill->Name;
      const QString typed = QStringLiteral(u"Caf\u00e9 \u6771 Mill");
      WorldDiff diff = doc.Change(ChangeScope{.Items = {mill}}, [&](WorldDocument::Edit& e) {
        e.Own(mill).Name = typed;
        e.Own(mill).Desc += QStringLiteral(" (seen)");
      });
      QCOMPARE(mill->Name.ToQString(), typed);
      QVERIFY(mill->Name.IsWide());
      QCOMPARE(mill->Desc.ToQString(), QStringLiteral("Mill\r\nnotes > all\r\nsecond line (seen)"));
      QVERIFY(doc.Apply(diff, false));
      QCOMPARE(mill->Name.ToQString(), loaded);
      QCOMPARE(mill->Desc.ToQString(), QStringLiteral("Mill\r\nnotes > all\r\nsecond line"));
      QVERIFY(doc.Apply(diff, true));
      QCOMPARE(mill->Name.ToQString(), typed);
      // A save writes what the format carries ("?" beyond Latin-1) and leaves the item as typed.
      FileResult saved = const_cast<World&>(doc.Data()).SaveRecordFile("typed.dat", doc->Items);
      QVERIFY(saved);
      QVERIFY(!saved.Warnings.isEmpty());
      QVERIFY(f.Read("typed.dat").startsWith("!1,Caf\xe9 ? Mill,Town,"));
      QCOMPARE(mill->Name.ToQString(), typed);
    }
    QVERIFY(before == Blocks());
  }

  // A reload while the history holds an item taken out and the copies of an edit: the old
  // load's blocks stay while they are held, and all go with the history.
  void reloadWhileHistoryHoldsItems() {
    Folder f;
    f.Write("Places.dat", kPlaces);
    const Blocks before;
    {
      WorldDocument doc(f.Path());
      doc.Load(false);
      const Node* gate = ItemNamed(doc.Data(), "Gate");
      const Node* mill = doc->Items.Get(0);
      std::vector<WorldDiff> history;
      history.push_back(doc.Change(ChangeScope{.Items = {mill}}, [&](WorldDocument::Edit& e) {
        e.Own(mill).Name = QStringLiteral("Renamed");
      }));
      history.push_back(
          doc.Change(ChangeScope{.Lists = {&doc->Items}}, [&](WorldDocument::Edit& e) {
            e.Taken.push_back(e.Own(&doc->Items).Take(doc->Items.IndexOf(gate)));
          }));
      QVERIFY(!ItemNamed(doc.Data(), "Gate"));
      const Blocks held;
      // Another database is read in: the old items go, but for those the history holds.
      f.Write("Places.dat", "header\r\n!7,Other Place,Town,5N 5E,,a,b,c,Other notes\r\n");
      doc.Load(false);
      QCOMPARE(Texts(doc.Data()), QStringList{"Other Place|Other notes"});
      QCOMPARE(gate->Name.ToQString(), QStringLiteral("Gate"));
      QCOMPARE(gate->Desc.ToQString(), QStringLiteral("To (2.0N, 2.0E)"));
      QCOMPARE(history[0].ItemsChanged().size(), size_t(1));
      // Still their blocks (and the new load's).
      QVERIFY(Blocks().Texts >= held.Texts && Blocks().Items >= held.Items);
      history.clear();
      doc.Load(false);  // the database once more: the load before goes as well
      QCOMPARE(Texts(doc.Data()), QStringList{"Other Place|Other notes"});
    }
    QVERIFY(before == Blocks());
  }

  // A record read from a QString (a download, a record the editor builds) keeps text beyond
  // Latin-1 exactly, in the name and the notes.
  void recordBeyondLatin1() {
    World w(QString{});
    const QString name = QStringLiteral(u"\u0141\u00f3d\u017a");
    const QString notes = QStringLiteral(u"Caf\u00e9\r\n\u2192 north");
    QVERIFY(w.ParseRecord("!9," + name + ",Town,1N,1E,0S,0E," + notes));
    QCOMPARE(w.Items.Get(0)->Name.ToQString(), name);
    QCOMPARE(w.Items.Get(0)->Desc.ToQString(), notes);
    const Node* place = w.ParsePlace("!10," + name + ",Town,1N 1E,,a,b,c," + notes);
    QCOMPARE(place->Name.ToQString(), name);
    QCOMPARE(place->Desc.ToQString(), notes);
  }
};

REGISTER_TEST(ItemTextTest);
#include "ItemTextTest.moc"
