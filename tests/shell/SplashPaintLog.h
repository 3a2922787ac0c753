// The splash tests' record of its paints.
#pragma once

#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QString>
#include <vector>

#include "shell/Splash.h"
#include "shell/SplashParts.h"

// What the splash showed at each paint of its bar or of its step name, in order.
class SplashPaintLog : public QObject {
 public:
  struct Shown {
    QString Step;
    int Percent = 0;
  };
  explicit SplashPaintLog(TSplashD& splash) : Splash_(splash) {
    splash.Progress->installEventFilter(this);
    splash.FileName->installEventFilter(this);
  }
  std::vector<Shown> Bar;     // at the paints of the progress bar
  std::vector<QString> Name;  // at the paints of the step name

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (watched == Splash_.Progress)
      Bar.push_back({Splash_.FileName->text(), Splash_.Progress->value()});
    else
      Name.push_back(Splash_.FileName->text());
    return false;
  }

 private:
  TSplashD& Splash_;
};
