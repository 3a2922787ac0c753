#pragma once
// The real Dialogs: message boxes, the colour dialog and a one-line input, modal over a
// parent window.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "shell/Dialogs.h"

class WidgetDialogs : public Dialogs {
 public:
  explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  // The window the dialogs are modal over; TMain sets itself once it exists.
  void SetParent(QWidget* parent) { parent_ = parent; }

  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  std::optional<QColor> ChooseColor(const QColor& preset) override;
  QString PromptText(const QString& caption, const QString& label,
                     const QString& fallback) override;

 private:
  QPointer<QWidget> parent_;
};

std::unique_ptr<Dialogs> MakeWidgetDialogs(QWidget* parent = nullptr);
