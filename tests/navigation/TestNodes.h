// A world item for the route tests, written as one call: its name, kind, location and a
// portal's destination; appended to (and owned by) items.
#pragma once

#include "world/Node.h"
#include "world/pList.h"

inline Node* Add(pList<Node>& items, const char* name, int kind, int x, int y, int dx = 0,
                 int dy = 0) {
  auto* n = new Node;
  n->Name = QString::fromLatin1(name);
  n->Kind = static_cast<uint8_t>(kind);
  n->SrcX = x;
  n->SrcY = y;
  n->DestX = dx;
  n->DestY = dy;
  items.Add(n);
  return n;
}
