#include "shell/WidgetDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>

#include "shell/Splash.h"

namespace {
QString Title() { return QApplication::applicationDisplayName(); }

// The splash stays on top of every window; a box asked for during start-up would be hidden
// behind it, and the program would seem to hang. So the splash steps aside while a box is up.
class SplashAside {
 public:
  SplashAside() : splash_(Splash()) {
    if (splash_ && splash_->isVisible()) {
      splash_->hide();
      hidden_ = true;
    }
  }
  ~SplashAside() {
    if (hidden_ && splash_) splash_->show();
  }
  SplashAside(const SplashAside&) = delete;
  SplashAside& operator=(const SplashAside&) = delete;

 private:
  QPointer<TSplashD> splash_;
  bool hidden_ = false;
};
}  // namespace

void WidgetDialogs::ShowMessage(const QString& text) {
  const SplashAside aside;
  QMessageBox::information(parent_, Title(), text, QMessageBox::Ok);
}

bool WidgetDialogs::AskYesNo(const QString& text) {
  const SplashAside aside;
  return QMessageBox::question(parent_, Title(), text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

std::optional<QColor> WidgetDialogs::ChooseColor(const QColor& preset) {
  const SplashAside aside;
  const QColor chosen = QColorDialog::getColor(preset, parent_, Title());
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

QString WidgetDialogs::PromptText(const QString& caption, const QString& label,
                                  const QString& fallback) {
  const SplashAside aside;
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent_, caption, label, QLineEdit::Normal, fallback, &ok);
  return ok ? text : fallback;
}

std::unique_ptr<Dialogs> MakeWidgetDialogs(QWidget* parent) {
  return std::make_unique<WidgetDialogs>(parent);
}
