// The window on a program folder whose settings file or map picture is damaged, absurd or not
// a file at all: it starts, says once what is wrong, and leaves the files as they were.
#include <QFrame>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTest>

#include "AppFixture.h"
#include "BmpFiles.h"
#include "TestFiles.h"
#include "TestMain.h"
#include "platform/SettingsKeys.h"
#include "widgets/PaintBox.h"

namespace {

using namespace testfiles;

QString PicturePath(const SampleFolder& folder) { return folder.Path() + "/velmarch.bmp"; }

void Close(OpenedMain& m) {
  m.Main->Exit1->trigger();
  m.Main.reset();
}

}  // namespace

class HostileFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // Before, a named pipe held the start for ever inside the settings reader.
  void settingsFileThatCannotBeKept_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("named pipe") << "fifo"
                                << "named pipe";
    QTest::newRow("directory") << "dir"
                               << "directory";
    QTest::newRow("link to nothing") << "dangling"
                                     << "does not exist";
  }
  void settingsFileThatCannotBeKept() {
    QFETCH(QString, kind);
    QFETCH(QString, told);
    SampleFolder folder;
    QVERIFY(PutNotAFile(folder.IniPath(), kind));
    const QString before = Snapshot(folder.IniPath());
    OpenedMain m = OpenMain(folder);
    QVERIFY(m.Main->Loaded);
    QCOMPARE(m.Dialogs->Messages.size(), 1);
    QVERIFY2(
        m.Dialogs->Messages[0].contains("vorlith.ini") && m.Dialogs->Messages[0].contains(told),
        qPrintable(m.Dialogs->Messages[0]));
    QVERIFY(m.Main->Options.ShowPortalLines);  // the defaults
    m.Main->Gridlines1->trigger();             // an option still works for the run
    QVERIFY(m.Main->Canvas->LeftGrid->isVisible());
    Close(m);
    QCOMPARE(Snapshot(folder.IniPath()), before);
    QVERIFY(!QFileInfo::exists(folder.IniPath() + ".bad"));
  }

  // Before, a megabyte of random bytes was written back with every garbage key in it (and
  // exit took seconds).
  void randomSettingsFileIsKeptAsideAndReplaced() {
    const QByteArray noise = RandomBytes(1 << 20, 17);
    SampleFolder folder(Picture::Real, noise);
    OpenedMain m = OpenMain(folder);
    QCOMPARE(m.Dialogs->Messages.size(), 1);
    QVERIFY(m.Dialogs->Messages[0].contains("vorlith.ini.bad"));
    Close(m);
    QCOMPARE(Read(folder.IniPath() + ".bad"), noise);
    const QByteArray written = Read(folder.IniPath());
    QVERIFY2(written.size() < 1000, written.left(200).constData());
    QSettings ini(folder.IniPath(), QSettings::IniFormat);
    QCOMPARE(ini.childGroups(), QStringList({"Main", "Settings"}));
    ini.beginGroup("Settings");
    // Only the program's own keys are written back, and its settings are all there.
    const QStringList keys = ini.childKeys();
    for (const QString& key : keys) QVERIFY2(OwnSettings().Has(u"Settings", key), qPrintable(key));
    QVERIFY(keys.contains("Grid") && keys.contains("DBURL") && keys.contains("ProxyPort"));
  }

  // Before, nothing was said and the settings were lost silently.
  void failedSettingsWriteIsToldOnce() {
    SampleFolder folder;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* told = dialogs.get();
    auto main = std::make_unique<TMain>(folder.Path(), std::move(dialogs), nullptr,
                                        folder.Path() + "/no such folder/vorlith.ini");
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    QVERIFY(told->Messages.isEmpty());
    for (int i = 0; i < 3; ++i) main->Gridlines1->trigger();
    QCOMPARE(told->Messages.size(), 1);
    QVERIFY2(told->Messages[0].contains("could not be written"), qPrintable(told->Messages[0]));
    main->Exit1->trigger();
    QCOMPARE(told->Messages.size(), 1);
  }

  // Each of these is treated as a missing picture with a message: the window has the size it
  // has with the supplied picture, the map shows its background, and the window size saved at
  // exit is that window's. Before, 2,200,000 x 1 overflowed the size arithmetic and saved a
  // collapsed window, a half picture showed black rows, and a named pipe hung the start.
  void refusedPicture_data() {
    QTest::addColumn<QByteArray>("bytes");  // empty: the kind below instead
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("told");
    QTest::newRow("2,200,000 x 1") << bmp::File(2200000, 1) << QString() << "2200000 x 1 pixels";
    QTest::newRow("100,000 x 100,000 declared")
        << bmp::Header(100000, 100000) << QString() << "100000 x 100000 pixels";
    QTest::newRow("one pixel too wide") << bmp::File(16385, 8) << QString() << "16385 x 8";
    QTest::newRow("half of it") << bmp::File(2048, 2048).left(6 << 20) << QString() << "incomplete";
    QTest::newRow("named pipe") << QByteArray() << "fifo"
                                << "named pipe";
    QTest::newRow("directory") << QByteArray() << "dir"
                               << "directory";
  }
  void refusedPicture() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, kind);
    QFETCH(QString, told);
    SampleFolder folder(Picture::None);
    QVERIFY(kind.isEmpty() ? Write(PicturePath(folder), bytes)
                           : PutNotAFile(PicturePath(folder), kind));
    const QString before = Snapshot(PicturePath(folder));
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    QCOMPARE(m.Dialogs->Messages.size(), 1);
    QVERIFY2(
        m.Dialogs->Messages[0].contains("velmarch.bmp") && m.Dialogs->Messages[0].contains(told),
        qPrintable(m.Dialogs->Messages[0]));
    QVERIFY(!w.Canvas->HasPicture());
    QCOMPARE(w.Canvas->Box->contentsRect().size(), QSize(512, 512));
    QCOMPARE(At(GrabMap(w), 200, 200), Rgb(w.Options.TownColor));
    const QSize outer = w.frameGeometry().size();
    Close(m);
    QSettings ini(folder.IniPath(), QSettings::IniFormat);
    QCOMPARE(ini.value("Main/Width").toInt(), outer.width());
    QCOMPARE(ini.value("Main/Height").toInt(), outer.height());
    QVERIFY(outer.width() >= 812 && outer.height() >= 512);
    QCOMPARE(Snapshot(PicturePath(folder)), before);
  }

  // The largest picture the window takes: 16384 pixels wide. The window stays within the screen
  // (its menus and edges where the player reaches them), and at level 10 the map scrolls to
  // the picture's far edge without any conversion leaving 32 bits.
  void widestPictureAtEveryLevel() {
    SampleFolder folder(Picture::None);
    QVERIFY(Write(PicturePath(folder), bmp::File(16384, 64)));
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    QVERIFY2(m.Dialogs->Messages.isEmpty(), qPrintable(m.Dialogs->Messages.join('\n')));
    QCOMPARE(w.View.MapWidth, 16384);
    const QRect screen = w.screen()->availableGeometry();
    QVERIFY2(
        screen.contains(w.frameGeometry()),
        qPrintable(
            QString("%1 x %2").arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
    QVERIFY(w.Canvas->Box->contentsRect().width() < 4096);
    w.MapPage->setCurrentIndex(3);                  // level 10
    const int east = -MapOriginX + 16384 * 10 - 1;  // the last picture column
    w.CenterOn(east, -MapOriginY + 320);
    QCOMPARE(w.View.ZoomLevel, 10);
    // The maximum is taken with the room the vertical bar leaves: the very last column shows.
    QCOMPARE(w.Canvas->HScroll->maximum(),
             16384 * 1000 / 15 - w.Canvas->Box->contentsRect().width());
    QCOMPARE(w.Canvas->HScroll->value(), w.Canvas->HScroll->maximum());
    QCOMPARE(w.View.BufWidth, w.Canvas->Box->contentsRect().width());
    QVERIFY(w.View.SrcLeft > 16384 - 100 && w.View.SrcLeft + w.View.SrcWidth >= 16383);
    QVERIFY(w.View.ViewMinX < east && east <= w.View.ViewMaxX);
  }
};

REGISTER_TEST(HostileFilesTest);
#include "HostileFilesTest.moc"
