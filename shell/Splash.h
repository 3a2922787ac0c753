#pragma once
// The splash window shown from start-up until the data files are loaded, with the loaders'
// progress; and the free functions through which the loaders reach it while it exists.

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>
#include <functional>

class SplashTiledImage;
class SplashTitleLabel;
class SplashProgressBar;

class TSplashD : public QWidget {
  Q_OBJECT

 public:
  // Sets the program-wide reference (Splash()) to this window; the timer starts at once.
  explicit TSplashD(QWidget* parent = nullptr);
  // Clears the program-wide reference.
  ~TSplashD() override;

  QFrame* RzPanel1 = nullptr;
  SplashTiledImage* abcTiledImage1 = nullptr;
  QLabel* Image1 = nullptr;
  SplashTitleLabel* RzLabel2 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* FileName = nullptr;
  SplashProgressBar* Progress = nullptr;
  QLabel* Vers = nullptr;
  QTimer* SplashTimer = nullptr;

  // True once SplashTimer has ticked: the window has been up for its minimum time.
  bool MinTimeDone = false;

  void SplashTimerTimer();

 private:
  void FormCreate();
};

// The program-wide reference: the splash window while it exists, else nullptr.
TSplashD* Splash();

// Creates the run's splash window, shows it centred on the screen and paints it at once.
// The window is owned by the splash functions from here until CloseSplash/DiscardSplash.
TSplashD* OpenSplash();

// If the splash exists: set the progress bar to percent (clamped to 0..100) and, when that
// changes what the bar shows, repaint it, without processing other events: at once when the
// splash's last paint is a frame (SplashFrameMs) old, else with the first report a frame after
// it, or with the next step, or as soon as events are served (the close's wait), whichever
// comes first. A percent that a later one replaces within a frame is never painted: no screen
// would show it.
void ShowProgress(int percent);

// If the splash exists: show text as what is being loaded and set the progress bar to 0;
// repaints at once what changed of the two, and a percent not painted yet (nothing when all
// was shown already).
void ShowLoadStep(const QString& text);

// Waits (serving events, which paints what is not painted yet) until the splash has been up
// for its minimum time, then closes and destroys it. Does nothing when there is no splash. The end
// of the start-up load calls it.
void CloseSplash();

// The frame the progress bar's paints keep to: 16 ms, about one picture of a screen. Each paint
// is a round trip to the display server, and loaders report a new percent far more often (a
// town plan takes a millisecond or two for its hundred).
constexpr int SplashFrameMs = 16;
// For tests: another frame (0: every new percent painted at once) and the clock it is measured
// with (milliseconds; none: the real one).
void SetSplashFrame(int ms, std::function<qint64()> clock = {});

// Destroys the splash window at once if one was opened by OpenSplash and is still there.
void DiscardSplash();
