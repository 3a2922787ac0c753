// A world the size of the benchmark world: 9,999 world items (2,500 of them portals with
// destinations) and 20 town plans of 4,000 items each (buildings and roads with shapes); and
// a world made times larger by copying its world items.
#pragma once

#include <QPoint>
#include <QRandomGenerator>
#include <algorithm>
#include <memory>
#include <vector>

#include "world/Node.h"
#include "world/ShapeText.h"
#include "world/World.h"

struct BenchWorld {
  std::unique_ptr<World> Data;
  std::vector<QPoint> Towns;  // centres of the town plans
};

inline BenchWorld MakeBenchWorld(const QString& folder) {
  BenchWorld b;
  b.Data = std::make_unique<World>(folder);
  World& w = *b.Data;
  QRandomGenerator rng(4711);
  auto coord = [&](int lo, int hi) { return lo + static_cast<int>(rng.bounded(hi - lo + 1)); };
  for (int i = 0; i < 9999; ++i) {
    auto n = std::make_unique<Node>();
    n->Id = i + 1;
    n->Name = QStringLiteral("Place %1").arg(i);
    n->SrcX = coord(-10000, 10000);
    n->SrcY = coord(-10000, 10000);
    if (i < 2500) {
      n->Kind = KindPortal;
      n->DestX = coord(-10000, 10000);
      n->DestY = coord(-10000, 10000);
    } else if (i < 2520) {
      n->Kind = KindMarker;
    } else {
      static const uint8_t kinds[] = {0, 2, 3, 4, 5, 6, 7, 8};
      n->Kind = kinds[rng.bounded(8)];
    }
    w.Items.Add(std::move(n));
  }
  for (int t = 0; t < 20; ++t) {
    const QPoint c(coord(-9000, 9000), coord(-9000, 9000));
    b.Towns.push_back(c);
    DetailNode* d = w.AddDetailFile(QStringLiteral("town%1.map").arg(t));
    for (int i = 0; i < 4000; ++i) {
      auto n = std::make_unique<Node>();
      n->Id = d->BaseId + i + 1;
      n->Name = QStringLiteral("House %1").arg(i);
      n->SrcX = c.x() + coord(-300, 300);
      n->SrcY = c.y() + coord(-300, 300);
      const int r = static_cast<int>(rng.bounded(100));
      QPoint pts[8];
      int np = 0;
      if (r < 50) {
        n->Kind = KindBuilding;
        pts[np++] = {n->SrcX + 4, n->SrcY};
        pts[np++] = {n->SrcX + 4, n->SrcY + 3};
        pts[np++] = {n->SrcX, n->SrcY + 3};
        pts[np++] = {n->SrcX, n->SrcY};
      } else if (r < 60) {
        n->Kind = KindRoad;
        for (int k = 0; k < 5; ++k) pts[np++] = {n->SrcX + 10 * (k + 1), n->SrcY + coord(-5, 5)};
      } else {
        n->Kind = static_cast<uint8_t>(10 + rng.bounded(10));
        if (n->Kind == KindRoad || n->Kind == KindLines) n->Kind = KindMob;
      }
      if (np > 0) FormatShape(n->Desc, pts, np);
      World::GrowBounds(d, n.get());
      d->Items.Add(std::move(n));
    }
  }
  return b;
}

// Adds copies of every world item until there are factor times as many: each copy with a new
// Id and its location shifted by up to 3 (300 hundredths) each way, a portal's destination
// (or another item's caption position) shifted alike; the plans stay as they are.
inline void ScaleWorld(World& w, int factor) {
  const int count = w.Items.Count();
  int id = 0;
  for (const Node* n : w.Items) id = std::max(id, n->Id);
  for (int copy = 1; copy < factor; ++copy) {
    const int dx = (copy * 7919) % 601 - 300;
    const int dy = (copy * 104729) % 601 - 300;
    for (int i = 0; i < count; ++i) {
      const Node* from = w.Items.Get(i);
      auto n = std::make_unique<Node>();
      n->Assign(*from);
      n->Id = ++id;
      n->SrcX += dx;
      n->SrcY += dy;
      if (n->DestX != 0 || n->DestY != 0) {
        n->DestX += dx;
        n->DestY += dy;
      }
      w.Items.Add(std::move(n));
    }
  }
  w.LastId = std::max(w.LastId, id);
}
