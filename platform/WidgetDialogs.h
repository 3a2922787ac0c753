#pragma once
// The real Dialogs: message boxes, the colour dialog, a one-line input and the file choice,
// modal over a parent window.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/Dialogs.h"

class WidgetDialogs : public Dialogs {
 public:
  explicit WidgetDialogs(QWidget* parent = nullptr) : parent_(parent) {}
  // The window the dialogs are modal over; TMain sets itself once it exists.
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The window that stays on top of all others while it exists (the splash), or nullptr; it
  // is hidden while a box is up so that the box can be seen.
  using OnTopLookup = std::function<QWidget*()>;
  void SetOnTopWindow(OnTopLookup lookup) { onTop_ = std::move(lookup); }
  // The one-line prompt of a higher layer (the program's own dialog); without one PromptText
  // asks with a plain input box.
  using Prompter = std::function<QString(const QString& caption, const QString& label,
                                         const QString& fallback)>;
  void SetPrompter(Prompter prompter) { prompter_ = std::move(prompter); }

  void ShowMessage(const QString& text) override;
  // Why the program cannot go on (a folder refused at start): the box of a failure, with the
  // command line's options in the text ("--data") kept whole on their line.
  void ShowError(const QString& text);
  bool AskYesNo(const QString& text) override;
  std::optional<QColor> ChooseColor(const QColor& preset) override;
  QString PromptText(const QString& caption, const QString& label,
                     const QString& fallback) override;
  std::optional<QString> ChooseSaveFile(const QString& caption, const QString& suggested,
                                        const QString& filter) override;
  std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                        const QString& filter) override;

 private:
  QPointer<QWidget> parent_;
  OnTopLookup onTop_;
  Prompter prompter_;
};

std::unique_ptr<Dialogs> MakeWidgetDialogs(QWidget* parent = nullptr);
