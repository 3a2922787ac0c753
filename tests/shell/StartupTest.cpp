// The start-up as the program's main makes it: the splash, then the real main window on a program
// folder with a map picture, the world's files and two plans. The picture and the world are read
// on workers; what they report reaches the splash on the interface thread, in the order of the
// load, and the window comes up once the world is the document's.
#include <QDir>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "BmpFiles.h"
#include "MainMap/TMain.h"
#include "SplashPaintLog.h"
#include "TestFolder.h"
#include "platform/ScriptedDialogs.h"
#include "shell/Splash.h"
#include "shell/SplashLoadObserver.h"

namespace {

// The splash's own observer, noting what it is told and on which thread, whether the events
// posted when the picture step began had been served by the time its first percent came, and
// what stood when the load was said to have ended.
class NotingObserver : public SplashLoadObserver {
 public:
  const TMain* Main = nullptr;
  const ScriptedDialogs* Dialogs = nullptr;
  QStringList Log;  // step names and "n%"
  bool OffThread = false;
  bool PictureServed = false;    // the picture's read left this thread serving its events
  int ItemsAtEnd = -1;           // the document's items when the load ended
  bool ShownAtEnd = true;        // the main window was on the screen then
  qsizetype MessagesAtEnd = -1;  // messages told by then

  void ShowLoadStep(const QString& text) override {
    Note();
    Log << text;
    if (text == QLatin1String("Graphical map..."))
      QMetaObject::invokeMethod(
          qApp, [this] { Served = true; }, Qt::QueuedConnection);
    SplashLoadObserver::ShowLoadStep(text);
  }
  void ShowProgress(int percent) override {
    Note();
    if (Log.size() == 1) PictureServed = Served;  // the picture's first percent
    Log << QString::number(percent) + '%';
    SplashLoadObserver::ShowProgress(percent);
  }
  void FinishLoad() override {
    Note();
    Log << QStringLiteral("end");
    ItemsAtEnd = Main->Doc->Data().Items.Count();
    ShownAtEnd = Main->windowHandle() && Main->windowHandle()->isExposed();
    MessagesAtEnd = Dialogs->Messages.size();
    SplashLoadObserver::FinishLoad();
  }

 private:
  void Note() { OffThread = OffThread || QThread::currentThread() != qApp->thread(); }
  bool Served = false;
};

void WriteProgramFolder(const TestFolder& dir) {
  // Six slices of the picture's read.
  dir.Write("velmarch.bmp", bmp::File(2048, 1000));
  QByteArray places = "header\r\n";
  for (int i = 1; i <= 1500; ++i)
    places += "!" + QByteArray::number(i) + ",Place " + QByteArray::number(i) + ",Town," +
              QByteArray::number(i % 90) + "N " + QByteArray::number(i % 80) +
              "E,3/14/2000,a,b,c,notes\r\n";
  dir.Write("Places.dat", places);
  dir.Write("Updates.dat", "!1501,Fresh,Shop,5N,5E,0S,0E,\r\n");
  dir.Write("User.dat", "!2,Renamed,Shop,10N,10E,0S,0E,mine\r\n");
  dir.Write("b.map", "!7,Hall,Building,1N,2E,0S,0E,=1N,2E 1.5N,2E 1.5N,2.5E\r\n");
  dir.Write("a.map", "!1,Tower,Tower,0S,0E,0S,0E,\r\n");
  // Not read, and said so once the window is up.
  QDir(dir.Path()).mkdir("Markers.dat");
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() {
    DiscardSplash();
    SetSplashFrame(SplashFrameMs);
  }

  void progressReachesSplashInOrder() {
    TestFolder dir;
    WriteProgramFolder(dir);
    SetSplashFrame(0);  // every new percent painted as it comes
    QPointer<TSplashD> splash = OpenSplash();
    splash->SplashTimer->setInterval(30);  // the close waits that long, not two seconds
    SplashPaintLog painted(*splash);
    NotingObserver progress;
    auto dialogs = std::make_unique<ScriptedDialogs>();
    progress.Dialogs = dialogs.get();
    const ScriptedDialogs& told = *dialogs;
    TMain main(dir.Path(), std::move(dialogs), nullptr, dir.File("vorlith.ini"), &progress);
    progress.Main = &main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));

    // Every report on this thread; the splash served events while the picture was read.
    QVERIFY(!progress.OffThread);
    QVERIFY(progress.PictureServed);
    // The steps in the order of the load, each step's percents rising to 100, the end last.
    const QStringList steps{"Graphical map...", "Places.dat", "Updates.dat", "User.dat",
                            "Markers.dat",      "a.map",      "b.map"};
    QStringList stepsHeard;
    int last = -1;
    for (const QString& entry : progress.Log.mid(0, progress.Log.size() - 1)) {
      if (!entry.endsWith('%')) {
        QVERIFY2(stepsHeard.isEmpty() || last == 100, qPrintable(stepsHeard.join(',')));
        stepsHeard << entry;
        last = -1;
        continue;
      }
      const int percent = entry.chopped(1).toInt();
      QVERIFY2(percent > last, qPrintable(progress.Log.join(' ')));
      last = percent;
    }
    QCOMPARE(last, 100);
    QCOMPARE(stepsHeard, steps);
    QCOMPARE(progress.Log.back(), QString("end"));
    QCOMPARE(progress.Log.count("end"), 1);
    // The picture in six slices up to 90, then its 100; the places in many.
    const qsizetype places = progress.Log.indexOf("Places.dat");
    QCOMPARE(places, 8);
    QCOMPARE(progress.Log.mid(6, 2), QStringList({"90%", "100%"}));
    QVERIFY(progress.Log.indexOf("Updates.dat") - places > 10);

    // The splash showed each step, in order, and the end of each.
    QCOMPARE(QStringList(painted.Name.begin(), painted.Name.end()), steps);
    for (const QString& step : steps)
      QVERIFY2(std::any_of(painted.Bar.begin(), painted.Bar.end(),
                           [&](const SplashPaintLog::Shown& s) {
                             return s.Step == step && s.Percent == 100;
                           }),
               qPrintable(step));

    // The world was the document's, and the window not yet up, when the load ended; the splash
    // went then, and what the load found was told after it.
    QCOMPARE(progress.ItemsAtEnd, 1501);
    QVERIFY(!progress.ShownAtEnd);
    QCOMPARE(progress.MessagesAtEnd, 0);
    QVERIFY(splash.isNull());
    QVERIFY(main.Loaded);
    QCOMPARE(told.Messages.size(), 1);
    QVERIFY2(told.Messages[0].contains("Markers.dat"), qPrintable(told.Messages[0]));
    QCOMPARE(main.Doc->Data().DetailFiles.Count(), 2);
  }
};

QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
