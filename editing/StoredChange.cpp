#include "editing/StoredChange.h"

#include <QFileInfo>
#include <algorithm>
#include <unordered_set>


namespace {

constexpr int DragMergeId = 0x564c;

std::array<int, 4> BoundsOf(const DetailNode& d) { return {d.MinX, d.MaxX, d.MinY, d.MaxY}; }

void SetBounds(DetailNode& d, const std::array<int, 4>& b) {
  d.MinX = b[0];
  d.MaxX = b[1];
  d.MinY = b[2];
  d.MaxY = b[3];
}

std::unique_ptr<Node> CopyOf(const Node& n) {
  auto copy = std::make_unique<Node>();
  copy->Assign(n);
  return copy;
}

// Merges theirs into mine: an entry with the key of one of mine gives it its after-state (mine
// keeps the state before both), any other comes as it is (nothing before touched it).
template <class Entry, class Key, class TakeAfter, class Copy>
void MergeEntries(std::vector<Entry>& mine, const std::vector<Entry>& theirs, Key key,
                  TakeAfter takeAfter, Copy copy) {
  for (const Entry& e : theirs) {
    auto it =
        std::find_if(mine.begin(), mine.end(), [&](const Entry& m) { return key(m) == key(e); });
    if (it != mine.end()) {
      takeAfter(*it, e);
    } else {
      mine.push_back(copy(e));
    }
  }
}

}  // namespace

bool SameValues(const Node& a, const Node& b) {
  return a.Id == b.Id && a.Name == b.Name && a.SrcX == b.SrcX && a.SrcY == b.SrcY &&
         a.DestX == b.DestX && a.DestY == b.DestY && a.Desc == b.Desc && a.Kind == b.Kind &&
         a.UserMade == b.UserMade && a.Updated == b.Updated;
}

StoredChange::StoredChange(ChangeHost& host, const QString& text) : Host(&host) { setText(text); }

StoredChange::~StoredChange() {
  // The items out of every list in the state the change is left in are the change's own: the
  // ones it took out when done, the ones it had added when undone.
  std::unordered_set<Node*> in;
  std::unordered_set<Node*> out;
  for (const ListEdit& e : Lists) {
    for (const auto& [pos, n] : Done ? e.Added : e.Removed) in.insert(n);
    for (const auto& [pos, n] : Done ? e.Removed : e.Added) out.insert(n);
  }
  for (Node* n : out)
    if (!in.count(n)) delete n;
}

QStringList StoredChange::FileNames() const {
  QStringList names;
  for (const FileState& f : Files) names << f.Name;
  return names;
}

std::vector<const Node*> StoredChange::ItemsTouched() const {
  std::vector<const Node*> items;
  for (const FieldEdit& f : Fields) items.push_back(f.Item);
  return items;
}

std::vector<ListTouch> StoredChange::ListsTouched() const {
  std::vector<ListTouch> lists;
  for (const ListEdit& e : Lists) {
    ListTouch t{e.List, {}};
    for (const auto& [pos, n] : e.Removed) t.Items.push_back(n);
    for (const auto& [pos, n] : e.Added) t.Items.push_back(n);
    lists.push_back(std::move(t));
  }
  return lists;
}

qint64 StoredChange::BytesHeld() const {
  qint64 bytes = sizeof(*this);
  for (const FileState& f : Files)
    bytes += (f.Before ? f.Before->size() : 0) + (f.After ? f.After->size() : 0);
  auto texts = [](const Node& n) { return qint64(sizeof(Node)) + 2 * (n.Name.size() + n.Desc.size()); };
  for (const FieldEdit& f : Fields) bytes += texts(*f.Before) + texts(*f.After);
  for (const ListEdit& e : Lists)
    bytes += qint64(e.Removed.size() + e.Added.size()) * qint64(sizeof(std::pair<int, Node*>));
  return bytes;
}

void StoredChange::undo() { Apply(false); }

void StoredChange::redo() {
  if (FirstRedo) {
    FirstRedo = false;
    return;
  }
  Apply(true);
}

int StoredChange::id() const { return DragSession >= 0 ? DragMergeId : -1; }

bool StoredChange::mergeWith(const QUndoCommand* command) {
  const auto* other = dynamic_cast<const StoredChange*>(command);
  if (!other || other->DragSession != DragSession || other->Focus != Focus || !other->Lists.empty())
    return false;
  MergeEntries(
      Files, other->Files, [](const FileState& f) { return f.Name; },
      [](FileState& mine, const FileState& f) { mine.After = f.After; },
      [](const FileState& f) { return f; });
  MergeEntries(
      Fields, other->Fields, [](const FieldEdit& f) { return f.Item; },
      [](FieldEdit& mine, const FieldEdit& f) { mine.After = CopyOf(*f.After); },
      [](const FieldEdit& f) {
        return FieldEdit{f.Item, CopyOf(*f.Before), CopyOf(*f.After)};
      });
  MergeEntries(
      Plans, other->Plans, [](const PlanEdit& p) { return p.Plan; },
      [](PlanEdit& mine, const PlanEdit& p) { mine.After = p.After; },
      [](const PlanEdit& p) { return p; });
  if (other->MarkerAfter) {
    if (!MarkerBefore) MarkerBefore = other->MarkerBefore;
    MarkerAfter = other->MarkerAfter;
  }
  return true;
}

bool StoredChange::ApplyList(const ListEdit& edit, bool forward) {
  pList<Node>& list = *edit.List;
  const auto& out = forward ? edit.Removed : edit.Added;
  const auto& back = forward ? edit.Added : edit.Removed;
  bool found = true;
  // Taken out from the last position to the first, put in from the first to the last: each
  // position is then the one it had in the state it belongs to.
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    const int pos = list.Get(it->first) == it->second ? it->first : list.IndexOf(it->second);
    if (pos < 0) {
      found = false;
      continue;
    }
    list.Take(pos).release();  // this change holds it while it is out
  }
  for (const auto& [pos, n] : back) list.Insert(pos, std::unique_ptr<Node>(n));
  return found;
}

void StoredChange::Apply(bool forward) {
  World& w = Host->Data();
  ChangeShown shown;
  shown.Undone = !forward;
  shown.Focus = Focus;
  for (const FileState& f : Files) {
    const QString error = w.WriteWholeFile(f.Name, forward ? f.After : f.Before);
    if (!error.isEmpty()) shown.Errors << error;
  }
  if (!Lists.empty()) {
    shown.ItemsMoved = true;
    shown.Lists = ListsTouched();
    Host->ChangeItems([&] {
      for (const ListEdit& e : Lists)
        if (!ApplyList(e, forward)) shown.HistoryBroken = true;
    });
  }
  // Fields after the lists: the references renewed by ChangeItems found the items as they
  // were; the items keep their positions while their fields go back.
  for (const FieldEdit& f : Fields) {
    f.Item->Assign(forward ? *f.After : *f.Before);
    shown.Changed.push_back(f.Item);
  }
  for (const PlanEdit& p : Plans) SetBounds(*p.Plan, forward ? p.After : p.Before);
  shown.LastMarker = forward ? MarkerAfter : MarkerBefore;
  Done = forward;
  Host->ShowChange(shown);
}

ChangeRecorder::ChangeRecorder(World& w, const ChangeScope& scope) : W(w) {
  for (pList<Node>* list : scope.Lists)
    if (list) Lists.push_back({list, std::vector<Node*>(list->begin(), list->end())});
  for (Node* n : scope.Items) {
    const bool seen =
        std::any_of(Items.begin(), Items.end(), [n](const auto& item) { return item.first == n; });
    if (n && !seen) Items.emplace_back(n, CopyOf(*n));
  }
  for (DetailNode* d : scope.Plans)
    if (d) Plans.emplace_back(d, BoundsOf(*d));
  for (const QString& name : scope.Files) {
    const bool seen = std::any_of(Files.begin(), Files.end(), [&](const auto& f) {
      return f.Name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (name.isEmpty() || seen) continue;
    StoredChange::FileState f;
    f.Name = QFileInfo(name).fileName();
    // A file that cannot be read is left alone: the change could not have written it either
    // (saves of such files are refused), and undo must not replace what it holds.
    QString error;
    if (!w.IsProtected(name) && w.ReadWholeFile(f.Name, f.Before, error)) Files.push_back(f);
  }
}

std::unique_ptr<StoredChange> ChangeRecorder::Finish(ChangeHost& host, const QString& text,
                                                     Node* focus,
                                                     std::vector<std::unique_ptr<Node>> taken) {
  auto change = std::make_unique<StoredChange>(host, text);
  for (const ListBefore& before : Lists) {
    const std::vector<Node*> after(before.List->begin(), before.List->end());
    if (after == before.Members) continue;
    const std::unordered_set<Node*> was(before.Members.begin(), before.Members.end());
    const std::unordered_set<Node*> is(after.begin(), after.end());
    StoredChange::ListEdit edit;
    edit.List = before.List;
    for (size_t i = 0; i < before.Members.size(); ++i)
      if (!is.count(before.Members[i])) edit.Removed.emplace_back(int(i), before.Members[i]);
    for (size_t i = 0; i < after.size(); ++i)
      if (!was.count(after[i])) edit.Added.emplace_back(int(i), after[i]);
    change->Lists.push_back(std::move(edit));
  }
  for (auto& [item, before] : Items) {
    if (SameValues(*item, *before)) continue;
    change->Fields.push_back({item, std::move(before), CopyOf(*item)});
  }
  for (const auto& [plan, before] : Plans)
    if (BoundsOf(*plan) != before) change->Plans.push_back({plan, before, BoundsOf(*plan)});
  for (StoredChange::FileState& f : Files) {
    QString error;
    if (!W.ReadWholeFile(f.Name, f.After, error)) continue;
    if (f.After != f.Before) change->Files.push_back(std::move(f));
  }
  change->Focus = focus;
  if (change->Lists.empty() && change->Fields.empty() && change->Plans.empty() &&
      change->Files.empty())
    return nullptr;
  // What the change took out is the record's from now on (it frees it when it goes while done);
  // only what no list edit names stays with taken, which frees it.
  std::unordered_set<Node*> held;
  for (const StoredChange::ListEdit& e : change->Lists)
    for (const auto& [pos, n] : e.Removed) held.insert(n);
  for (std::unique_ptr<Node>& n : taken)
    if (held.count(n.get())) n.release();
  return change;
}
