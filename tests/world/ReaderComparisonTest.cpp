// The world's readers, which read fields in place from a file's bytes, against the plain
// line-by-line reader (ReferenceReader.h) on the sample world, on its files with other line
// ends, and on many damaged copies of them.
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include "ReferenceReader.h"
#include "TestSupport.h"
#include "world/World.h"

namespace {

QByteArray SampleFile(const QString& name) {
  QFile f(QStringLiteral(VORLITH_SAMPLE_DIR "/") + name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList SamplePlans() {
  QStringList plans;
  for (const QString& name : QDir(QStringLiteral(VORLITH_SAMPLE_DIR)).entryList({"*.map"}))
    plans << name;
  return plans;
}

// Describes the first difference, or an empty text.
QString Difference(const Node& got, const reference::Item& want, bool compareId) {
  auto differ = [](const char* field, const QString& a, const QString& b) {
    return QStringLiteral("%1: got \"%2\", want \"%3\"").arg(field, a, b);
  };
  if (compareId && got.Id != want.Id)
    return differ("Id", QString::number(got.Id), QString::number(want.Id));
  if (got.Name != want.Name) return differ("Name", got.Name, want.Name);
  if (got.Kind != want.Kind)
    return differ("Kind", QString::number(got.Kind), QString::number(want.Kind));
  if (got.SrcX != want.SrcX || got.SrcY != want.SrcY || got.DestX != want.DestX ||
      got.DestY != want.DestY)
    return differ(
        "location",
        QStringLiteral("%1 %2 %3 %4").arg(got.SrcX).arg(got.SrcY).arg(got.DestX).arg(got.DestY),
        QStringLiteral("%1 %2 %3 %4")
            .arg(want.SrcX)
            .arg(want.SrcY)
            .arg(want.DestX)
            .arg(want.DestY));
  if (got.Desc != want.Desc) return differ("Desc", got.Desc, want.Desc);
  if (got.Updated.date() != want.Updated.date())
    return differ("Updated", got.Updated.toString(), want.Updated.toString());
  return {};
}

void ComparePlaces(const QByteArray& bytes, const char* what) {
  World world(QDir::tempPath());
  world.ReadPlaces(bytes);
  const auto want = reference::Places(bytes, QDateTime::currentDateTime());
  QCOMPARE(world.Items.Count(), static_cast<int>(want.size()));
  for (int i = 0; i < world.Items.Count(); ++i) {
    const QString d = Difference(*world.Items.Get(i), want[static_cast<size_t>(i)], true);
    QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1, place %2: %3").arg(what).arg(i).arg(d)));
  }
}

// Records read as a plan: every record is filed, in order, with the fields as read.
void CompareRecords(const QByteArray& bytes, const char* what) {
  World world(QDir::tempPath());
  DetailNode* plan = world.AddDetailFile(QStringLiteral("x.map"));
  world.ReadRecords(bytes, plan->FileName, &plan->Items, plan);
  const auto want = reference::Records(bytes);
  QCOMPARE(plan->Items.Count(), static_cast<int>(want.size()));
  for (int i = 0; i < plan->Items.Count(); ++i) {
    const QString d = Difference(*plan->Items.Get(i), want[static_cast<size_t>(i)], false);
    QVERIFY2(d.isEmpty(), qPrintable(QStringLiteral("%1, record %2: %3").arg(what).arg(i).arg(d)));
  }
}

// The same bytes with damage: bytes changed to field and line characters, bytes dropped and
// doubled. Never a NUL (which makes Places.dat no text at all).
QByteArray Damaged(QByteArray bytes, QRandomGenerator& rng, int changes) {
  static const char kBytes[] = ",,,!!\r\n\n -+.0123456789NSEWnsew<>/&gt;br\xe9\xff\x01 tTpP";
  for (int i = 0; i < changes && !bytes.isEmpty(); ++i) {
    const qsizetype at = rng.bounded(bytes.size());
    switch (rng.bounded(3)) {
      case 0:
        bytes[at] = kBytes[rng.bounded(static_cast<int>(sizeof kBytes) - 1)];
        break;
      case 1:
        bytes.remove(at, 1 + rng.bounded(8));
        break;
      default:
        bytes.insert(at, bytes.mid(at, 1 + rng.bounded(16)));
        break;
    }
  }
  return bytes;
}

}  // namespace

class ReaderComparisonTest : public QObject {
  Q_OBJECT
 private slots:
  void sampleWorldFiles() {
    const QByteArray places = SampleFile("Places.dat");
    QVERIFY2(places.size() > 10000, "the sample world is missing");
    ComparePlaces(places, "Places.dat");
    CompareRecords(SampleFile("Updates.dat"), "Updates.dat");
    const QStringList plans = SamplePlans();
    QVERIFY(!plans.isEmpty());
    for (const QString& plan : plans) CompareRecords(SampleFile(plan), qPrintable(plan));
  }

  // LF-only and mixed line ends, lines before the first record, no final line break.
  void otherLineEnds() {
    const QByteArray places = SampleFile("Places.dat");
    QByteArray records = SampleFile("Updates.dat");
    for (const QString& plan : SamplePlans()) records += SampleFile(plan);
    for (const QByteArray& bytes : {places, records}) {
      QByteArray lf = bytes;
      lf.replace("\r\n", "\n");
      QByteArray mixed = bytes;
      for (qsizetype i = mixed.indexOf("\r\n"), k = 0; i >= 0; i = mixed.indexOf("\r\n", i + 1))
        if (++k % 3 == 0) mixed.remove(i, 1);
      const QByteArray preamble = "loose line, with a comma\r\n\r\nno comma\n" + bytes;
      QByteArray cut = bytes;
      cut.chop(2);
      ComparePlaces(lf, "LF");
      ComparePlaces(mixed, "mixed");
      ComparePlaces(preamble, "preamble");
      CompareRecords(lf, "LF");
      CompareRecords(mixed, "mixed");
      CompareRecords(preamble, "preamble");
      CompareRecords(cut, "no final break");
      CompareRecords("\r\r\n\n\r\n!1,a\r\r\n\n!\r\n!,x\n" + cut + "\r\r", "lone CRs");
    }
  }

  // Damaged copies of pieces of the sample files, read both ways.
  void damagedFiles() {
    const QByteArray places = SampleFile("Places.dat");
    const QByteArray plan = SampleFile(SamplePlans().value(0));
    QRandomGenerator rng(20240611);
    for (int round = 0; round < 300; ++round) {
      const qsizetype from = rng.bounded(places.size() - 4000);
      const QByteArray piece = "header\r\n" + places.mid(from, 100 + rng.bounded(3000));
      QByteArray damagedPlaces = Damaged(piece, rng, 1 + rng.bounded(40));
      if (!damagedPlaces.contains("\n!")) damagedPlaces += "\n!1,keeps the file a database";
      ComparePlaces(damagedPlaces, "damaged Places.dat");
      const qsizetype at = rng.bounded(plan.size() - 4000);
      CompareRecords(Damaged(plan.mid(at, 100 + rng.bounded(3000)), rng, 1 + rng.bounded(40)),
                     "damaged plan");
      if (QTest::currentTestFailed()) {
        qInfo("round %d", round);
        return;
      }
    }
  }

  // The markup cleaner, which does its three passes in one sweep, against the passes one by one
  // on texts made of little but markup.
  void stripHtmlAsItsRuleReads() {
    const QString alphabet = QStringLiteral("<<>>bBrR&&gt;; x\r\n");
    QRandomGenerator rng(7031);
    for (int round = 0; round < 20000; ++round) {
      const QString text = RandomText(rng, alphabet, 0, 24);
      QString plain = text, swept = text;
      reference::StripHtmlPlain(plain);
      StripHtml(swept);
      QVERIFY2(
          swept == plain,
          qPrintable(QStringLiteral("\"%1\": got \"%2\", want \"%3\"").arg(text, swept, plain)));
    }
  }

  // The QString entry points read records and places as the file readers do.
  void stringEntryPoints() {
    const auto records = reference::Records(SampleFile(SamplePlans().value(0)));
    QVERIFY(!records.empty());
    World world(QDir::tempPath());
    DetailNode* plan = world.AddDetailFile(QStringLiteral("x.map"));
    const QStringList lines = reference::Lines(SampleFile(SamplePlans().value(0)));
    QString pending;
    for (const QString& line : lines) {
      if (line.startsWith(u'!') && !pending.isEmpty()) {
        world.ParseRecord(pending, &plan->Items, plan);
        pending.clear();
      }
      pending += pending.isEmpty() ? line : QStringLiteral("\r\n") + line;
    }
    world.ParseRecord(pending, &plan->Items, plan);
    QCOMPARE(plan->Items.Count(), static_cast<int>(records.size()));
    for (int i = 0; i < plan->Items.Count(); ++i)
      QCOMPARE(Difference(*plan->Items.Get(i), records[static_cast<size_t>(i)], false), QString());
  }
};

REGISTER_TEST(ReaderComparisonTest);
#include "ReaderComparisonTest.moc"
