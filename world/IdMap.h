// A hash map from item numbers (Node::Uid, never 0) to a small value, open addressing in one
// array, at most 70 % full: for what is kept of some items of a large world (the captions
// drawn) without an array as long as the world. Filed in a few milliseconds for a million
// items, several times less than a node-based map.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

template <class Value>
class IdMap {
 public:
  void Clear() {
    Keys.clear();
    Values.clear();
    Used = 0;
  }
  // Room for n keys without growing.
  void Reserve(size_t n) {
    if (Full(n)) Grow(n * 10 / 7 + 1);
  }
  size_t Size() const { return Used; }

  void Set(uint32_t key, Value v) {
    if (Full(Used + 1)) Grow(std::max<size_t>(16, Keys.size() * 2));
    size_t i = Home(key);
    while (Keys[i] && Keys[i] != key) i = (i + 1) & Mask();
    if (!Keys[i]) ++Used;
    Keys[i] = key;
    Values[i] = v;
  }
  const Value* Find(uint32_t key) const {
    if (key == 0 || Keys.empty()) return nullptr;
    for (size_t i = Home(key); Keys[i]; i = (i + 1) & Mask())
      if (Keys[i] == key) return &Values[i];
    return nullptr;
  }
  void Erase(uint32_t key) {
    if (key == 0 || Keys.empty()) return;
    size_t i = Home(key);
    while (Keys[i] && Keys[i] != key) i = (i + 1) & Mask();
    if (!Keys[i]) return;
    // Backward shift: the keys after it that probed past this slot move up, so that no
    // probe sequence is broken and no tombstones pile up.
    for (size_t j = (i + 1) & Mask(); Keys[j]; j = (j + 1) & Mask()) {
      const size_t home = Home(Keys[j]);
      if (((j - home) & Mask()) >= ((j - i) & Mask())) {
        Keys[i] = Keys[j];
        Values[i] = Values[j];
        i = j;
      }
    }
    Keys[i] = 0;
    --Used;
  }

 private:
  bool Full(size_t n) const { return n * 10 > Keys.size() * 7; }
  size_t Mask() const { return Keys.size() - 1; }
  size_t Home(uint32_t key) const {
    const uint64_t h = uint64_t{key} * 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>(h >> 20) & Mask();
  }
  void Grow(size_t want) {
    size_t size = 16;
    while (size < want) size *= 2;
    std::vector<uint32_t> oldKeys(size, 0);
    std::vector<Value> oldValues(size);
    oldKeys.swap(Keys);
    oldValues.swap(Values);
    Used = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i)
      if (oldKeys[i]) Set(oldKeys[i], oldValues[i]);
  }

  std::vector<uint32_t> Keys;  // 0: free
  std::vector<Value> Values;
  size_t Used = 0;
};
