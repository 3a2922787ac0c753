#pragma once
// The undo history of stored changes, kept within a memory bound. Each step keeps the bytes of
// every file it wrote, before and after, so a step of a large plan holds twice the plan; the
// oldest steps go once the steps together hold more than the bound (the newest always stays).
// The steps are taken back and done again by whoever owns the history (the edit session), which
// it calls with each step; a push merges with the step on top when that one takes it (the steps
// of one drag). The texts and the can-undo state are told when they change.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class StoredChange;

class ChangeHistory : public QObject {
  Q_OBJECT

 public:
  static constexpr qint64 DefaultByteLimit = qint64(64) << 20;
  // apply(step, forward) takes a step back (forward false) or does it again.
  using Applier = std::function<void(StoredChange& step, bool forward)>;
  explicit ChangeHistory(Applier apply, qint64 byteLimit = DefaultByteLimit,
                         QObject* parent = nullptr);
  ~ChangeHistory() override;

  // Takes change as done: merged into the step on top when it takes it, else the new top; the
  // steps that were undone go.
  void Push(std::unique_ptr<StoredChange> change);
  void Undo();
  void Redo();
  void Clear();
  int Count() const { return static_cast<int>(Steps.size()); }
  int DoneCount() const { return Done; }  // the steps done: those that undo can take back
  bool CanUndo() const { return Done > 0; }
  bool CanRedo() const { return Done < Count(); }
  QString UndoText() const;
  QString RedoText() const;
  // How many pushes became a step of their own so far (a merge is none): whether a store
  // recorded anything, also when the bound took an old step at the same time.
  qint64 Pushes() const { return PushCount; }
  qint64 BytesHeld() const;
  qint64 ByteLimit() const { return Limit; }
  void SetByteLimit(qint64 limit);

 signals:
  void UndoTextChanged(const QString& text);
  void RedoTextChanged(const QString& text);
  void CanUndoChanged(bool can);
  void CanRedoChanged(bool can);

 private:
  // Drops the oldest steps while the steps hold more than the limit, the newest excepted.
  void Bound();
  // Runs change and says what changed of the texts and states.
  template <class Change>
  void Tell(Change change);

  Applier Apply;
  std::vector<std::unique_ptr<StoredChange>> Steps;
  int Done = 0;
  qint64 Limit;
  qint64 PushCount = 0;
};
