// The application shell: window placement in the settings file, the splash window's layout,
// colours and life time, and the files named after the program.

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <vector>

#include "SplashPaintLog.h"
#include "platform/AppFiles.h"
#include "platform/Placement.h"
#include "platform/SettingsStore.h"
#include "platform/WidgetDialogs.h"
#include "shell/Splash.h"
#include "shell/SplashParts.h"
#include "update/Emblem.h"

namespace {
constexpr int kWidth = 300;
constexpr int kHeight = 200;

QSize ScreenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

// A top-level window of the size it is "created with", on the screen.
std::unique_ptr<QWidget> ShownWindow() {
  auto window = std::make_unique<QWidget>();
  window->resize(kWidth, kHeight);
  window->show();
  if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
  return window;
}

// Where a window of its outer (frame) size sits when centred on the screen.
QPoint Centred(const QWidget& window) {
  const QSize screen = ScreenSize();
  const QSize outer = window.frameGeometry().size();
  return QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2);
}

QRgb Pixel(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int r, int g, int b) { return qRgb(r, g, b) & 0xFFFFFF; }
}  // namespace

class ShellTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    ini_ = std::make_unique<SettingsStore>(dir_->filePath("vorlith.ini"));
  }
  void cleanup() {
    DiscardSplash();
    SetSplashFrame(SplashFrameMs);
    ini_.reset();
    dir_.reset();
  }

  void restoreWithoutSettingsCentres() {
    auto window = ShownWindow();
    QVERIFY(window);
    const QPoint centred = Centred(*window);
    RestorePlacement(*window, *ini_, "Main");
    QCOMPARE(window->pos(), centred);
    QCOMPARE(window->size(), QSize(kWidth, kHeight));
  }

  void reopensWhereClosedWithCreatedSize() {
    QSize closedOuter;
    QPoint closedClient;
    {
      auto window = ShownWindow();
      QVERIFY(window);
      window->move(100, 50);
      window->resize(520, 410);
      QTRY_COMPARE(window->pos(), QPoint(100, 50));
      closedOuter = window->frameGeometry().size();
      closedClient = window->geometry().topLeft();
      SavePlacement(*window, *ini_, "Main");
    }
    QSettings file(dir_->filePath("vorlith.ini"), QSettings::IniFormat);
    QCOMPARE(file.value("Main/IsMaxed").toString(), QString("0"));
    // The corner stored is the client area's, inside the frame.
    QCOMPARE(file.value("Main/Top").toString(), QString::number(closedClient.y()));
    QCOMPARE(file.value("Main/Left").toString(), QString::number(closedClient.x()));
    // The stored size is the outer one, frame included.
    QVERIFY(closedOuter.width() >= 520);
    QCOMPARE(file.value("Main/Width").toString(), QString::number(closedOuter.width()));
    QCOMPARE(file.value("Main/Height").toString(), QString::number(closedOuter.height()));
    QCOMPARE(file.value("Main/Scale2").toString(), QString("0"));

    auto reopened = ShownWindow();
    QVERIFY(reopened);
    RestorePlacement(*reopened, *ini_, "Main");
    QCOMPARE(reopened->pos(), QPoint(100, 50));
    QCOMPARE(reopened->size(), QSize(kWidth, kHeight));
  }

  // Stored "Top"/"Left" (an empty text: key missing) and the corner they name, or centred; the
  // window then lies, frame included, within the screen's available area, moved in the least
  // from where they put it. Expectations are relative to the screen, whose size is the
  // platform's.
  void restoreStoredPosition_data() {
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QPoint>("expected");
    const QSize s = ScreenSize();
    const QPoint centre(-12345, -12345);  // stands for "centred"
    QTest::newRow("plain") << "50"
                           << "100" << QPoint(100, 50);
    QTest::newRow("left far right") << "30"
                                    << "5000" << QPoint(0, 30);
    QTest::newRow("left at width-8")
        << "30" << QString::number(s.width() - 8) << QPoint(s.width() - 8, 30);
    QTest::newRow("left at width-7") << "30" << QString::number(s.width() - 7) << QPoint(0, 30);
    QTest::newRow("top at height-8")
        << QString::number(s.height() - 8) << "40" << QPoint(40, s.height() - 8);
    QTest::newRow("top at height-7") << QString::number(s.height() - 7) << "40" << QPoint(40, 0);
    QTest::newRow("both beyond") << "9000"
                                 << "9000" << QPoint(0, 0);
    QTest::newRow("negative kept") << "-30"
                                   << "-40" << QPoint(-40, -30);
    QTest::newRow("top -2 kept") << "-2"
                                 << "10" << QPoint(10, -2);
    QTest::newRow("top -1 centres") << "-1"
                                    << "10" << centre;
    QTest::newRow("left missing") << "25" << QString() << QPoint(0, 25);
    QTest::newRow("top not a number") << "abc"
                                      << "10" << centre;
  }
  void restoreStoredPosition() {
    QFETCH(QString, top);
    QFETCH(QString, left);
    QFETCH(QPoint, expected);
    ini_->SetValue("Main", "Top", top);
    if (!left.isEmpty()) ini_->SetValue("Main", "Left", left);
    ini_->SetValue("Main", "Width", QString::number(999));
    ini_->SetValue("Main", "Height", QString::number(999));
    auto window = ShownWindow();
    QVERIFY(window);
    RestorePlacement(*window, *ini_, "Main");
    const QRect available = window->screen()->availableGeometry();
    QVERIFY(available.contains(window->frameGeometry()));
    const QMargins frame = window->windowHandle()->frameMargins();
    if (expected == QPoint(-12345, -12345))
      QCOMPARE(window->pos(), Centred(*window));  // the frame is centred
    else                                          // the client area's corner
      QCOMPARE(window->geometry().topLeft(),
               PlacedWithin(QRect(expected, window->size()), frame, available).topLeft());
    QCOMPARE(window->size(), QSize(kWidth, kHeight));
  }

  // A window is placed within the available area, frame included: made smaller where it is
  // larger, moved in where it reaches past an edge.
  void placedWithin_data() {
    QTest::addColumn<QRect>("client");
    QTest::addColumn<QRect>("placed");
    // The area: 800 x 500 from (0, 20) (a panel above), the frame 1, 10, 1, 3.
    QTest::newRow("inside stays") << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200);
    QTest::newRow("too tall: cut, at the top") << QRect(0, 0, 800, 600) << QRect(1, 30, 798, 487);
    QTest::newRow("past the bottom: moved up")
        << QRect(50, 450, 300, 200) << QRect(50, 317, 300, 200);
    QTest::newRow("past the right: moved left")
        << QRect(700, 100, 300, 200) << QRect(499, 100, 300, 200);
    QTest::newRow("title bar above the area")
        << QRect(100, 20, 300, 200) << QRect(100, 30, 300, 200);
    QTest::newRow("left of the screen") << QRect(-40, 100, 300, 200) << QRect(1, 100, 300, 200);
  }
  void placedWithin() {
    QFETCH(QRect, client);
    QFETCH(QRect, placed);
    const QRect area(0, 20, 800, 500);
    const QMargins frame(1, 10, 1, 3);
    QCOMPARE(PlacedWithin(client, frame, area), placed);
    QVERIFY(area.contains(placed.marginsAdded(frame)));
    QCOMPARE(PlacedWithin(client, frame, QRect()), client);  // no screen known
  }

  // A window shown larger than the screen, or beyond its edge, comes back within it.
  void shownWindowKeptWithinTheScreen() {
    QWidget window;
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    window.resize(available.size() + QSize(300, 300));
    window.move(available.topLeft() + QPoint(400, 300));
    KeepWithinScreen(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(available.contains(window.frameGeometry()),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(window.frameGeometry().x())
                                .arg(window.frameGeometry().y())
                                .arg(window.frameGeometry().width())
                                .arg(window.frameGeometry().height())));
  }

  // However the window got where it is (moved by its frame, placed by its client area, or
  // restored and not moved since), saving and restoring keep the same corner: it reopens at
  // the very place, and a window that was not moved stores what it was restored from.
  void placementKeepsOneCorner_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("moved by its frame") << 0;
    QTest::newRow("placed by its client area") << 1;
    QTest::newRow("restored, not moved") << 2;
  }
  void placementKeepsOneCorner() {
    QFETCH(int, how);
    QPoint client;
    {
      auto window = ShownWindow();
      QVERIFY(window);
      QVERIFY(!window->windowHandle()->frameMargins().isNull());  // a frame to tell apart
      if (how == 0) window->move(120, 70);
      if (how == 1) window->setGeometry(QRect(QPoint(120, 70), window->size()));
      if (how == 2) {
        ini_->SetValue("Main", "Top", "70");
        ini_->SetValue("Main", "Left", "120");
        RestorePlacement(*window, *ini_, "Main");
      }
      QCoreApplication::processEvents();
      client = window->windowHandle()->geometry().topLeft();
      SavePlacement(*window, *ini_, "Main");
    }
    QCOMPARE(QPoint(ini_->Value(u"Main", u"Left").value_or("").toInt(), ini_->Value(u"Main", u"Top").value_or("").toInt()), client);
    if (how != 0) QCOMPARE(client, QPoint(120, 70));
    for (int run = 0; run < 2; ++run) {  // two more starts, neither moving the window
      auto reopened = ShownWindow();
      QVERIFY(reopened);
      RestorePlacement(*reopened, *ini_, "Main");
      QCoreApplication::processEvents();
      QCOMPARE(reopened->windowHandle()->geometry().topLeft(), client);
      SavePlacement(*reopened, *ini_, "Main");
      QCOMPARE(QPoint(ini_->Value(u"Main", u"Left").value_or("").toInt(), ini_->Value(u"Main", u"Top").value_or("").toInt()), client);
    }
  }

  void maximisedWritesOnlyIsMaxed() {
    ini_->SetValue("Main", "Top", "50");
    ini_->SetValue("Main", "Left", "100");
    ini_->SetValue("Main", "Width", "300");
    ini_->SetValue("Main", "Height", "200");
    QWidget window;
    window.resize(kWidth, kHeight);
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.isMaximized());
    SavePlacement(window, *ini_, "AddMark");
    SavePlacement(window, *ini_, "Main");

    QSettings file(dir_->filePath("vorlith.ini"), QSettings::IniFormat);
    QCOMPARE(file.value("Main/IsMaxed").toString(), QString("1"));
    QCOMPARE(file.value("Main/Scale2").toString(), QString("0"));
    QCOMPARE(file.value("Main/Top").toString(), QString("50"));
    QCOMPARE(file.value("Main/Left").toString(), QString("100"));
    QCOMPARE(file.value("Main/Width").toString(), QString("300"));
    file.beginGroup("AddMark");
    QCOMPARE(file.childKeys(), QStringList({"IsMaxed", "Scale2"}));
  }

  void splashLayout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("RzPanel1") << "RzPanel1" << QRect(0, 0, 413, 128);
    QTest::newRow("abcTiledImage1") << "abcTiledImage1" << QRect(2, 2, 409, 124);
    QTest::newRow("Image1") << "Image1" << QRect(32, 8, 99, 100);
    QTest::newRow("RzLabel2") << "RzLabel2" << QRect(232, 24, 118, 40);
    QTest::newRow("Progress") << "Progress" << QRect(176, 88, 230, 18);
  }
  void splashLayout() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TSplashD splash;
    auto* child = splash.findChild<QWidget*>(name);
    QVERIFY(child);
    QCOMPARE(child->geometry(), geometry);
  }

  void splashLabels_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label2") << "Label2" << QPoint(176, 72) << "Loading:";
    // Where the step name begins depends on the face "Loading:" is drawn in (below).
    QTest::newRow("FileName") << "FileName" << QPoint() << "Initializing...";
    QTest::newRow("Vers") << "Vers" << QPoint(358, 45) << "v2.1";
  }
  void splashLabels() {
    QFETCH(QString, name);
    QFETCH(QPoint, pos);
    QFETCH(QString, caption);
    TSplashD splash;
    auto* label = splash.findChild<QLabel*>(name);
    QVERIFY(label);
    if (!pos.isNull()) QCOMPARE(label->pos(), pos);
    QCOMPARE(label->text(), caption);
    QVERIFY(label->testAttribute(Qt::WA_TranslucentBackground));
  }

  // In the face the platform falls back to, "Loading:" shows whole and the step name begins a
  // blank after it (at 224 when there is room), running to the window's edge.
  void splashStepNameFitsBesideLoading() {
    TSplashD splash;
    const QFontMetrics label2(splash.Label2->font());
    QVERIFY(label2.horizontalAdvance(splash.Label2->text()) <= splash.Label2->width());
    const int after = splash.Label2->x() + label2.horizontalAdvance(QStringLiteral("Loading:")) +
                      label2.horizontalAdvance(u' ');
    QVERIFY2(splash.FileName->x() >= after,
             qPrintable(
                 QStringLiteral("name at %1, text up to %2").arg(splash.FileName->x()).arg(after)));
    QVERIFY(splash.FileName->x() >= 224);
    QVERIFY(splash.FileName->x() == 224 || splash.FileName->x() == after);
    QCOMPARE(splash.FileName->y(), 72);
    QCOMPARE(splash.FileName->geometry().right(), 413 - 2 - 1);
    ShowLoadStep(QStringLiteral("zondneithorpe.map"));
    const QFontMetrics name(splash.FileName->font());
    QVERIFY(name.horizontalAdvance(splash.FileName->text()) <= splash.FileName->width());
  }

  void splashWindow() {
    TSplashD splash;
    QCOMPARE(Splash(), &splash);
    QCOMPARE(splash.size(), QSize(413, 128));
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    // The main window closes the splash while it is itself not yet on the screen; that must
    // not count as the last window closing (the smoke test sees the whole of it).
    QVERIFY(!splash.testAttribute(Qt::WA_QuitOnClose));
    const QSize s = ScreenSize();
    QCOMPARE(splash.pos(), QPoint((s.width() - 413) / 2, (s.height() - 128) / 2));
    QCOMPARE(splash.font().pointSize(), 8);
    QCOMPARE(splash.RzLabel2->font().pixelSize(), 29);
    QCOMPARE(splash.RzLabel2->caption(), QString("Vorlith"));
    QVERIFY(splash.RzLabel2->shadow);
    QCOMPARE(splash.RzLabel2->highlightColor, QColor(Qt::yellow));
    QCOMPARE(splash.SplashTimer->interval(), 2000);
    QCOMPARE(splash.SplashTimer->timerType(), Qt::PreciseTimer);
    QVERIFY(splash.SplashTimer->isActive());
    QVERIFY(!splash.MinTimeDone);
    QCOMPARE(splash.Progress->value(), 0);
  }

  // The splash as it shows: its title once, and the program's one picture (the emblem of the
  // window icon and the About box).
  void splashShowsTheTitleOnceAndTheEmblem() {
    TSplashD splash;
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    int titles = 0;
    for (const QWidget* w : splash.findChildren<QWidget*>())
      if (const auto* title = dynamic_cast<const SplashTitleLabel*>(w);
          title && title->isVisible() && title->caption() == QStringLiteral("Vorlith"))
        ++titles;
    for (const QLabel* label : splash.findChildren<QLabel*>())
      if (label->isVisible() && label->text().contains(QStringLiteral("Vorlith"))) ++titles;
    QCOMPARE(titles, 1);
    // Wherever the emblem is opaque, the splash shows its very pixels.
    const QImage shown = splash.Image1->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = EmblemImage(99);
    int opaque = 0;
    for (int y = 0; y < 99; y += 3)
      for (int x = 0; x < 99; x += 3) {
        if (qAlpha(picture.pixel(x, y)) != 255) continue;
        ++opaque;
        QCOMPARE(shown.pixel(x, y) & 0xFFFFFF, picture.pixel(x, y) & 0xFFFFFF);
      }
    QVERIFY(opaque > 300);
  }

  void referenceClearedWithWindow() {
    {
      TSplashD splash;
      QCOMPARE(Splash(), &splash);
    }
    QCOMPARE(Splash(), nullptr);
  }

  // Pixels of the bar: covered part in the bar colour, the rest in the background colour,
  // the boundary at 230 * percent / 100 (no border, no inner margin).
  void progressColours_data() {
    QTest::addColumn<int>("percent");
    QTest::newRow("0") << 0;
    QTest::newRow("37") << 37;
    QTest::newRow("50") << 50;
    QTest::newRow("100") << 100;
  }
  void progressColours() {
    QFETCH(int, percent);
    TSplashD* splash = OpenSplash();
    QVERIFY(splash);
    ShowProgress(percent);
    QCOMPARE(splash->Progress->value(), percent);
    const QImage image = splash->Progress->grab().toImage();
    QCOMPARE(image.size(), QSize(230, 18));
    const QRgb bar = Rgb(232, 213, 153);
    const QRgb back = Rgb(157, 128, 36);
    const int edge = 230 * percent / 100;
    // Top and bottom rows hold no text.
    for (int y : {0, 17}) {
      if (edge > 0) QCOMPARE(Pixel(image, edge - 1, y), bar);
      if (edge < 230) QCOMPARE(Pixel(image, edge, y), back);
      QCOMPARE(Pixel(image, 0, y), percent > 0 ? bar : back);
      QCOMPARE(Pixel(image, 229, y), percent == 100 ? bar : back);
    }
    // The percentage is drawn: at 0% it shows in the bar colour on the background.
    if (percent == 0) {
      int textPixels = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) textPixels += Pixel(image, x, y) != back;
      QVERIFY(textPixels > 0);
      QCOMPARE(splash->Progress->PercentText(), QString("0%"));
    }
    // The whole window renders with the bar at its place.
    const QImage window = splash->grab().toImage();
    if (percent > 0) QCOMPARE(Pixel(window, 176, 88), bar);
    QCOMPARE(Pixel(window, 176 + 229, 88 + 17), percent == 100 ? bar : back);
  }

  void loadStepResetsBar() {
    TSplashD* splash = OpenSplash();
    ShowProgress(80);
    ShowLoadStep("Places.dat");
    QCOMPARE(splash->FileName->text(), QString("Places.dat"));
    QCOMPARE(splash->Progress->value(), 0);
    ShowProgress(250);
    QCOMPARE(splash->Progress->value(), 100);
  }

  // The loaders report progress far more often than the whole percent changes: the bar is
  // repainted at once, inside the call, for every new value and for nothing else.
  void progressRepaintsOnlyNewValues_data() {
    QTest::addColumn<QList<int>>("reports");
    QTest::addColumn<QList<int>>("painted");
    QList<int> everyLine;
    for (int line = 0; line <= 10000; ++line) everyLine << line * 100 / 10000;
    QList<int> wholePercents;
    for (int p = 1; p <= 100; ++p) wholePercents << p;
    QTest::newRow("a report per line of a long file") << everyLine << wholePercents;
    QTest::newRow("the same percent again") << QList<int>{40, 40, 40, 41} << QList<int>{40, 41};
    QTest::newRow("0 after the step's reset") << QList<int>{0, 0, 3} << QList<int>{3};
    QTest::newRow("beyond 100 is 100") << QList<int>{99, 100, 250, 300} << QList<int>{99, 100};
    QTest::newRow("a step back is shown") << QList<int>{60, 30} << QList<int>{60, 30};
  }
  void progressRepaintsOnlyNewValues() {
    QFETCH(QList<int>, reports);
    QFETCH(QList<int>, painted);
    SetSplashFrame(0);  // every new value painted as it comes
    TSplashD* splash = OpenSplash();
    ShowLoadStep("Places.dat");
    SplashPaintLog log(*splash);
    QList<int> seen;
    for (const int percent : reports) {
      const size_t before = log.Bar.size();
      ShowProgress(percent);
      if (log.Bar.size() != before) {
        QCOMPARE(log.Bar.size(), before + 1);  // one paint, before the call returned
        seen << log.Bar.back().Percent;
        QCOMPARE(seen.back(), splash->Progress->value());
      }
    }
    QCOMPARE(seen, painted);
    QVERIFY(log.Name.empty());  // the step name did not change
  }

  // A new step name is painted at once together with the bar's reset; a step that shows
  // nothing new paints nothing. The steps and their progress reach the screen in order.
  void loadStepsRepaintInOrder() {
    SetSplashFrame(0);
    TSplashD* splash = OpenSplash();
    SplashPaintLog log(*splash);
    for (const QString step : {"Places.dat", "Updates.dat", "north.map"}) {
      ShowLoadStep(step);
      QCOMPARE(log.Name.size() > 0 ? log.Name.back() : QString(), step);
      const size_t names = log.Name.size();
      const size_t bars = log.Bar.size();
      ShowLoadStep(step);  // shown already, bar at 0
      QCOMPARE(log.Name.size(), names);
      QCOMPARE(log.Bar.size(), bars);
      for (int line = 0; line <= 400; ++line) ShowProgress(line / 4);
    }
    QCOMPARE(log.Name, std::vector<QString>({"Places.dat", "Updates.dat", "north.map"}));
    // Per step: 1..100 as read, then the next step's reset to 0 under its own name.
    std::vector<std::pair<QString, int>> want;
    for (const QString step : {"Places.dat", "Updates.dat", "north.map"}) {
      if (step != "Places.dat") want.emplace_back(step, 0);
      for (int p = 1; p <= 100; ++p) want.emplace_back(step, p);
    }
    std::vector<std::pair<QString, int>> got;
    for (const auto& shown : log.Bar) got.emplace_back(shown.Step, shown.Percent);
    QCOMPARE(got, want);
  }

  // Within a frame the bar keeps what it shows: the newest percent is painted by the first
  // report a frame after the last paint (the same percent again too), by the next step, or
  // when the close waits; a percent replaced within the frame is never painted.
  void progressPaintsOncePerFrame() {
    qint64 now = 1000;
    SetSplashFrame(16, [&now] { return now; });
    QPointer<TSplashD> splash = OpenSplash();
    splash->SplashTimer->setInterval(30);  // the close waits that long, not two seconds
    SplashPaintLog log(*splash);
    ShowLoadStep("a.map");
    for (int p = 1; p <= 50; ++p) ShowProgress(p);
    now += 15;
    ShowProgress(50);
    QCOMPARE(log.Bar.size(), size_t(0));
    now += 1;
    ShowProgress(50);
    QCOMPARE(log.Bar.size(), size_t(1));
    for (int p = 51; p <= 60; ++p) ShowProgress(p);
    now += 5;
    ShowLoadStep("b.map");
    now += 1;
    ShowProgress(30);
    QCOMPARE(log.Bar.size(), size_t(2));
    CloseSplash();
    QVERIFY(splash.isNull());
    std::vector<std::pair<QString, int>> got;
    for (const auto& shown : log.Bar) got.emplace_back(shown.Step, shown.Percent);
    QCOMPARE(got,
             (std::vector<std::pair<QString, int>>{{"a.map", 50}, {"b.map", 0}, {"b.map", 30}}));
    QCOMPARE(log.Name, (std::vector<QString>{"a.map", "b.map"}));
  }

  void closeWaitsForMinimumTime() {
    QPointer<TSplashD> splash = OpenSplash();
    QVERIFY(splash->isVisible());
    QVERIFY(!splash->MinTimeDone);
    // Shortened so that the test does not sit through the real two seconds.
    splash->SplashTimer->setInterval(30);
    QSignalSpy ticks(splash->SplashTimer, &QTimer::timeout);
    CloseSplash();
    QCOMPARE(ticks.count(), 1);
    QVERIFY(splash.isNull());
    QCOMPARE(Splash(), nullptr);
  }

  void closeAfterMinimumTimeDoesNotWait() {
    QPointer<TSplashD> splash = OpenSplash();
    // With the next tick an hour away, CloseSplash only returns here if it does not wait.
    splash->SplashTimer->start(3600 * 1000);
    splash->SplashTimerTimer();
    QVERIFY(splash->MinTimeDone);
    CloseSplash();
    QVERIFY(splash.isNull());
  }

  void progressIsIgnoredWithoutSplash() {
    QPointer<TSplashD> splash = OpenSplash();
    splash->MinTimeDone = true;
    CloseSplash();
    QVERIFY(splash.isNull());
    QCOMPARE(Splash(), nullptr);
    // Nothing left to reach: these must neither crash nor bring a splash back.
    ShowProgress(40);
    ShowLoadStep("Updates.dat");
    CloseSplash();
    QCOMPARE(Splash(), nullptr);
  }

  // A box asked for during start-up must not sit hidden under the always-on-top splash.
  void splashStepsAsideForMessages() {
    QPointer<TSplashD> splash = OpenSplash();
    QVERIFY(splash->isVisible());
    WidgetDialogs dialogs;
    dialogs.SetOnTopWindow([] { return static_cast<QWidget*>(Splash()); });
    bool splashShownWithBox = true;
    bool boxSeen = false;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      boxSeen = box != nullptr;
      splashShownWithBox = splash->isVisible();
      if (box) box->close();
    });
    dialogs.ShowMessage("The map picture is missing.");
    QVERIFY(boxSeen);
    QVERIFY(!splashShownWithBox);
    QVERIFY(splash->isVisible());
  }

  // The box of a failure at start: the failure's icon, and the option "--data" of its text one
  // word that no line break cuts ("--" / "data"), at whatever width the box lays it out.
  void errorBoxKeepsOptionsWhole() {
    WidgetDialogs dialogs;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QFont font;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        icon = box->icon();
        text = box->text();
        for (const QLabel* label : box->findChildren<QLabel*>())
          if (label->text() == text) font = label->font();
        box->close();
      }
    });
    const QString message = QStringLiteral(
        "The folder /proc/vorlith-not-here cannot be created (No such file or directory). "
        "Vorlith cannot keep its files there and ends; start it with --data and a folder you "
        "may write to.");
    dialogs.ShowError(message);
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(QString(text).remove(QChar(0x2060)), message);
    const qsizetype start = text.indexOf(QStringLiteral("-"), text.indexOf(QStringLiteral("with")));
    const qsizetype end = text.indexOf(QStringLiteral("data"), start) + 4;
    for (int width = 120; width <= 700; width += 3) {
      QTextLayout layout(text, font);
      QTextOption wrap;
      wrap.setWrapMode(QTextOption::WordWrap);
      layout.setTextOption(wrap);
      layout.beginLayout();
      for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QVERIFY2(line.textStart() <= start || line.textStart() >= end,
                 qPrintable(QStringLiteral("a line begins inside the option at width %1: %2")
                                .arg(width)
                                .arg(text.mid(line.textStart(), line.textLength()))));
      }
      layout.endLayout();
    }
  }

  // A wished client size on a screen's available area with a frame around the window.
  void sizeWithinScreen_data() {
    QTest::addColumn<QSize>("wished");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("size");
    const QRect screen(0, 0, 1280, 1024);
    const QMargins frame(4, 24, 4, 4);
    QTest::newRow("fits") << QSize(800, 600) << screen << frame << QSize(800, 600);
    QTest::newRow("fits exactly") << QSize(1272, 996) << screen << frame << QSize(1272, 996);
    QTest::newRow("a very wide map picture")
        << QSize(4400, 300) << screen << frame << QSize(1272, 300);
    QTest::newRow("a very tall map picture")
        << QSize(700, 4400) << screen << frame << QSize(700, 996);
    QTest::newRow("both") << QSize(5000, 5000) << screen << frame << QSize(1272, 996);
    QTest::newRow("without a frame")
        << QSize(5000, 300) << screen << QMargins() << QSize(1280, 300);
    // A panel along the top and a dock on the left leave less room, wherever the area begins.
    QTest::newRow("panels") << QSize(4400, 4400) << QRect(64, 28, 1216, 996) << frame
                            << QSize(1208, 968);
    QTest::newRow("no screen known") << QSize(4400, 300) << QRect() << frame << QSize(4400, 300);
    QTest::newRow("a frame wider than the screen")
        << QSize(400, 300) << QRect(0, 0, 6, 20) << frame << QSize(1, 1);
  }
  void sizeWithinScreen() {
    QFETCH(QSize, wished);
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QSize, size);
    QCOMPARE(SizeWithinScreen(wished, available, frame), size);
  }

  // The title the window system shows for a window's title, under the display name "Vorlith".
  void shownWindowTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a dialog") << "Select a Detail File" << "Select a Detail File \u2014 Vorlith";
    QTest::newRow("ends with the name") << "About Vorlith" << "About Vorlith";
    QTest::newRow("the name") << "Vorlith" << "Vorlith";
    QTest::newRow("none") << "" << "Vorlith";
  }
  void shownWindowTitle() {
    QFETCH(QString, title);
    QFETCH(QString, shown);
    const QString name = QGuiApplication::applicationDisplayName();
    QGuiApplication::setApplicationDisplayName("Vorlith");
    const QString result = ShownWindowTitle(title);
    QGuiApplication::setApplicationDisplayName(name);
    QCOMPARE(result, shown);
  }

  void settingsPath_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("settings");
    QTest::newRow("no extension") << "/opt/app/vorlith"
                                  << "/opt/app/vorlith.ini";
    QTest::newRow("extension") << "/opt/app/Vorlith.exe"
                               << "/opt/app/Vorlith.ini";
    QTest::newRow("dot in folder") << "/opt/v2.1/vorlith"
                                   << "/opt/v2.1/vorlith.ini";
    QTest::newRow("two dots") << "/opt/a.b.exe"
                              << "/opt/a.b.ini";
  }
  void settingsPath() {
    QFETCH(QString, program);
    QFETCH(QString, settings);
    QCOMPARE(SettingsPathFor(program), settings);
  }

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<SettingsStore> ini_;
};

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
