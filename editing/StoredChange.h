// One step of the undo history: what a stored change did to the items (the world document's
// diff, which owns the items the change took out) and the bytes of every file it wrote, before
// and after, so that undo writes the files back byte for byte and puts the very same items
// back where they were, and redo does it again. A change that the history does not record (a
// reload of the world) must end the history (ChangeHistory::clear): the items it names are gone.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "world/WorldDocument.h"

// The last-marker location the window keeps (markers are pinned there by the user).
struct MarkerPlace {
  int X = 0;
  int Y = 0;
  friend bool operator==(const MarkerPlace&, const MarkerPlace&) = default;
};

// A file of the program folder as a change found and left it (nothing: not there).
struct FileState {
  QString Name;
  std::optional<QByteArray> Before;
  std::optional<QByteArray> After;
};

// What taking a step back or doing it again left to be shown.
struct StepOutcome {
  bool Undone = false;
  ItemId Focus = 0;         // the item the change concerns (0: none)
  bool ItemsMoved = false;  // items were put back or taken out
  std::optional<MarkerPlace> LastMarker;
  QStringList Errors;          // what could not be written back
  bool HistoryBroken = false;  // the items were not where the history expected them
};

class StoredChange {
 public:
  StoredChange(QString text, WorldDiff diff, std::vector<FileState> files, ItemId focus);
  StoredChange(const StoredChange&) = delete;
  StoredChange& operator=(const StoredChange&) = delete;

  const QString& Text() const { return Name; }
  // Takes the change back (forward false) or does it again: the files first, then the items
  // through the document.
  StepOutcome Apply(WorldDocument& doc, bool forward);
  bool MovesItems() const { return Items.ChangesLists(); }

  // Steps of one drag (the same press, the same item) merge into one change.
  void MergeAsDrag(int session) { DragSession = session; }
  // Takes later (made right after this one) into this step when both are steps of the same
  // drag on the same item; false, nothing taken, otherwise.
  bool Merge(StoredChange& later);
  void SetLastMarker(MarkerPlace before, MarkerPlace after) {
    MarkerBefore = before;
    MarkerAfter = after;
  }
  QStringList FileNames() const;
  // About what the step keeps in memory: the files' bytes and the items' texts.
  qint64 BytesHeld() const;

 private:
  QString Name;
  WorldDiff Items;
  std::vector<FileState> Files;
  ItemId Focus = 0;
  std::optional<MarkerPlace> MarkerBefore;
  std::optional<MarkerPlace> MarkerAfter;
  int DragSession = -1;
};

// Notes the bytes of the files a change may write before it, and gives those that differ after.
class FileRecorder {
 public:
  FileRecorder(const World& w, const QStringList& files);
  std::vector<FileState> Finish(const World& w);

 private:
  std::vector<FileState> Files;
};
