#include "shell/Splash.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <algorithm>

#include "mapview/Colors.h"
#include "platform/Fonts.h"
#include "shell/SplashParts.h"
#include "shell/SplashPictures.h"

namespace {
// The program-wide reference to the splash window: set by its constructor, cleared by its
// destructor, so that the loaders can tell whether it still exists.
TSplashD* SplashD = nullptr;
// Whether SplashD was made by OpenSplash, and so is to be freed by CloseSplash.
bool SplashOwned = false;

// When the splash last painted, and whether the bar holds a percent not painted yet.
int FrameMs = SplashFrameMs;
std::function<qint64()> FrameClock;
qint64 LastPaint = 0;
bool ProgressPending = false;

qint64 NowMs() {
  if (FrameClock) return FrameClock();
  static QElapsedTimer clock;
  if (!clock.isValid()) clock.start();
  return clock.elapsed();
}

QLabel* PlainLabel(const QString& name, const QString& caption, int left, int top,
                   QWidget* parent) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->move(left, top);
  label->adjustSize();
  return label;
}
}  // namespace

TSplashD::TSplashD(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  SplashD = this;
  SplashOwned = false;
  ProgressPending = false;
  setObjectName("SplashD");
  // Closing the splash must never end the program, even while the main window, in the middle
  // of being shown for the first time, is not yet on the screen.
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle("Loading");
  setFixedSize(413, 128);
  setFont(NamedFont("MS Sans Serif", 8));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
  setPalette(pal);
  setAutoFillBackground(true);

  RzPanel1 = new QFrame(this);
  RzPanel1->setObjectName("RzPanel1");
  RzPanel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  RzPanel1->setLineWidth(2);
  RzPanel1->setGeometry(0, 0, 413, 128);

  abcTiledImage1 = new SplashTiledImage(QPixmap::fromImage(SplashTile()), RzPanel1);
  abcTiledImage1->setObjectName("abcTiledImage1");
  abcTiledImage1->setGeometry(2, 2, 409, 124);

  Image1 = new QLabel(RzPanel1);
  Image1->setObjectName("Image1");
  Image1->setAttribute(Qt::WA_TranslucentBackground);
  const QPixmap emblem = QPixmap::fromImage(SplashEmblem());
  Image1->setPixmap(emblem);
  Image1->setGeometry(32, 8, emblem.width(), emblem.height());

  // The title, once (in the large face with its shadow).
  RzLabel2 = new SplashTitleLabel("Vorlith", RzPanel1);
  RzLabel2->setObjectName("RzLabel2");
  RzLabel2->setFont(NamedFontPixels("Comic Sans MS", 29));
  RzLabel2->shadow = true;
  RzLabel2->setGeometry(232, 24, 118, 40);

  Label2 = PlainLabel("Label2", "Loading:", 176, 72, RzPanel1);
  // The step name begins at 224, or a blank after "Loading:" where the face this system falls
  // back to is wider than the one the splash was laid out for.
  const QFontMetrics label2(Label2->font());
  const int nameLeft = std::max(
      224, Label2->x() + label2.horizontalAdvance(Label2->text()) + label2.horizontalAdvance(u' '));
  FileName = PlainLabel("FileName", "Initializing...", nameLeft, 72, RzPanel1);
  // Long step names must not be cut at the first text's width.
  FileName->resize(413 - 2 - nameLeft, FileName->height());

  Progress = new SplashProgressBar(RzPanel1);
  Progress->setObjectName("Progress");
  Progress->setGeometry(176, 88, 230, 18);
  Progress->backColor = ColorFromInt(2392221);    // R 157, G 128, B 36
  Progress->barColor = ColorFromInt(10081768);    // R 232, G 213, B 153
  Progress->borderColor = ColorFromInt(1727345);  // R 113, G 91, B 26
  Progress->borderWidth = 0;
  Progress->interiorOffset = 0;

  Vers = PlainLabel("Vers", QString(), 358, 45, RzPanel1);

  SplashTimer = new QTimer(this);
  SplashTimer->setObjectName("SplashTimer");
  SplashTimer->setInterval(2000);
  // A coarse timer may fire a little early; the two seconds are a minimum.
  SplashTimer->setTimerType(Qt::PreciseTimer);
  connect(SplashTimer, &QTimer::timeout, this, &TSplashD::SplashTimerTimer);

  FormCreate();

  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
  SplashTimer->start();
}

TSplashD::~TSplashD() {
  if (SplashD == this) {
    SplashD = nullptr;
    SplashOwned = false;
  }
}

void TSplashD::FormCreate() {
  MinTimeDone = false;
  Vers->setText("v2.1");
  Vers->adjustSize();
}

void TSplashD::SplashTimerTimer() { MinTimeDone = true; }

TSplashD* Splash() { return SplashD; }

TSplashD* OpenSplash() {
  DiscardSplash();
  // Owned by the splash functions: CloseSplash or DiscardSplash frees it.
  auto* splash = new TSplashD();
  SplashOwned = true;
  splash->show();
  // A new window is only painted on the screen once the windowing system has mapped it;
  // wait for that briefly so that the splash is visible before the long work starts.
  QElapsedTimer waited;
  waited.start();
  while (splash->windowHandle() && !splash->windowHandle()->isExposed() &&
         waited.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  }
  splash->repaint();
  LastPaint = NowMs();
  ProgressPending = false;
  return splash;
}

void ShowProgress(int percent) {
  if (!SplashD) return;
  // Loaders report far more often than the whole percent changes: only a new value is
  // painted, only the bar, the one part that shows it, and no more than once a frame.
  if (SplashD->Progress->SetValueQuietly(qBound(0, percent, 100))) ProgressPending = true;
  if (ProgressPending && NowMs() - LastPaint >= FrameMs) {
    SplashD->Progress->repaint();
    LastPaint = NowMs();
    ProgressPending = false;
  }
}

void SetSplashFrame(int ms, std::function<qint64()> clock) {
  FrameMs = ms;
  FrameClock = std::move(clock);
  LastPaint = NowMs();
}

void ShowLoadStep(const QString& text) {
  if (!SplashD) return;
  QRegion changed;
  if (SplashD->FileName->text() != text) {
    SplashD->FileName->setText(text);
    changed += QRect(SplashD->FileName->mapTo(SplashD, QPoint(0, 0)), SplashD->FileName->size());
  }
  if (SplashD->Progress->SetValueQuietly(0) || ProgressPending)
    changed += QRect(SplashD->Progress->mapTo(SplashD, QPoint(0, 0)), SplashD->Progress->size());
  // One repaint for the name and the bar together.
  if (!changed.isEmpty()) {
    SplashD->repaint(changed);
    LastPaint = NowMs();
    ProgressPending = false;
  }
}

void CloseSplash() {
  QPointer<TSplashD> splash = SplashD;
  if (!splash) return;
  if (!splash->MinTimeDone) {
    QEventLoop wait;
    // Connected after the window's own timer handler, so MinTimeDone is set when this runs.
    QObject::connect(splash->SplashTimer, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(splash, &QObject::destroyed, &wait, &QEventLoop::quit);
    if (!splash->SplashTimer->isActive()) splash->SplashTimer->start();
    wait.exec();
  }
  if (!splash) return;
  splash->close();
  if (SplashD == splash && SplashOwned) delete splash.data();
}

void DiscardSplash() {
  if (SplashD && SplashOwned) delete SplashD;
}
