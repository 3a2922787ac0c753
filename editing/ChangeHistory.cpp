#include "editing/ChangeHistory.h"

#include "editing/StoredChange.h"

ChangeHistory::ChangeHistory(Applier apply, qint64 byteLimit, QObject* parent)
    : QObject(parent), Apply(std::move(apply)), Limit(byteLimit) {}

ChangeHistory::~ChangeHistory() = default;

template <class Change>
void ChangeHistory::Tell(Change change) {
  const QString undoBefore = undoText();
  const QString redoBefore = redoText();
  const bool canUndoBefore = canUndo();
  const bool canRedoBefore = canRedo();
  change();
  if (undoText() != undoBefore) emit undoTextChanged(undoText());
  if (redoText() != redoBefore) emit redoTextChanged(redoText());
  if (canUndo() != canUndoBefore) emit canUndoChanged(canUndo());
  if (canRedo() != canRedoBefore) emit canRedoChanged(canRedo());
}

void ChangeHistory::push(std::unique_ptr<StoredChange> change) {
  if (!change) return;
  Tell([&] {
    Steps.resize(static_cast<size_t>(Done));  // what was undone cannot be redone after a change
    if (!Steps.empty() && Steps.back()->Merge(*change)) {
      Bound();
      return;
    }
    Steps.push_back(std::move(change));
    Done = count();
    ++Pushes;
    Bound();
  });
}

void ChangeHistory::undo() {
  if (!canUndo()) return;
  Tell([&] {
    --Done;
    Apply(*Steps[static_cast<size_t>(Done)], false);
  });
}

void ChangeHistory::redo() {
  if (!canRedo()) return;
  Tell([&] {
    ++Done;
    Apply(*Steps[static_cast<size_t>(Done - 1)], true);
  });
}

void ChangeHistory::clear() {
  Tell([&] {
    Steps.clear();
    Done = 0;
  });
}

QString ChangeHistory::undoText() const {
  return canUndo() ? Steps[static_cast<size_t>(Done - 1)]->Text() : QString();
}

QString ChangeHistory::redoText() const {
  return canRedo() ? Steps[static_cast<size_t>(Done)]->Text() : QString();
}

qint64 ChangeHistory::bytesHeld() const {
  qint64 bytes = 0;
  for (const auto& s : Steps) bytes += s->BytesHeld();
  return bytes;
}

void ChangeHistory::setByteLimit(qint64 limit) {
  Tell([&] {
    Limit = limit;
    Bound();
  });
}

void ChangeHistory::Bound() {
  qint64 held = bytesHeld();
  size_t drop = 0;
  // Only steps that are done go (the oldest first); the newest stays whatever it holds.
  while (drop + 1 < Steps.size() && static_cast<int>(drop) < Done && held > Limit) {
    held -= Steps[drop]->BytesHeld();
    ++drop;
  }
  if (drop == 0) return;
  Steps.erase(Steps.begin(), Steps.begin() + static_cast<std::ptrdiff_t>(drop));
  Done -= static_cast<int>(drop);
}
