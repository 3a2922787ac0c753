#include "navigation/ItemRefs.h"

#include <QHash>
#include <unordered_map>

#include "world/WorldDocument.h"

namespace {

// Where a reference points: the list (-1 the world, k the plan at DetailFiles position k) and
// the position in it. Mirrors the encoding of WorldRef/DetailRef.
struct RefPlace {
  int Plan = -1;
  int Pos = -1;
};

RefPlace PlaceOf(const World& w, int ref) {
  if (ref < 0) return {-1, -1};
  if (ref < ItemRefBase) return {-1, ref};
  if (ref >= ItemRefHigh) {
    const int slot = (ref - ItemRefHigh) / ItemRefSlotSize;
    const int pos = (ref - ItemRefHigh) % ItemRefSlotSize;
    return {slot - 1, pos};
  }
  const int plan = (ref - ItemRefBase) / ItemRefBase;
  const DetailNode* d = w.DetailFiles.Get(plan);
  if (!d) return {-1, -1};
  return {plan, ref - d->BaseId};
}

ItemKey KeyOf(const Node& n, const QString& plan) {
  ItemKey k;
  k.Valid = true;
  k.Uid = n.Uid();
  k.Plan = plan;
  k.Id = n.Id;
  k.Name = n.Name;
  k.Kind = n.Kind;
  k.SrcX = n.SrcX;
  k.SrcY = n.SrcY;
  k.Database = plan.isEmpty() && n.UserMade == 0 && n.Kind != KindMarker;
  return k;
}

bool SameItem(const Node& n, const ItemKey& k) {
  return n.Id == k.Id && n.Kind == k.Kind && n.SrcX == k.SrcX && n.SrcY == k.SrcY &&
         n.Name == k.Name;
}

// Finds keys in the lists as they are after the change. Each list gets an index by Id the
// first time a key asks for it, so renewing thousands of rows stays linear.
class Resolver {
 public:
  explicit Resolver(const World& w) : W(w) {}
  // By the items' numbers, which hold as long as the items do (no reload in between).
  explicit Resolver(const WorldDocument& doc) : W(doc.Data()), Doc(&doc) {}

  int RefOf(const ItemKey& key) {
    if (!key.Valid) return -1;
    if (Doc) return Doc->RefOf(key.Uid);
    int plan = -1;
    if (!key.Plan.isEmpty()) {
      plan = PlanOf(key.Plan);
      if (plan < 0) return -1;
    }
    const pList<Node>& list = plan < 0 ? W.Items : W.DetailFiles.Get(plan)->Items;
    const QMultiHash<int, int>& byId = IndexOf(plan, list);
    // QMultiHash yields the positions of one Id newest first; the first position wins, as
    // FindById would find it.
    int exact = -1;
    int count = 0;
    int only = -1;
    for (auto it = byId.constFind(key.Id); it != byId.cend() && it.key() == key.Id; ++it) {
      const int pos = it.value();
      ++count;
      only = pos;
      if (SameItem(*list.Get(pos), key) && (exact < 0 || pos < exact)) exact = pos;
    }
    int pos = exact;
    if (pos < 0 && key.Database && count == 1) pos = only;
    // The user's items and markers are numbered anew at each load: one that carries another
    // Id now is still the one with the same name, kind and location, as long as no other
    // item of that list looks the same.
    if (pos < 0 && !key.Database) pos = UniqueLookAlike(plan, list, key);
    if (pos < 0) return -1;
    return plan < 0 ? WorldRef(pos) : DetailRef(W.DetailFiles.Get(plan)->BaseId, pos);
  }

  int PlanOf(const QString& file) const {
    for (int i = 0; i < W.DetailFiles.Count(); ++i)
      if (W.DetailFiles.Get(i)->FileName == file) return i;
    return -1;
  }

 private:
  const QMultiHash<int, int>& IndexOf(int plan, const pList<Node>& list) {
    auto found = Indexes.find(plan);
    if (found != Indexes.end()) return found->second;
    QMultiHash<int, int>& index = Indexes[plan];
    index.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i) index.insert(list.Get(i)->Id, i);
    return index;
  }

  int UniqueLookAlike(int plan, const pList<Node>& list, const ItemKey& key) {
    auto found = ByName.find(plan);
    if (found == ByName.end()) {
      QMultiHash<QString, int>& index = ByName[plan];
      index.reserve(list.Count());
      for (int i = 0; i < list.Count(); ++i) index.insert(list.Get(i)->Name, i);
      found = ByName.find(plan);
    }
    int match = -1;
    for (auto it = found->second.constFind(key.Name);
         it != found->second.cend() && it.key() == key.Name; ++it) {
      const Node& n = *list.Get(it.value());
      if (n.Kind != key.Kind || n.SrcX != key.SrcX || n.SrcY != key.SrcY) continue;
      if (match >= 0) return -1;  // two look the same: neither is taken
      match = it.value();
    }
    return match;
  }

  const World& W;
  const WorldDocument* Doc = nullptr;
  std::unordered_map<int, QMultiHash<int, int>> Indexes;
  std::unordered_map<int, QMultiHash<QString, int>> ByName;
};

// The key of the item ref names: whole (byKeys), else only its number.
ItemKey NoteOf(const World& w, int ref, bool byKeys) {
  if (byKeys) return KeyOfRef(w, ref);
  ItemKey k;
  if (const Node* n = w.ItemByRef(ref, true)) {
    k.Valid = true;
    k.Uid = n->Uid();
  }
  return k;
}

// Renews a reference; true when it changed.
bool Renew(Resolver& r, const ItemKey& key, int& ref) {
  if (ref < 0) return false;
  const int now = r.RefOf(key);
  if (now == ref) return false;
  ref = now;
  return true;
}

}  // namespace

ItemKey KeyOfRef(const World& w, int ref) {
  const Node* n = w.ItemByRef(ref, true);
  if (!n) return {};
  const RefPlace place = PlaceOf(w, ref);
  if (place.Plan < 0) return KeyOf(*n, QString());
  const DetailNode* d = w.DetailFiles.Get(place.Plan);
  return d ? KeyOf(*n, d->FileName) : ItemKey{};
}

int RefOfKey(const World& w, const ItemKey& key) {
  Resolver r(w);
  return r.RefOf(key);
}

std::vector<int> RefsOfKeys(const World& w, const std::vector<ItemKey>& keys) {
  Resolver r(w);
  std::vector<int> refs;
  refs.reserve(keys.size());
  for (const ItemKey& k : keys) refs.push_back(r.RefOf(k));
  return refs;
}

RefRenewal RefRenewal::Capture(const WorldDocument& doc, const ItemRefs& refs, bool byKeys) {
  const World& w = doc.Data();
  RefRenewal c;
  c.SelItem = NoteOf(w, refs.SelItem, byKeys);
  c.EditorItem = NoteOf(w, refs.EditorItem, byKeys);
  c.RouteStart = NoteOf(w, refs.RouteStart, byKeys);
  c.RouteEnd = NoteOf(w, refs.RouteEnd, byKeys);
  if (const DetailNode* d = w.DetailFiles.Get(refs.CurDetail)) {
    c.HadCurDetail = true;
    c.CurDetailFile = d->FileName;
  }
  return c;
}

RenewedRefs RefRenewal::Apply(const WorldDocument& doc, ItemRefs& refs, bool reloaded) const {
  Resolver r = reloaded ? Resolver(doc.Data()) : Resolver(doc);
  RenewedRefs done;
  done.SelItem = Renew(r, SelItem, refs.SelItem);
  done.EditorItem = Renew(r, EditorItem, refs.EditorItem);
  // The route ends are positions in Items (world items only).
  const bool start = Renew(r, RouteStart, refs.RouteStart);
  const bool end = Renew(r, RouteEnd, refs.RouteEnd);
  done.RouteEnds = start || end;
  if (refs.CurDetail >= 0) {
    const int now = HadCurDetail ? r.PlanOf(CurDetailFile) : -1;
    done.CurDetail = now != refs.CurDetail;
    refs.CurDetail = now;
  }
  return done;
}
