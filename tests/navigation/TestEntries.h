// Test items of the navigation tests, written as one line each: the record fields and whether
// the item is the user's own.
#pragma once

#include <initializer_list>
#include <memory>

#include "world/World.h"
#include "world/WorldDocument.h"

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

// A document over a world of these items, in folder dir.
inline std::unique_ptr<WorldDocument> DocumentOf(const QString& dir,
                                                 std::initializer_list<Entry> entries) {
  auto w = std::make_unique<World>(dir);
  Fill(*w, entries);
  return std::make_unique<WorldDocument>(std::move(w));
}

// A reload as the references see it: the world list becomes these items, all made anew.
inline void Reload(WorldDocument& doc, std::initializer_list<Entry> entries) {
  auto w = std::make_unique<World>(doc.Data().ProgramDir());
  Fill(*w, entries);
  doc.Adopt(std::move(w));
}

// Takes the item at pos of list out, as a delete does.
inline void TakeOut(WorldDocument& doc, const pList<Node>& list, int pos) {
  doc.Change({.Lists = {&list}},
             [&](WorldDocument::Edit& e) { e.Taken.push_back(e.Own(&list).Take(pos)); });
}
