#include "platform/ScriptedDialogs.h"

void ScriptedDialogs::ShowMessage(const QString& text) { Messages << text; }

bool ScriptedDialogs::AskYesNo(const QString& text) {
  Questions << text;
  if (yesNo_.empty()) {
    ++Unanswered;
    return false;
  }
  const bool yes = yesNo_.front();
  yesNo_.pop_front();
  return yes;
}

std::optional<QColor> ScriptedDialogs::ChooseColor(const QColor& preset) {
  ColorPresets << preset;
  if (colors_.empty()) {
    ++Unanswered;
    return std::nullopt;
  }
  const std::optional<QColor> color = colors_.front();
  colors_.pop_front();
  return color;
}

QString ScriptedDialogs::PromptText(const QString& caption, const QString& label,
                                    const QString& fallback) {
  Prompts << caption + '|' + label + '|' + fallback;
  if (texts_.empty()) {
    ++Unanswered;
    return fallback;
  }
  const std::optional<QString> text = texts_.front();
  texts_.pop_front();
  return text.value_or(fallback);
}

std::optional<QString> ScriptedDialogs::ChooseSaveFile(const QString& caption,
                                                       const QString& suggested,
                                                       const QString& filter) {
  SaveFiles << caption + '|' + suggested + '|' + filter;
  if (saveFiles_.empty()) {
    ++Unanswered;
    return std::nullopt;
  }
  const std::optional<QString> path = saveFiles_.front();
  saveFiles_.pop_front();
  return path;
}
