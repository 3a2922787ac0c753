// pList: the ordered list that owns its objects (items, detail files). Positions are 0-based;
// Get outside 0..Count-1 gives nullptr. Remove and DropAll release objects to the caller,
// Delete, Clear and destruction free them.
#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

// Cells are kept contiguously: a position is an index, so reading in any order is O(1) and no
// cursor is needed. Positions given to Get/Delete are taken as their low 16 bits would be
// for every list shorter than 65536 cells (-1 and Count give nullptr), but never alias: a
// position outside 0..Count-1 always gives nullptr, also on longer lists.
//
// The list is const-correct: a const list hands out const objects only, so that whoever is
// given the world to read cannot change an item through it.
template <class T>
class pList {
  using Cells_t = std::vector<T*>;

 public:
  // Iterates the objects in list order, as E* (T* or const T*).
  template <class E>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = E*;
    using difference_type = std::ptrdiff_t;
    using pointer = E* const*;
    using reference = E*;
    Iter() = default;
    explicit Iter(typename Cells_t::const_iterator it) : It(it) {}
    E* operator*() const { return *It; }
    E* operator[](difference_type n) const { return It[n]; }
    Iter& operator++() {
      ++It;
      return *this;
    }
    Iter operator++(int) { return Iter(It++); }
    Iter& operator--() {
      --It;
      return *this;
    }
    Iter operator--(int) { return Iter(It--); }
    Iter& operator+=(difference_type n) {
      It += n;
      return *this;
    }
    Iter& operator-=(difference_type n) {
      It -= n;
      return *this;
    }
    friend Iter operator+(Iter a, difference_type n) { return Iter(a.It + n); }
    friend Iter operator+(difference_type n, Iter a) { return Iter(a.It + n); }
    friend Iter operator-(Iter a, difference_type n) { return Iter(a.It - n); }
    friend difference_type operator-(Iter a, Iter b) { return a.It - b.It; }
    friend bool operator==(Iter a, Iter b) { return a.It == b.It; }
    friend auto operator<=>(Iter a, Iter b) { return a.It <=> b.It; }

   private:
    typename Cells_t::const_iterator It{};
  };

  pList() = default;
  pList(const pList&) = delete;
  pList& operator=(const pList&) = delete;
  ~pList() { Clear(); }

  // Takes ownership of obj (nullptr is ignored) and appends it.
  void Add(T* obj) {
    if (obj) Cells.push_back(obj);
  }
  void Add(std::unique_ptr<T> obj) { Add(obj.release()); }
  // Inserts at pos (clamped to 0..Count), taking ownership.
  void Insert(int pos, std::unique_ptr<T> obj) {
    if (!obj) return;
    if (pos < 0) pos = 0;
    if (pos > Count()) pos = Count();
    Cells.insert(Cells.begin() + pos, obj.release());
  }
  void Reserve(size_t n) { Cells.reserve(n); }

  T* Get(int pos) { return InRange(pos) ? Cells[static_cast<size_t>(pos)] : nullptr; }
  const T* Get(int pos) const { return InRange(pos) ? Cells[static_cast<size_t>(pos)] : nullptr; }
  int Count() const { return static_cast<int>(Cells.size()); }
  bool IsEmpty() const { return Cells.empty(); }

  int IndexOf(const T* obj) const {
    if (!obj) return -1;
    for (size_t i = 0; i < Cells.size(); ++i)
      if (Cells[i] == obj) return static_cast<int>(i);
    return -1;
  }

  // Takes obj out without freeing it; the caller owns it afterwards. Returns obj when it was
  // in the list, nullptr otherwise (then nothing changes).
  T* Remove(T* obj) {
    int p = IndexOf(obj);
    if (p < 0) return nullptr;
    Cells.erase(Cells.begin() + p);
    return obj;
  }
  // Takes the object at pos out and hands it over; nullptr when there is none.
  std::unique_ptr<T> Take(int pos) {
    if (!InRange(pos)) return nullptr;
    T* obj = Cells[static_cast<size_t>(pos)];
    Cells.erase(Cells.begin() + pos);
    return std::unique_ptr<T>(obj);
  }
  // Frees the object at pos; nothing when there is none.
  void Delete(int pos) { Take(pos); }
  // Frees every object for which doomed(object) is true, in one pass; the others keep their
  // order. Returns how many went.
  template <class Pred>
  int DeleteIf(Pred doomed) {
    size_t kept = 0;
    for (size_t i = 0; i < Cells.size(); ++i) {
      if (doomed(Cells[i]))
        delete Cells[i];
      else
        Cells[kept++] = Cells[i];
    }
    const int gone = static_cast<int>(Cells.size() - kept);
    Cells.resize(kept);
    return gone;
  }
  // Frees every object.
  void Clear() {
    std::vector<T*> old;
    old.swap(Cells);
    for (T* obj : old) delete obj;
  }
  // Forgets every object without freeing it (for work lists that hold borrowed objects).
  void DropAll() { Cells.clear(); }
  // Exchanges the objects of the two lists.
  void Swap(pList& other) noexcept { Cells.swap(other.Cells); }

  // Iteration in list order: the objects as they may be used through this list.
  Iter<T> begin() { return Iter<T>(Cells.cbegin()); }
  Iter<T> end() { return Iter<T>(Cells.cend()); }
  Iter<const T> begin() const { return Iter<const T>(Cells.cbegin()); }
  Iter<const T> end() const { return Iter<const T>(Cells.cend()); }

 private:
  bool InRange(int pos) const { return pos >= 0 && pos < Count(); }
  Cells_t Cells;
};
