/*
 * Answers each question without showing a window: the call first appends its texts to a public
 * record, then takes the oldest answer from the queue for its own kind of question. The queues are
 * independent, so a queued color never answers a yes/no question, but they share one Unanswered
 * count.
 */
#include "platform/ScriptedDialogs.h"

namespace {

// The next queued answer, or the cautious one (counted as unanswered) when none is queued.
template <class T>
T Answer(std::deque<T>& queue, int& unanswered, T cautious) {
  if (queue.empty()) {
    ++unanswered;
    return cautious;
  }
  // Copied before pop_front, which destroys the element.
  const T answer = queue.front();
  queue.pop_front();
  return answer;
}

}  // namespace

void ScriptedDialogs::ShowMessage(const QString& text) { Messages << text; }

bool ScriptedDialogs::AskYesNo(const QString& text) {
  Questions << text;
  return Answer(yesNo_, Unanswered, false);
}

std::optional<QColor> ScriptedDialogs::ChooseColor(const QColor& preset) {
  ColorPresets << preset;
  // T is deduced from both the queue and this argument, so a plain std::nullopt would not compile
  // here.
  return Answer(colors_, Unanswered, std::optional<QColor>());
}

QString ScriptedDialogs::PromptText(const QString& caption, const QString& label,
                                    const QString& fallback) {
  Prompts << caption + '|' + label + '|' + fallback;
  // A queued nullopt and an empty queue both give fallback, but only the empty queue raises
  // Unanswered.
  return Answer(texts_, Unanswered, std::optional<QString>()).value_or(fallback);
}

std::optional<QString> ScriptedDialogs::ChooseSaveFile(const QString& caption,
                                                       const QString& suggested,
                                                       const QString& filter) {
  SaveFiles << caption + '|' + suggested + '|' + filter;
  return Answer(saveFiles_, Unanswered, std::optional<QString>());
}

std::optional<QString> ScriptedDialogs::ChooseOpenFile(const QString& caption,
                                                       const QString& folder,
                                                       const QString& filter) {
  OpenFiles << caption + '|' + folder + '|' + filter;
  return Answer(openFiles_, Unanswered, std::optional<QString>());
}
