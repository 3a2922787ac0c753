/*
 * Keeps a linear undo list split at Done: steps before it are applied, steps from it on were
 * undone and can be redone. Undo and Redo move Done by one and hand the step to Apply, which does
 * the actual work. Push, Clear and SetByteLimit alter the list itself, and all five run inside
 * Tell so that listeners hear only of real differences.
 */
#include "editing/ChangeHistory.h"

#include "editing/StoredChange.h"

ChangeHistory::ChangeHistory(Applier apply, qint64 byteLimit, QObject* parent)
    : QObject(parent), Apply(std::move(apply)), Limit(byteLimit) {}

ChangeHistory::~ChangeHistory() = default;

// Compares the texts and flags from before and after change(), so signals go out once the list is
// consistent again.
template <class Change>
void ChangeHistory::Tell(Change change) {
  const QString undoBefore = UndoText();
  const QString redoBefore = RedoText();
  const bool canUndoBefore = CanUndo();
  const bool canRedoBefore = CanRedo();
  change();
  if (UndoText() != undoBefore) emit UndoTextChanged(UndoText());
  if (RedoText() != redoBefore) emit RedoTextChanged(RedoText());
  if (CanUndo() != canUndoBefore) emit CanUndoChanged(CanUndo());
  if (CanRedo() != canRedoBefore) emit CanRedoChanged(CanRedo());
}

void ChangeHistory::Push(std::unique_ptr<StoredChange> change) {
  if (!change) return;
  Tell([&] {
    Steps.resize(static_cast<size_t>(Done));  // what was undone cannot be redone after a change
    // A merged change adds no step and leaves PushCount alone, but the last step may now hold more
    // bytes, hence Bound.
    if (!Steps.empty() && Steps.back()->Merge(*change)) {
      Bound();
      return;
    }
    Steps.push_back(std::move(change));
    Done = Count();
    ++PushCount;
    Bound();
  });
}

void ChangeHistory::Undo() {
  if (!CanUndo()) return;
  Tell([&] {
    --Done;
    // Done is already lowered here, so it indexes the step being undone.
    Apply(*Steps[static_cast<size_t>(Done)], false);
  });
}

void ChangeHistory::Redo() {
  if (!CanRedo()) return;
  Tell([&] {
    ++Done;
    Apply(*Steps[static_cast<size_t>(Done - 1)], true);
  });
}

void ChangeHistory::Clear() {
  Tell([&] {
    Steps.clear();
    Done = 0;
  });
}

QString ChangeHistory::UndoText() const {
  return CanUndo() ? Steps[static_cast<size_t>(Done - 1)]->Text() : QString();
}

QString ChangeHistory::RedoText() const {
  return CanRedo() ? Steps[static_cast<size_t>(Done)]->Text() : QString();
}

qint64 ChangeHistory::BytesHeld() const {
  qint64 bytes = 0;
  for (const auto& s : Steps) bytes += s->BytesHeld();
  return bytes;
}

void ChangeHistory::SetByteLimit(qint64 limit) {
  Tell([&] {
    Limit = limit;
    Bound();
  });
}

// With a limit of 100 and done steps of 60, 50 and 40 bytes, the first goes, 90 remain and Done
// falls from 3 to 2.
void ChangeHistory::Bound() {
  qint64 held = BytesHeld();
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
