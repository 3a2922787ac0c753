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
  // The name of a file to write, under caption, opened on suggested (a path) and offering the
  // files of filter ("PNG pictures (*.png)"); an existing file is replaced only when the user
  // says so. Nothing when the user cancels.
  virtual std::optional<QString> ChooseSaveFile(const QString& caption, const QString& suggested,
                                                const QString& filter) = 0;
  // The name of an existing file to read, under caption, opened in folder and offering the
  // files of filter. Nothing when the user cancels.
  virtual std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                                const QString& filter) = 0;
};
