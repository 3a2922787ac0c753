// The undo history's record of one stored change: the bytes of every file it wrote, before
// and after, and the items, lists and plan extents it changed, so that undo writes the files
// back byte for byte and puts the very same items back where they were, and redo does it
// again. Items are held by identity: a change that the history does not record (a reload of
// the world) must end the history (ChangeHistory::clear), since the items it names may be gone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "world/World.h"

// What a change may touch. The recorder notes all of it before the change and keeps what
// differs after it.
struct ChangeScope {
  std::vector<pList<Node>*> Lists;  // lists it may add items to or remove items from
  std::vector<Node*> Items;         // items whose fields it may change
  std::vector<DetailNode*> Plans;   // plans whose extent it may grow
  QStringList Files;                // files of the program folder it writes
};

// The last-marker location the window keeps (markers are pinned there by the user).
struct MarkerPlace {
  int X = 0;
  int Y = 0;
  friend bool operator==(const MarkerPlace&, const MarkerPlace&) = default;
};

// A list that gained or lost items through a change, with the items put in or taken out.
struct ListTouch {
  const pList<Node>* List = nullptr;
  std::vector<const Node*> Items;
};

// What an undo or redo leaves for the window to show.
struct ChangeShown {
  bool Undone = false;
  Node* Focus = nullptr;       // the item the change concerns (in a list or not)
  std::vector<Node*> Changed;  // items whose fields were set back or again
  std::vector<ListTouch> Lists;  // lists whose items were put back or taken out again
  bool ItemsMoved = false;     // items were put back or taken out (through ChangeItems)
  std::optional<MarkerPlace> LastMarker;
  QStringList Errors;          // what could not be written or put back
  bool HistoryBroken = false;  // the items were not where the history expected them
};

// The window, as the history sees it.
class ChangeHost {
 public:
  virtual ~ChangeHost() = default;
  virtual World& Data() = 0;
  // Runs change, which adds or removes items; every reference to items is renewed afterwards.
  virtual void ChangeItems(const std::function<void()>& change) = 0;
  virtual void ShowChange(const ChangeShown& shown) = 0;
};

class StoredChange : public QUndoCommand {
 public:
  StoredChange(ChangeHost& host, const QString& text);
  ~StoredChange() override;
  StoredChange(const StoredChange&) = delete;
  StoredChange& operator=(const StoredChange&) = delete;

  void undo() override;
  // The change is recorded after it was made: the push's own redo does nothing.
  void redo() override;
  int id() const override;
  bool mergeWith(const QUndoCommand* other) override;

  // Steps of one drag (the same press, the same item) merge into one change.
  void MergeAsDrag(int session) { DragSession = session; }
  void SetLastMarker(MarkerPlace before, MarkerPlace after) {
    MarkerBefore = before;
    MarkerAfter = after;
  }
  QStringList FileNames() const;
  // What the change touched: the items whose fields it set, and the lists it changed with the
  // items it put in or took out.
  std::vector<const Node*> ItemsTouched() const;
  std::vector<ListTouch> ListsTouched() const;
  // About what the record keeps in memory: the files' bytes and the items' texts.
  qint64 BytesHeld() const;

 private:
  friend class ChangeRecorder;
  struct FileState {
    QString Name;
    std::optional<QByteArray> Before;  // nothing: the file did not exist
    std::optional<QByteArray> After;
  };
  struct ListEdit {
    pList<Node>* List = nullptr;
    std::vector<std::pair<int, Node*>> Removed;  // positions before the change
    std::vector<std::pair<int, Node*>> Added;    // positions after it
  };
  struct FieldEdit {
    Node* Item = nullptr;
    std::unique_ptr<Node> Before;
    std::unique_ptr<Node> After;
  };
  struct PlanEdit {
    DetailNode* Plan = nullptr;
    std::array<int, 4> Before{};  // MinX, MaxX, MinY, MaxY
    std::array<int, 4> After{};
  };

  void Apply(bool forward);
  bool ApplyList(const ListEdit& edit, bool forward);

  ChangeHost* Host;
  std::vector<FileState> Files;
  std::vector<ListEdit> Lists;
  std::vector<FieldEdit> Fields;
  std::vector<PlanEdit> Plans;
  std::optional<MarkerPlace> MarkerBefore;
  std::optional<MarkerPlace> MarkerAfter;
  Node* Focus = nullptr;
  int DragSession = -1;
  bool Done = true;
  bool FirstRedo = true;
};

// Notes what scope names before a change; Finish makes the change's record afterwards.
class ChangeRecorder {
 public:
  ChangeRecorder(World& w, const ChangeScope& scope);
  // The record, or nullptr when nothing in the scope changed. focus: the item to show after
  // an undo or a redo, when it is in a list then. taken: what the change took out of the
  // lists; the record keeps it, to put it back (without a record it is freed).
  std::unique_ptr<StoredChange> Finish(ChangeHost& host, const QString& text, Node* focus,
                                       std::vector<std::unique_ptr<Node>> taken = {});

 private:
  struct ListBefore {
    pList<Node>* List;
    std::vector<Node*> Members;
  };
  World& W;
  std::vector<ListBefore> Lists;
  std::vector<std::pair<Node*, std::unique_ptr<Node>>> Items;
  std::vector<std::pair<DetailNode*, std::array<int, 4>>> Plans;
  std::vector<StoredChange::FileState> Files;
};

// The Node fields a change may set (all but the route state), compared.
bool SameValues(const Node& a, const Node& b);
