#include "navigation/PlaceNames.h"

#include <QElapsedTimer>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <tuple>

#include "world/Coords.h"

namespace {

std::u16string FoldedOf(const QString& text) {
  const QString folded = text.toCaseFolded();
  return std::u16string(reinterpret_cast<const char16_t*>(folded.utf16()),
                        static_cast<size_t>(folded.size()));
}

// The query of a text: folded, blanks around it dropped; empty when it can find nothing.
std::u16string QueryOf(const QString& text) {
  std::u16string query = FoldedOf(TrimBlanks(text));
  if (query.find(u'\0') != std::u16string::npos) query.clear();
  return query;
}

// More items changed than this since the names were taken, and the names wait to be taken
// again rather than be looked through item by item at every keystroke.
constexpr size_t MostChangedLookedAt = 4096;

}  // namespace

// The names being taken, of the world at revision At: the walk over the items gives each
// place its name's number, and then the places are put in order of their names (a counting
// sort), a slice at a time.
struct PlaceNames::Build {
  uint64_t At = 0;
  Table T;
  // Many places share a name (every lifestone, a shop in each town): each name is folded once,
  // and each folded name is searched once and names the places that bear it (names that
  // differ in case only are one).
  QHash<QString, uint32_t> Seen;  // by the name as it is
  QHash<QString, uint32_t> SeenFolded;
  std::vector<uint32_t> NameOf;  // per place with a name, in Items order: its name's number
  std::vector<ItemId> Ids;       // and its number
  int Pos = 0;                   // the walk's next item
  bool Walked = false;
  size_t Placed = 0;             // places put in order so far
  std::vector<uint32_t> Cursor;  // per name, where its next place goes
};

PlaceNames::PlaceNames(const WorldDocument& doc, QObject* parent) : QObject(parent), Doc(doc) {
  connect(&doc, &WorldDocument::Changed, this, [this](const WorldChange& c) { Heard(c); });
  connect(&doc, &WorldDocument::Reloaded, this, [this] {
    AllChanged = true;
    Since.clear();
  });
  Slices = new QTimer(this);
  Slices->setInterval(0);
  connect(Slices, &QTimer::timeout, this, [this] {
    if (Step(SliceNs)) Slices->stop();
  });
}

PlaceNames::~PlaceNames() = default;

void PlaceNames::Heard(const WorldChange& change) {
  if (AllChanged) return;
  auto note = [this](ItemId id) {
    if (id != 0) Since.insert(id);
  };
  for (const ItemId id : change.Changed) note(id);
  for (const WorldChange::ListEdit& e : change.Lists) {
    for (const ItemId id : e.Added) note(id);
    for (const ItemId id : e.Removed) note(id);
  }
  if (Since.size() > MostChangedLookedAt) {
    AllChanged = true;
    Since.clear();
  }
}

bool PlaceNames::Ready() const { return NamesAt == Doc.Revision(); }

void PlaceNames::Refresh() {
  if (Ready() || Slices->isActive()) return;
  Slices->start();
}

void PlaceNames::Rebuild() {
  while (!Step(std::numeric_limits<qint64>::max())) {
  }
}

void PlaceNames::Begin() {
  Next = std::make_unique<Build>();
  Next->At = Doc.Revision();
  const int count = Doc.Data().Items.Count();
  Next->Seen.reserve(count / 4 + 16);
  Next->SeenFolded.reserve(count / 4 + 16);
  Next->NameOf.reserve(static_cast<size_t>(count));
  Next->Ids.reserve(static_cast<size_t>(count));
}

bool PlaceNames::Step(qint64 budgetNs) {
  if (Ready()) {
    Next.reset();
    return true;
  }
  // A change of the world since the walk began: the newest revision's names are taken.
  if (!Next || Next->At != Doc.Revision()) Begin();
  Build& b = *Next;
  const pList<Node>& items = Doc.Data().Items;
  constexpr int Chunk = 4096;
  QElapsedTimer clock;
  clock.start();
  do {
    if (!b.Walked) {
      const int end = std::min(items.Count(), b.Pos + Chunk);
      for (; b.Pos < end; ++b.Pos) {
        const Node* n = items.Get(b.Pos);
        if (!n || n->Name.isEmpty()) continue;
        const QString name = n->Name;
        auto it = b.Seen.find(name);
        if (it == b.Seen.end()) {
          const QString folded = name.toCaseFolded();
          auto f = b.SeenFolded.find(folded);
          if (f == b.SeenFolded.end()) {
            f = b.SeenFolded.insert(folded, static_cast<uint32_t>(b.T.Starts.size()));
            b.T.Starts.push_back(static_cast<uint32_t>(b.T.Folded.size()));
            b.T.Folded.append(reinterpret_cast<const char16_t*>(folded.utf16()),
                              static_cast<size_t>(folded.size()));
            b.T.Folded.push_back(u'\0');
          }
          it = b.Seen.insert(name, f.value());
        }
        b.NameOf.push_back(it.value());
        b.Ids.push_back(n->Uid());
      }
      if (b.Pos >= items.Count()) {
        b.Walked = true;
        b.Seen = {};
        b.SeenFolded = {};
        // The places of each name together, in Items order.
        b.T.First.assign(b.T.Starts.size() + 1, 0);
        for (const uint32_t name : b.NameOf) ++b.T.First[name + 1];
        for (size_t i = 1; i < b.T.First.size(); ++i) b.T.First[i] += b.T.First[i - 1];
        b.Cursor.assign(b.T.First.begin(), b.T.First.end() - 1);
        b.T.Ids.resize(b.Ids.size());
      }
    } else {
      const size_t end = std::min(b.NameOf.size(), b.Placed + 8 * Chunk);
      for (; b.Placed < end; ++b.Placed) b.T.Ids[b.Cursor[b.NameOf[b.Placed]]++] = b.Ids[b.Placed];
    }
    if (b.Walked && b.Placed == b.NameOf.size()) {
      Names = std::move(b.T);
      NamesAt = b.At;
      Since.clear();
      AllChanged = false;
      Next.reset();
      emit Built();
      return true;
    }
  } while (clock.nsecsElapsed() < budgetNs);
  return false;
}

const Node* PlaceNames::WorldItem(ItemId id, ItemRef* ref) const {
  const Node* n = Doc.ItemOf(id);
  if (!n) return nullptr;
  const ItemRef at = Doc.RefOf(id);
  if (Doc.Data().ItemByRef(at, false) != n) return nullptr;  // an item of a plan
  if (ref) *ref = at;
  return n;
}

std::vector<PlaceNames::Match> PlaceNames::Matches(const Table& t, const std::u16string& query,
                                                   size_t limit) {
  if (query.empty() || limit == 0) return {};
  // One pass over the buffer: each hit is looked up among the names, and the search goes on
  // after the name it fell in (a name is listed once).
  std::vector<uint32_t> prefix;
  std::vector<uint32_t> inside;
  const std::boyer_moore_horspool_searcher searcher(query.begin(), query.end());
  auto from = t.Folded.cbegin();
  while (true) {
    const auto hit = std::search(from, t.Folded.cend(), searcher);
    if (hit == t.Folded.cend()) break;
    const auto offset = static_cast<uint32_t>(hit - t.Folded.cbegin());
    const auto name = static_cast<uint32_t>(
        std::upper_bound(t.Starts.begin(), t.Starts.end(), offset) - t.Starts.begin() - 1);
    (offset == t.Starts[name] ? prefix : inside).push_back(name);
    const size_t end = name + 1 < t.Starts.size() ? t.Starts[name + 1] : t.Folded.size();
    from = t.Folded.cbegin() + static_cast<std::ptrdiff_t>(end);
  }
  // The first names of each group in the lists' order (folded), sorted only as far as their
  // places are listed; a name's places in Items order.
  const auto nameOf = [&t](uint32_t i) {
    const size_t end = i + 1 < t.Starts.size() ? t.Starts[i + 1] - 1 : t.Folded.size() - 1;
    return std::u16string_view(t.Folded).substr(t.Starts[i], end - t.Starts[i]);
  };
  const auto byName = [&](uint32_t a, uint32_t b) {
    const std::u16string_view x = nameOf(a);
    const std::u16string_view y = nameOf(b);
    return x != y ? x < y : a < b;
  };
  std::vector<Match> found;
  for (std::vector<uint32_t>* group : {&prefix, &inside}) {
    const size_t take = std::min(limit - found.size(), group->size());
    std::partial_sort(group->begin(), group->begin() + static_cast<std::ptrdiff_t>(take),
                      group->end(), byName);
    for (size_t k = 0; k < take && found.size() < limit; ++k) {
      const uint32_t name = (*group)[k];
      for (uint32_t p = t.First[name]; p < t.First[name + 1] && found.size() < limit; ++p)
        found.push_back({name, group == &inside, t.Ids[p]});
    }
    if (found.size() == limit) break;
  }
  return found;
}

std::optional<uint32_t> PlaceNames::NameCalled(const Table& t, const std::u16string& name) {
  if (name.empty()) return std::nullopt;
  // A whole name of the buffer: the text and its 0, after a 0 or at the start.
  std::u16string pattern = name;
  pattern.push_back(u'\0');
  const std::boyer_moore_horspool_searcher searcher(pattern.begin(), pattern.end());
  for (auto from = t.Folded.cbegin();;) {
    const auto hit = std::search(from, t.Folded.cend(), searcher);
    if (hit == t.Folded.cend()) return std::nullopt;
    if (hit == t.Folded.cbegin() || *(hit - 1) == u'\0') {
      const auto offset = static_cast<uint32_t>(hit - t.Folded.cbegin());
      return static_cast<uint32_t>(std::upper_bound(t.Starts.begin(), t.Starts.end(), offset) -
                                   t.Starts.begin() - 1);
    }
    from = hit + 1;
  }
}

std::vector<ItemId> PlaceNames::Find(const QString& text, size_t limit) const {
  const std::u16string query = QueryOf(text);
  if (query.empty() || limit == 0 || !Usable()) return {};
  std::vector<ItemId> ids;
  if (Since.empty()) {
    for (const Match& m : Matches(Names, query, limit)) ids.push_back(m.Id);
    return ids;
  }
  // The names taken last, but for the items changed since, which are looked at as they are;
  // all in the order names taken now would give: by group, name, and place in Items.
  struct Hit {
    bool Inside;
    std::u16string_view Name;
    ItemRef Ref;
    ItemId Id;
  };
  std::vector<Hit> hits;
  const auto nameOf = [this](uint32_t i) {
    const size_t end =
        i + 1 < Names.Starts.size() ? Names.Starts[i + 1] - 1 : Names.Folded.size() - 1;
    return std::u16string_view(Names.Folded).substr(Names.Starts[i], end - Names.Starts[i]);
  };
  // Of the places listed, at most those changed since drop out.
  for (const Match& m : Matches(Names, query, limit + Since.size())) {
    ItemRef ref = -1;
    if (Since.count(m.Id) || !WorldItem(m.Id, &ref)) continue;
    hits.push_back({m.Inside, nameOf(m.Name), ref, m.Id});
  }
  std::vector<std::u16string> changedNames;  // the hits' views point into them
  changedNames.reserve(Since.size());
  for (const ItemId id : Since) {
    ItemRef ref = -1;
    const Node* n = WorldItem(id, &ref);
    if (!n || n->Name.isEmpty()) continue;
    std::u16string folded = FoldedOf(n->Name);
    const size_t at = folded.find(query);
    if (at == std::u16string::npos) continue;
    changedNames.push_back(std::move(folded));
    hits.push_back({at != 0, changedNames.back(), ref, id});
  }
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return std::tie(a.Inside, a.Name, a.Ref) < std::tie(b.Inside, b.Name, b.Ref);
  });
  for (size_t k = 0; k < hits.size() && k < limit; ++k) ids.push_back(hits[k].Id);
  return ids;
}

ItemRef PlaceNames::Named(const QString& text) const {
  const QString wanted = TrimBlanks(text);
  if (wanted.isEmpty()) return -1;
  // The text is the name, or the name followed by the place (the LabelText): the name is
  // compared first, so that a LabelText is made only for a place of that name.
  const auto isNamed = [&wanted](const Node& n) {
    if (n.Name.Is(wanted, Qt::CaseInsensitive)) return true;
    const qsizetype size = n.Name.size();
    return wanted.size() > size + 2 && wanted.at(size) == u' ' &&
           n.Name.Is(QStringView(wanted).left(size), Qt::CaseInsensitive) &&
           n.LabelText().compare(wanted, Qt::CaseInsensitive) == 0;
  };
  ItemRef found = -1;
  int count = 0;
  auto consider = [&](ItemId id) {
    ItemRef ref = -1;
    const Node* n = WorldItem(id, &ref);
    if (!n || !isNamed(*n)) return;
    found = ref;
    ++count;
  };
  if (Usable()) {
    // Only the places of the name the text is, or of the name before its location, can be
    // named by it.
    const qsizetype cut = wanted.lastIndexOf(QLatin1StringView(" ("));
    for (const QString& name : {wanted, cut > 0 ? wanted.left(cut) : QString()}) {
      const std::optional<uint32_t> at = NameCalled(Names, FoldedOf(name));
      if (!at) continue;
      for (uint32_t p = Names.First[*at]; p < Names.First[*at + 1]; ++p)
        if (!Since.count(Names.Ids[p])) consider(Names.Ids[p]);
    }
    for (const ItemId id : Since) consider(id);
  } else {
    // No names to look in (none taken yet, or a reload since): every item is looked at as it
    // is, which the comparison by name keeps short, rather than the names taken now.
    const pList<Node>& items = Doc.Data().Items;
    for (int pos = 0; pos < items.Count() && count < 2; ++pos) {
      const Node* n = items.Get(pos);
      if (!n || !isNamed(*n)) continue;
      found = WorldRef(pos);
      ++count;
    }
  }
  // Two places of that name: which one is not said.
  return count == 1 ? found : -1;
}
