#pragma once
// Dialogs for tests: answers are queued by the test beforehand, and every question and
// notice is recorded. A question without a queued answer gets the cautious one (No, Cancel)
// and is counted in Unanswered, so a test can tell that it asked more than it expected.

#include <QList>
#include <QStringList>
#include <deque>

#include "platform/Dialogs.h"

class ScriptedDialogs : public Dialogs {
 public:
  void QueueYesNo(bool yes) { yesNo_.push_back(yes); }
  void QueueColor(std::optional<QColor> color) { colors_.push_back(color); }
  // nullopt stands for Cancel.
  void QueueText(std::optional<QString> text) { texts_.push_back(text); }
  // The file chosen to write to; nullopt stands for Cancel.
  void QueueSaveFile(std::optional<QString> path) { saveFiles_.push_back(path); }
  // The file chosen to read; nullopt stands for Cancel.
  void QueueOpenFile(std::optional<QString> path) { openFiles_.push_back(path); }

  void ShowMessage(const QString& text) override;
  bool AskYesNo(const QString& text) override;
  std::optional<QColor> ChooseColor(const QColor& preset) override;
  QString PromptText(const QString& caption, const QString& label,
                     const QString& fallback) override;
  std::optional<QString> ChooseSaveFile(const QString& caption, const QString& suggested,
                                        const QString& filter) override;
  std::optional<QString> ChooseOpenFile(const QString& caption, const QString& folder,
                                        const QString& filter) override;

  QStringList Messages;        // texts of ShowMessage, in order
  QStringList Questions;       // texts of AskYesNo, in order
  QList<QColor> ColorPresets;  // presets of ChooseColor, in order
  QStringList Prompts;         // "caption|label|fallback" of PromptText, in order
  QStringList SaveFiles;       // "caption|suggested|filter" of ChooseSaveFile, in order
  QStringList OpenFiles;       // "caption|folder|filter" of ChooseOpenFile, in order
  int Unanswered = 0;          // questions asked with no answer queued

 private:
  std::deque<bool> yesNo_;
  std::deque<std::optional<QColor>> colors_;
  std::deque<std::optional<QString>> texts_;
  std::deque<std::optional<QString>> saveFiles_;
  std::deque<std::optional<QString>> openFiles_;
};
