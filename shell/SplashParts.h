#pragma once
// The drawn pieces of the splash window: the tiled background, the title label with its
// highlight and shadow, and the progress bar with its own colours and percentage text.

#include <QColor>
#include <QPixmap>
#include <QProgressBar>
#include <QWidget>

// Paints a picture repeated over its whole area.
class SplashTiledImage : public QWidget {
 public:
  explicit SplashTiledImage(const QPixmap& tile, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap tile_;
};

// A transparent one-line caption drawn with a highlight above-left and, optionally, a shadow
// below-right of the text.
class SplashTitleLabel : public QWidget {
 public:
  explicit SplashTitleLabel(const QString& caption, QWidget* parent = nullptr);

  QString caption() const { return caption_; }
  QColor textColor = QColor(128, 64, 0);
  QColor highlightColor = Qt::yellow;
  QColor shadowColor = QColor(128, 128, 128);
  bool shadow = false;
  int shadowDepth = 2;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

// A 0..100 progress bar with a flat background, a bar growing from the left, an optional
// border and the percentage centred, drawn in the bar colour (and in the background colour
// where it lies over the bar, so that it stays readable).
class SplashProgressBar : public QProgressBar {
 public:
  explicit SplashProgressBar(QWidget* parent = nullptr);

  QColor backColor;
  QColor barColor;
  QColor borderColor;
  int borderWidth = 0;
  int interiorOffset = 0;

  // Sets the value without the repaint that QProgressBar::setValue makes at once of its own
  // accord: the splash repaints when it decides to. Returns whether the value changed.
  bool SetValueQuietly(int value);
  // The width in pixels the bar covers at the current value.
  int BarWidth() const;
  QString PercentText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};
