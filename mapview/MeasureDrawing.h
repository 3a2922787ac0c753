#pragma once
// A measured way drawn over the map: its legs as orange lines on a black edge (the leg that
// follows the pointer dashed), a small square at each point, the words of each leg in a box
// beside the leg's middle and the words of the whole in a box beside its last point. Drawn
// over everything else and never into the painter's kept pixels: it changes with every move
// of the pointer while the player measures.

#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "mapview/ViewGeometry.h"

// Colours (blue·65536 + green·256 + red).
constexpr int MeasureLineColor = 36095;      // orange (255,140,0)
constexpr int MeasureEdgeColor = 0;          // black
constexpr int MeasureLabelColor = 14811135;  // the labels' pale yellow (255,255,225)

struct MeasureSketch {
  std::vector<QPoint> Points;  // world locations, in the order measured
  std::vector<QString> Legs;   // the words of each leg (Points.size() - 1 of them)
  QString Total;               // beside the last point; empty: none
  bool OpenEnd = false;        // the last leg follows the pointer
};

// The box of a label whose text is text, for a leg from a to b (view pixels): its top-left
// corner 6 pixels right of and above the leg's middle.
QRect MeasureLegLabelBox(const QFontMetrics& fm, QPoint a, QPoint b, const QString& text);
// The box of the whole's label: 8 pixels right of and below the last point.
QRect MeasureTotalLabelBox(const QFontMetrics& fm, QPoint last, const QString& text);

void DrawMeasure(QPainter& p, const ViewState& v, const MeasureSketch& s, const QFont& font);
