#include "platform/WidgetDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>

#include "platform/Placement.h"

namespace {
QString Title() { return QApplication::applicationDisplayName(); }

// A window that stays on top of every other (the splash) would hide a box asked for during
// start-up, and the program would seem to hang. So that window steps aside while a box is up.
class StepAside {
 public:
  explicit StepAside(const WidgetDialogs::OnTopLookup& lookup) : window_(lookup ? lookup() : nullptr) {
    // Only a window that was visible is hidden and later shown again; one already hidden stays so.
    if (window_ && window_->isVisible()) {
      window_->hide();
      hidden_ = true;
    }
  }
  ~StepAside() {
    if (hidden_ && window_) window_->show();
  }
  StepAside(const StepAside&) = delete;
  StepAside& operator=(const StepAside&) = delete;

 private:
  // Becomes null if the window is destroyed while a box is up, so the destructor does not touch a
  // dead window.
  QPointer<QWidget> window_;
  bool hidden_ = false;
};
// The file the player chose in dialog, nothing when they cancelled.
std::optional<QString> ChosenFile(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}
}  // namespace

void WidgetDialogs::ShowMessage(const QString& text) {
  const StepAside aside(onTop_);
  QMessageBox box(QMessageBox::Information, Title(), text, QMessageBox::Ok, parent_);
  KeepWithinScreen(box);
  box.exec();
}

void WidgetDialogs::ShowError(const QString& text) {
  const StepAside aside(onTop_);
  // A line may break after a hyphen: a word joiner after each hyphen of an option keeps it one
  // word ("--" at a line's end and "data" on the next read as no option at all).
  static const QRegularExpression option(QStringLiteral("(^|\\s)(--[A-Za-z][A-Za-z-]*)"));
  QString shown;
  qsizetype from = 0;
  for (auto it = option.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    shown += text.mid(from, m.capturedStart(2) - from);
    shown += QString(m.captured(2)).replace(u'-', QStringLiteral("-\u2060"));
    from = m.capturedEnd(2);
  }
  shown += text.mid(from);
  QMessageBox box(QMessageBox::Critical, Title(), shown, QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  KeepWithinScreen(box);
  box.exec();
}

bool WidgetDialogs::AskYesNo(const QString& text) {
  const StepAside aside(onTop_);
  QMessageBox box(QMessageBox::Question, Title(), text, QMessageBox::Yes | QMessageBox::No,
                  parent_);
  box.setDefaultButton(QMessageBox::No);
  KeepWithinScreen(box);
  return box.exec() == QMessageBox::Yes;
}

std::optional<QColor> WidgetDialogs::ChooseColor(const QColor& preset) {
  const StepAside aside(onTop_);
  const QColor chosen = QColorDialog::getColor(preset, parent_, Title());
  // The colour dialog reports a cancel as an invalid colour.
  if (!chosen.isValid()) return std::nullopt;
  return chosen;
}

QString WidgetDialogs::PromptText(const QString& caption, const QString& label,
                                  const QString& fallback) {
  const StepAside aside(onTop_);
  // A set prompter's answer is passed on unchanged, whatever it returns for a cancel.
  if (prompter_) return prompter_(caption, label, fallback);
  bool ok = false;
  const QString text =
      QInputDialog::getText(parent_, caption, label, QLineEdit::Normal, fallback, &ok);
  // An empty text that was accepted is returned as empty; only a cancel gives the fallback.
  return ok ? text : fallback;
}

std::optional<QString> WidgetDialogs::ChooseSaveFile(const QString& caption,
                                                     const QString& suggested,
                                                     const QString& filter) {
  const StepAside aside(onTop_);
  QFileDialog dialog(parent_, caption, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // A name typed without an extension gets the one the suggestion has.
  dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
  dialog.selectFile(suggested);
  return ChosenFile(dialog);
}

std::optional<QString> WidgetDialogs::ChooseOpenFile(const QString& caption,
                                                     const QString& folder,
                                                     const QString& filter) {
  const StepAside aside(onTop_);
  QFileDialog dialog(parent_, caption, folder, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return ChosenFile(dialog);
}

std::unique_ptr<Dialogs> MakeWidgetDialogs(QWidget* parent) {
  return std::make_unique<WidgetDialogs>(parent);
}
