// A record of settings on a real file: each field from its key, its fallback where the file
// has no readable value, and every field written back where it is read from.
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "TestFiles.h"
#include "TestMain.h"
#include "platform/SettingsRecord.h"
#include "platform/SettingsStore.h"

namespace {

// Binds the fields of a plain struct to a SettingsRecord and runs it against a SettingsStore in a
// temporary directory. One test puts raw text in the file and checks the struct after Read; the
// other writes through one store and reads through a second on the same path, so the values must
// have passed through the file. Both take the bindings from RecordOf and the schema from Own, and
// open the store before the record uses it.
const QLatin1String Section("Settings");

struct Fields {
  bool Grid = false;
  int Colour = 0;
  QString Url;
};

// The record refers to the variables of f, since Read fills them through it, so f must outlive the
// record.
SettingsRecord RecordOf(Fields& f) {
  SettingsRecord record(Section);
  // The fallbacks true and 7 differ from the struct's initial false and 0, so a fallback can be
  // told from a field left alone.
  record.Flag(QLatin1String("Grid"), f.Grid, true)
      .Number(QLatin1String("Colour"), f.Colour, 7)
      .Text(QLatin1String("URL"), f.Url, QStringLiteral("http://fallback.example/"));
  return record;
}

SettingsSchema Own() {
  SettingsSchema own;
  own.Add(Section, {QLatin1String("Grid"), QLatin1String("Colour"), QLatin1String("URL")});
  return own;
}

}  // namespace

class SettingsRecordTest : public QObject {
  Q_OBJECT

 private slots:
  void readsEachFieldOrItsFallback_data();
  void readsEachFieldOrItsFallback();
  void writesWhatItReads();
};

void SettingsRecordTest::readsEachFieldOrItsFallback_data() {
  QTest::addColumn<QByteArray>("text");
  QTest::addColumn<bool>("grid");
  QTest::addColumn<int>("colour");
  QTest::addColumn<QString>("url");
  QTest::newRow("all there") << QByteArray(
                                    "[Settings]\r\nGrid=0\r\nColour=255\r\nURL=http://a/\r\n")
                             << false << 255 << "http://a/";
  QTest::newRow("none there") << QByteArray() << true << 7 << "http://fallback.example/";
  // Digits with a letter after them count as unreadable: "12x" gives the fallback 7, not 12.
  QTest::newRow("unreadable numbers") << QByteArray("[Settings]\r\nGrid=yes\r\nColour=12x\r\n")
                                      << true << 7 << "http://fallback.example/";
  QTest::newRow("another section")
      << QByteArray("[Other]\r\nGrid=0\r\nColour=3\r\n") << true << 7 << "http://fallback.example/";
}

void SettingsRecordTest::readsEachFieldOrItsFallback() {
  QFETCH(QByteArray, text);
  QFETCH(bool, grid);
  QFETCH(int, colour);
  QFETCH(QString, url);
  QTemporaryDir dir;
  const QString path = dir.filePath("vorlith.ini");
  // An empty text writes nothing, so the "none there" row reads from a path where no file exists.
  if (!text.isEmpty()) QVERIFY(testfiles::Write(path, text));
  SettingsStore ini(path, Own());
  ini.Open();
  Fields f;
  f.Grid = !grid;  // every field is set by the read, whatever it held
  f.Colour = -1;
  f.Url = QStringLiteral("before");
  RecordOf(f).Read(ini);
  QCOMPARE(f.Grid, grid);
  QCOMPARE(f.Colour, colour);
  QCOMPARE(f.Url, url);
}

void SettingsRecordTest::writesWhatItReads() {
  QTemporaryDir dir;
  const QString path = dir.filePath("vorlith.ini");
  {
    // The inner block ends the first store's life before the file is read back.
    SettingsStore ini(path, Own());
    ini.Open();
    Fields f{false, 1605144, QStringLiteral("http://places.example/x?y=1")};
    RecordOf(f).Write(ini);
  }
  const QByteArray written = testfiles::Read(path);
  QVERIFY2(written.contains("Grid=0"), written.constData());
  QVERIFY2(written.contains("Colour=1605144"), written.constData());
  SettingsStore again(path, Own());
  again.Open();
  Fields back;
  RecordOf(back).Read(again);
  // The fallback of Grid is true, so false here must come from the file.
  QCOMPARE(back.Grid, false);
  QCOMPARE(back.Colour, 1605144);
  QCOMPARE(back.Url, QStringLiteral("http://places.example/x?y=1"));
}

REGISTER_TEST(SettingsRecordTest);
#include "SettingsRecordTest.moc"
