#pragma once
// Every place of the world by name, for the route boxes: typing part of a name offers each
// place whose name holds it, wherever the place lies (the drop-down lists only the places in
// view). The names are folded once into one buffer, so that a keystroke runs through it in one
// pass even in a world a hundred times the size of the sample.
//
// Taking the names walks every item, which in a large world is too long for one keystroke: it
// is done in slices from the event loop once the names are asked for (Refresh), and a change
// of the world meanwhile starts it again, so that the names are always of one revision of the
// world. Until they are taken, the names taken last serve, and the places the world changed
// since (the document says which) are looked at as they are now: what is found is what names
// taken now would find. Only after a reload (every item new) nothing is found until the names
// are taken again. Places are known by their document numbers, which no change shifts.

#include <QObject>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "world/WorldDocument.h"

class QTimer;

class PlaceNames : public QObject {
  Q_OBJECT

 public:
  explicit PlaceNames(const WorldDocument& doc, QObject* parent = nullptr);
  ~PlaceNames() override;

  // The names are wanted: unless they are up to date, taking them starts (or goes on) in
  // slices while the event loop has nothing else to do.
  void Refresh();
  // One slice: at least a few thousand items, then on while budgetNs has not passed. True
  // when the names are up to date with the world (Built was said when this slice made them).
  bool Step(qint64 budgetNs);
  // Takes them now, whole.
  void Rebuild();
  // The names were taken at the world's revision now.
  bool Ready() const;
  // The names taken last can serve: they were taken, and the world was not reloaded since.
  bool Usable() const { return NamesAt != 0 && !AllChanged; }

  // The numbers of the places whose name holds text, without regard to case, at most limit:
  // those whose name begins with it first, then the others, each group in the order of the
  // names (as the lists sort), places of one name in Items order. Blanks around text are
  // ignored; an empty text finds nothing.
  std::vector<ItemId> Find(const QString& text, size_t limit) const;
  // The place whose name or whose LabelText is text (case-blind), when exactly one is: what a
  // player typed out whole names it. -1 for none or for several. Without names that can serve
  // the items are looked through as they are (by name first, no text made for the others).
  ItemRef Named(const QString& text) const;
  // How many places have a name, in the names taken last.
  size_t Count() const { return Names.Ids.size(); }

  // How long a slice from the event loop runs at most.
  static constexpr qint64 SliceNs = 3'000'000;

 signals:
  // The names are up to date with the world again.
  void Built();

 private:
  struct Table {
    // Each name once, folded, followed by a 0 (no name holds one after folding: a text that
    // holds one finds nothing), and where each begins; the places that bear name i are
    // Ids[First[i]] up to Ids[First[i + 1]], in Items order.
    std::u16string Folded;
    std::vector<uint32_t> Starts;
    std::vector<uint32_t> First;
    std::vector<ItemId> Ids;
  };
  struct Match {
    uint32_t Name = 0;    // in the table
    bool Inside = false;  // the text is inside the name, not at its start
    ItemId Id = 0;
  };
  // The places of the table whose name holds query (folded), as Find orders them.
  static std::vector<Match> Matches(const Table& t, const std::u16string& query, size_t limit);
  // The name of the table that is name (folded), once.
  static std::optional<uint32_t> NameCalled(const Table& t, const std::u16string& name);
  // The world item numbered id, or null (gone, or an item of a plan).
  const Node* WorldItem(ItemId id, ItemRef* ref = nullptr) const;
  void Heard(const WorldChange& change);
  void Begin();

  const WorldDocument& Doc;
  Table Names;           // taken last
  uint64_t NamesAt = 0;  // the revision they were taken at; 0: none
  // The items changed since (their numbers), or every item.
  std::unordered_set<ItemId> Since;
  bool AllChanged = false;

  // Taking them: the walk over the items, then the places put in order of their names.
  struct Build;
  std::unique_ptr<Build> Next;
  QTimer* Slices = nullptr;
};
