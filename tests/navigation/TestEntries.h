// Test items of the navigation tests, written as one line each: the record fields and whether
// the item is the user's own.
#pragma once

#include <initializer_list>

#include "world/World.h"

struct Entry {
  int Id;
  const char* Name;
  int Kind;
  int X;
  int Y;
  int UserMade;
};

inline Node* Add(pList<Node>& list, const Entry& s) {
  auto* n = new Node;
  n->Id = s.Id;
  n->Name = QString::fromLatin1(s.Name);
  n->Kind = static_cast<uint8_t>(s.Kind);
  n->SrcX = s.X;
  n->SrcY = s.Y;
  n->UserMade = static_cast<uint8_t>(s.UserMade);
  list.Add(n);
  return n;
}

// The world list becomes these items, in this order (a reload, as the references see it).
inline void Fill(World& w, std::initializer_list<Entry> entries) {
  w.Items.Clear();
  for (const Entry& s : entries) Add(w.Items, s);
}
