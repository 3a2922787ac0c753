/*
 * Keeps one undo step as item changes plus whole-file bytes and replays it in either direction. A
 * FileRecorder built before the change reads the files, and its Finish, called afterwards, yields
 * those that differ for a StoredChange to hold. Apply writes one side of those states back and
 * then runs the diff the same way.
 */
#include "editing/StoredChange.h"

#include <QFileInfo>
#include <algorithm>

StoredChange::StoredChange(QString text, WorldDiff diff, std::vector<FileState> files, ItemId focus)
    : Name(std::move(text)), Items(std::move(diff)), Files(std::move(files)), Focus(focus) {}

QStringList StoredChange::FileNames() const {
  QStringList names;
  for (const FileState& f : Files) names << f.Name;
  return names;
}

qint64 StoredChange::BytesHeld() const {
  qint64 bytes = sizeof(*this) + Items.BytesHeld();
  for (const FileState& f : Files)
    bytes += (f.Before ? f.Before->size() : 0) + (f.After ? f.After->size() : 0);
  return bytes;
}

bool StoredChange::Merge(StoredChange& later) {
  // A step never marked by MergeAsDrag has session -1 and is refused, even against another -1.
  if (DragSession < 0 || later.DragSession != DragSession || later.Focus != Focus ||
      !Items.Merge(later.Items))
    return false;
  for (const FileState& f : later.Files) {
    auto it = std::find_if(Files.begin(), Files.end(),
                           [&](const FileState& m) { return m.Name == f.Name; });
    // Steps A to B and B to C become A to C: a file both wrote keeps this step's Before and takes
    // the later After.
    if (it != Files.end())
      it->After = f.After;
    else
      Files.push_back(f);
  }
  if (later.MarkerAfter) {
    if (!MarkerBefore) MarkerBefore = later.MarkerBefore;
    MarkerAfter = later.MarkerAfter;
  }
  return true;
}

StepOutcome StoredChange::Apply(WorldDocument& doc, bool forward) {
  StepOutcome shown;
  shown.Undone = !forward;
  for (const FileState& f : Files) {
    const QString error = doc.Data().WriteWholeFile(f.Name, forward ? f.After : f.Before);
    if (!error.isEmpty()) shown.Errors << error;
  }
  shown.ItemsMoved = Items.ChangesLists();
  if (!doc.Apply(Items, forward)) shown.HistoryBroken = true;
  shown.LastMarker = forward ? MarkerAfter : MarkerBefore;
  // Looked up after the items were applied, so a focus item this step just took out is reported as
  // 0.
  shown.Focus = doc.ItemOf(Focus) ? Focus : 0;
  return shown;
}

FileRecorder::FileRecorder(const World& w, const QStringList& files) {
  for (const QString& name : files) {
    const bool seen = std::any_of(Files.begin(), Files.end(), [&](const FileState& f) {
      return f.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (name.isEmpty() || seen) continue;
    FileState f;
    f.Name = QFileInfo(name).fileName();
    // A file that cannot be read is left alone: the change could not have written it either
    // (saves of such files are refused), and undo must not replace what it holds.
    QString error;
    if (!w.IsProtected(name) && w.ReadWholeFile(f.Name, f.Before, error)) Files.push_back(f);
  }
}

std::vector<FileState> FileRecorder::Finish(const World& w) {
  std::vector<FileState> changed;
  for (FileState& f : Files) {
    QString error;
    if (!w.ReadWholeFile(f.Name, f.After, error)) continue;
    // An absent file differs from an empty one, so a file the change created is kept even at zero
    // bytes.
    if (f.After != f.Before) changed.push_back(std::move(f));
  }
  Files.clear();
  return changed;
}
