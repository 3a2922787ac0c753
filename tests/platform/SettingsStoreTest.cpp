// The settings store on real files: what it reads, what it writes and when, and what it does
// with a file that is damaged, not a file at all, or cannot be written.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "platform/IniValues.h"
#include "platform/SettingsStore.h"
#include "world/AtomicFile.h"

namespace {

using namespace testfiles;

// The store with every notice recorded.
struct Opened {
  std::unique_ptr<SettingsStore> Store;
  QStringList Notices;
};
std::unique_ptr<Opened> Open(const QString& path) {
  auto o = std::make_unique<Opened>();
  o->Store = std::make_unique<SettingsStore>(path);
  o->Store->SetNotice([n = &o->Notices](const QString& text) { *n << text; });
  o->Store->Open();
  return o;
}

}  // namespace

class SettingsStoreTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> dir;
  QString ini;

 private slots:
  void init() {
    dir = std::make_unique<QTemporaryDir>();
    ini = dir->filePath("vorlith.ini");
  }

  void missingFileIsCreatedByTheFirstWrite() {
    auto o = Open(ini);
    QCOMPARE(ReadIniInt(*o->Store, "Settings", "Grid", 7), 7);
    QVERIFY(!QFile::exists(ini));
    WriteIniBool(*o->Store, "Settings", "Grid", true);
    WriteIniInt(*o->Store, "Main", "Top", -3);
    QCOMPARE(Read(ini), QByteArray("[Settings]\nGrid=1\n\n[Main]\nTop=-3\n"));
    QVERIFY(o->Notices.isEmpty());
    QVERIFY(!QFile::exists(o->Store->BadCopyPath()));
  }

  // Nothing but a regular file is opened, read or replaced; the run keeps its settings in
  // memory and says once why they cannot be kept.
  void notAFileIsLeftAsItIs_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("named");
    QTest::newRow("named pipe") << "fifo"
                                << "named pipe";
    QTest::newRow("directory") << "dir"
                               << "directory";
    QTest::newRow("link to nothing") << "dangling"
                                     << "link to a file that does not exist";
    QTest::newRow("link to a device") << "device"
                                      << "device";
  }
  void notAFileIsLeftAsItIs() {
    QFETCH(QString, kind);
    QFETCH(QString, named);
    QVERIFY(PutNotAFile(ini, kind));
    const QString before = Snapshot(ini);
    auto o = Open(ini);
    QCOMPARE(o->Notices.size(), 1);
    QVERIFY2(o->Notices[0].contains(QDir::toNativeSeparators(ini)) && o->Notices[0].contains(named),
             qPrintable(o->Notices[0]));
    QVERIFY(!o->Store->Kept());
    QCOMPARE(ReadIniInt(*o->Store, "Settings", "ProxyPort", 1080), 1080);
    WriteIniInt(*o->Store, "Settings", "ProxyPort", 8080);
    QCOMPARE(ReadIniInt(*o->Store, "Settings", "ProxyPort", 1080), 8080);  // kept in memory
    QCOMPARE(o->Notices.size(), 1);
    QCOMPARE(Snapshot(ini), before);
    QVERIFY(!QFileInfo::exists(o->Store->BadCopyPath()));
  }

  // A file with garbage: copied to ".bad" as it was, the settings it holds are read, and the
  // first write puts back only the program's keys.
  void garbageIsCopiedAsideAndNotWrittenBack_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("written");  // after Captions := 1
    QTest::addColumn<QString>("told");
    const QByteArray noise = RandomBytes(100000, 5);
    QTest::newRow("garbage between the settings")
        << "[Settings]\nGrid=1\n" + noise + "\n[Main]\nTop=5\nWidth=x\n[Junk]\nA=1\n"
        << QByteArray("[Settings]\nGrid=1\nCaptions=1\n\n[Main]\nTop=5\nWidth=x\n") << "lines";
    QTest::newRow("a megabyte of random bytes")
        << RandomBytes(MaxSettingsBytes + 50000, 6) << QByteArray("[Settings]\nCaptions=1\n")
        << "longer than";
    QTest::newRow("only a comment") << QByteArray("; mine\n[Settings]\nGrid=0\n")
                                    << QByteArray("[Settings]\nGrid=0\nCaptions=1\n") << "1 line";
  }
  void garbageIsCopiedAsideAndNotWrittenBack() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, written);
    QFETCH(QString, told);
    QVERIFY(Write(ini, text));
    auto o = Open(ini);
    QCOMPARE(o->Notices.size(), 1);
    QVERIFY2(o->Notices[0].contains(QDir::toNativeSeparators(ini)) &&
                 o->Notices[0].contains("vorlith.ini.bad") && o->Notices[0].contains(told),
             qPrintable(o->Notices[0]));
    QCOMPARE(Read(o->Store->BadCopyPath()), text);
    QCOMPARE(Read(ini), text);  // nothing written yet
    WriteIniBool(*o->Store, "Settings", "Captions", true);
    QCOMPARE(Read(ini), written);
    // The next run finds its own file and has nothing to say; the copy stays as it was.
    auto again = Open(ini);
    QVERIFY(again->Notices.isEmpty());
    QCOMPARE(Read(again->Store->BadCopyPath()), text);
  }

  // The copy cannot be made: the damaged file is not written back at all.
  void noCopyNoRewrite() {
    const QByteArray text("[Settings]\nGrid=1\nrubbish\n");
    QVERIFY(Write(ini, text));
    QVERIFY(QDir().mkdir(ini + ".bad"));
    auto o = Open(ini);
    QCOMPARE(o->Notices.size(), 1);
    QVERIFY(o->Notices[0].contains("no copy"));
    QVERIFY(!o->Store->Kept());
    QCOMPARE(ReadIniInt(*o->Store, "Settings", "Grid", 0), 1);
    WriteIniBool(*o->Store, "Settings", "Grid", false);
    QCOMPARE(Read(ini), text);
  }

  // A file of the program's own keys, all set again to what they are, is not touched; a
  // changed value changes its line only.
  void ownFileKeepsItsBytes() {
    const QByteArray text(
        "[Main]\nLeft=100\nTop=50\n\n[Settings]\nDBURL=\"http://db.example/p.asp?k=1,2\"\n"
        "Grid=1\nProxyServer=\n");
    QVERIFY(Write(ini, text));
    auto o = Open(ini);
    QVERIFY(o->Notices.isEmpty());
    SettingsStore& s = *o->Store;
    WriteIniString(s, "Settings", "DBURL", ReadIniString(s, "Settings", "DBURL", {}));
    WriteIniString(s, "Settings", "ProxyServer", ReadIniString(s, "Settings", "ProxyServer", "x"));
    WriteIniInt(s, "Main", "Top", ReadIniInt(s, "Main", "Top", 0));
    WriteIniBool(s, "Settings", "Grid", true);
    QCOMPARE(Read(ini), text);
    WriteIniInt(s, "Main", "Top", 51);
    QCOMPARE(Read(ini), QByteArray(text).replace("Top=50", "Top=51"));
  }

  // A key this run reads is the program's own, though no list names it: a write keeps it.
  void keyThatIsReadIsKept() {
    QVERIFY(Write(ini, "[Settings]\nFuture=7\nGrid=1\n"));
    auto o = Open(ini);
    QCOMPARE(ReadIniInt(*o->Store, "Settings", "Future", 0), 7);
    WriteIniBool(*o->Store, "Settings", "Grid", false);
    QCOMPARE(Read(ini), QByteArray("[Settings]\nFuture=7\nGrid=0\n"));
  }

  // Values as the file holds them, read as a flag (default off, and default on) and as a
  // number (default 1080): any non-zero integer is on however long; a number too long for an
  // integer, like text that is none, gives the default.
  void valuesReadAsFlagsAndNumbers_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("flagDefaultOff");
    QTest::addColumn<bool>("flagDefaultOn");
    QTest::addColumn<int>("number");
    QTest::newRow("1") << "1" << true << true << 1;
    QTest::newRow("0") << "0" << false << false << 0;
    QTest::newRow("-3 in blanks") << " -3 " << true << true << -3;
    QTest::newRow("too long, non-zero") << "99999999999999999999" << true << true << 1080;
    QTest::newRow("too long, negative") << "-99999999999999999999" << true << true << 1080;
    QTest::newRow("too long, all zeros") << "000000000000000000000" << false << false << 0;
    QTest::newRow("2147483648") << "2147483648" << true << true << 1080;
    QTest::newRow("2147483647") << "2147483647" << true << true << 2147483647;
    QTest::newRow("not a number") << "yes" << false << true << 1080;
    QTest::newRow("a sign alone") << "-" << false << true << 1080;
    QTest::newRow("empty") << "" << false << true << 1080;
  }
  void valuesReadAsFlagsAndNumbers() {
    QFETCH(QString, text);
    QFETCH(bool, flagDefaultOff);
    QFETCH(bool, flagDefaultOn);
    QFETCH(int, number);
    QVERIFY(Write(ini, "[Settings]\nGrid=" + text.toUtf8() + "\n"));
    auto o = Open(ini);
    QCOMPARE(ReadIniBool(*o->Store, "Settings", "Grid", false), flagDefaultOff);
    QCOMPARE(ReadIniBool(*o->Store, "Settings", "Grid", true), flagDefaultOn);
    QCOMPARE(ReadIniInt(*o->Store, "Settings", "Grid", 1080), number);
  }

  void linkToAFileStaysALink() {
    const QString target = dir->filePath("real.ini");
    QVERIFY(Write(target, "[Settings]\nGrid=0\n"));
    QVERIFY(QFile::link(target, ini));
    auto o = Open(ini);
    QCOMPARE(ReadIniBool(*o->Store, "Settings", "Grid", true), false);
    WriteIniBool(*o->Store, "Settings", "Grid", true);
    QVERIFY(QFileInfo(ini).isSymLink());
    QCOMPARE(Read(target), QByteArray("[Settings]\nGrid=1\n"));
  }

  // A write that fails is told once, however many follow; the values stay for the run.
  void failedWriteIsToldOnce() {
    const QString nowhere = dir->filePath("no such folder/vorlith.ini");
    auto o = Open(nowhere);
    QVERIFY(o->Notices.isEmpty());
    for (int i = 0; i < 5; ++i) WriteIniBool(*o->Store, "Settings", "Grid", i % 2 == 0);
    QCOMPARE(o->Notices.size(), 1);
    QVERIFY2(o->Notices[0].contains(QDir::toNativeSeparators(nowhere)), qPrintable(o->Notices[0]));
    QVERIFY(o->Store->WriteFailed());
    QCOMPARE(ReadIniBool(*o->Store, "Settings", "Grid", false), true);
  }

  // A full disk: the option that cannot be written is told, with the system's reason, and the
  // file keeps every byte it had; the copy of a damaged file is not made half either, and then
  // the file is not rewritten at all. With room again, writing goes on.
  void fullDiskKeepsTheFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("told");
    QTest::newRow("an option") << QByteArray("[Settings]\nGrid=0\nCaptions=1\n")
                               << "could not be written";
    QTest::newRow("the copy of a damaged file")
        << QByteArray("[Settings]\nGrid=0\n") + RandomBytes(5000, 7) << "no copy of it";
  }
  void fullDiskKeepsTheFile() {
    QFETCH(QByteArray, text);
    QFETCH(QString, told);
    QVERIFY(Write(ini, text));
    std::unique_ptr<Opened> o;
    {
      FileSizeLimit limit(0);
      QVERIFY(limit.Set());
      o = Open(ini);
      WriteIniBool(*o->Store, "Settings", "Grid", true);
    }
    QCOMPARE(o->Notices.size(), 1);
    QVERIFY2(o->Notices[0].contains(told) && o->Notices[0].contains(SystemErrorText(EFBIG)),
             qPrintable(o->Notices[0]));
    QCOMPARE(Read(ini), text);
    QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"vorlith.ini"});
    QCOMPARE(ReadIniBool(*o->Store, "Settings", "Grid", false), true);  // kept for the run
    if (o->Store->Kept()) {
      WriteIniBool(*o->Store, "Settings", "Captions", false);
      QCOMPARE(Read(ini), QByteArray("[Settings]\nGrid=1\nCaptions=0\n"));
    }
  }

  // The file replaced by something else during the run is not written over.
  void fileReplacedDuringTheRunIsNotOverwritten() {
    QVERIFY(Write(ini, "[Settings]\nGrid=0\n"));
    auto o = Open(ini);
    QVERIFY(PutNotAFile(ini, "fifo"));
    WriteIniBool(*o->Store, "Settings", "Grid", true);
    QCOMPARE(o->Notices.size(), 1);
    QVERIFY(o->Notices[0].contains("named pipe"));
    QVERIFY(!QFileInfo(ini).isFile());
  }
};

REGISTER_TEST(SettingsStoreTest);
#include "SettingsStoreTest.moc"
