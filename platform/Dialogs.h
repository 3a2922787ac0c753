#pragma once
// The questions and notices the program puts to the user, behind one small interface so
// that the windows can be tested with scripted answers.

#include <QColor>
#include <QString>
#include <optional>

class Dialogs {
 public:
  virtual ~Dialogs() = default;

  // A notice with an OK button.
  virtual void ShowMessage(const QString& text) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const QString& text) = 0;
  // The colour choice, opened on preset; nothing when the user cancels.
  virtual std::optional<QColor> ChooseColor(const QColor& preset) = 0;
  // One line of text under caption and label, opened on fallback; Cancel gives fallback.
  virtual QString PromptText(const QString& caption, const QString& label,
                             const QString& fallback) = 0;
};
