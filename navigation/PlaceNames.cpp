#include "navigation/PlaceNames.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <string_view>

#include "world/Coords.h"

namespace {

std::u16string FoldedOf(const QString& text) {
  const QString folded = text.toCaseFolded();
  return std::u16string(reinterpret_cast<const char16_t*>(folded.utf16()),
                        static_cast<size_t>(folded.size()));
}

}  // namespace

void PlaceNames::Rebuild(const pList<Node>& items) {
  Folded.clear();
  Starts.clear();
  First.clear();
  Positions.clear();
  // Many places share a name (every lifestone, a shop in each town): each name is folded and
  // searched once, and names the places that bear it.
  QHash<QString, uint32_t> seen;
  seen.reserve(items.Count() / 4 + 16);
  std::vector<uint32_t> nameOf;  // per item with a name, its name's number
  std::vector<int> positions;
  nameOf.reserve(static_cast<size_t>(items.Count()));
  positions.reserve(static_cast<size_t>(items.Count()));
  int pos = 0;
  for (const Node* n : items) {
    if (n && !n->Name.isEmpty()) {
      auto it = seen.find(n->Name);
      if (it == seen.end()) {
        it = seen.insert(n->Name, static_cast<uint32_t>(Starts.size()));
        Starts.push_back(static_cast<uint32_t>(Folded.size()));
        const QString folded = n->Name.toCaseFolded();
        Folded.append(reinterpret_cast<const char16_t*>(folded.utf16()),
                      static_cast<size_t>(folded.size()));
        Folded.push_back(u'\0');
      }
      nameOf.push_back(it.value());
      positions.push_back(pos);
    }
    ++pos;
  }
  // The places of each name together, in Items order (a counting sort by name).
  First.assign(Starts.size() + 1, 0);
  for (const uint32_t name : nameOf) ++First[name + 1];
  for (size_t i = 1; i < First.size(); ++i) First[i] += First[i - 1];
  Positions.resize(positions.size());
  std::vector<uint32_t> next(First.begin(), First.end() - 1);
  for (size_t k = 0; k < positions.size(); ++k) Positions[next[nameOf[k]]++] = positions[k];
}

std::vector<ItemRef> PlaceNames::Find(const QString& text, size_t limit) const {
  std::vector<ItemRef> refs;
  for (const int pos : Matches(text, limit)) refs.push_back(WorldRef(pos));
  return refs;
}

std::vector<int> PlaceNames::Matches(const QString& text, size_t limit) const {
  const std::u16string query = FoldedOf(TrimBlanks(text));
  if (query.empty() || limit == 0 || query.find(u'\0') != std::u16string::npos) return {};
  // One pass over the buffer: each hit is looked up among the names, and the search goes on
  // after the name it fell in (a name is listed once).
  std::vector<uint32_t> prefix;
  std::vector<uint32_t> inside;
  const std::boyer_moore_horspool_searcher searcher(query.begin(), query.end());
  auto from = Folded.cbegin();
  while (true) {
    const auto hit = std::search(from, Folded.cend(), searcher);
    if (hit == Folded.cend()) break;
    const auto offset = static_cast<uint32_t>(hit - Folded.cbegin());
    const auto name = static_cast<uint32_t>(std::upper_bound(Starts.begin(), Starts.end(), offset) -
                                            Starts.begin() - 1);
    (offset == Starts[name] ? prefix : inside).push_back(name);
    const size_t end = name + 1 < Starts.size() ? Starts[name + 1] : Folded.size();
    from = Folded.cbegin() + static_cast<std::ptrdiff_t>(end);
  }
  // The first names of each group in the lists' order (folded), sorted only as far as their
  // places are listed; a name's places in Items order.
  const auto nameOf = [this](uint32_t i) {
    const size_t end = i + 1 < Starts.size() ? Starts[i + 1] - 1 : Folded.size() - 1;
    return std::u16string_view(Folded).substr(Starts[i], end - Starts[i]);
  };
  const auto byName = [&](uint32_t a, uint32_t b) {
    const std::u16string_view x = nameOf(a);
    const std::u16string_view y = nameOf(b);
    return x != y ? x < y : a < b;
  };
  std::vector<int> found;
  for (std::vector<uint32_t>* group : {&prefix, &inside}) {
    const size_t take = std::min(limit - found.size(), group->size());
    std::partial_sort(group->begin(), group->begin() + static_cast<std::ptrdiff_t>(take),
                      group->end(), byName);
    for (size_t k = 0; k < take && found.size() < limit; ++k) {
      const uint32_t name = (*group)[k];
      for (uint32_t p = First[name]; p < First[name + 1] && found.size() < limit; ++p)
        found.push_back(Positions[p]);
    }
    if (found.size() == limit) break;
  }
  return found;
}

ItemRef PlaceNames::Named(const pList<Node>& items, const QString& text) const {
  const QString wanted = TrimBlanks(text);
  if (wanted.isEmpty()) return -1;
  ItemRef found = -1;
  // Only the places whose name holds the part before a location can be named by the text.
  for (const int pos : Matches(wanted.section(u'(', 0, 0), Positions.size())) {
    const Node* n = items.Get(pos);
    if (!n) continue;
    if (n->Name.compare(wanted, Qt::CaseInsensitive) != 0 &&
        n->LabelText().compare(wanted, Qt::CaseInsensitive) != 0)
      continue;
    if (found >= 0) return -1;  // two places of that name: which one is not said
    found = WorldRef(pos);
  }
  return found;
}
