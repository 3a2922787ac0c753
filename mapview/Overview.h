#pragma once
// The overview inset: the whole world picture, small, in the top-right corner of the map area,
// with the rectangle of the world that the view shows; a point of it names the world location
// the view moves to. The geometry is pure integer maths on the view state; the picture is
// scaled once (ScaleOverview) and painted from that copy at every paint.

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "mapview/ViewGeometry.h"

// The longer side of the inset's picture, in pixels; the margin between the inset and the
// edges of the map area; the smallest the view's rectangle is drawn (at the closest levels the
// view covers less than a pixel of the inset).
constexpr int OverviewSide = 128;
constexpr int OverviewMargin = 8;
constexpr int OverviewMinBox = 5;

// Colours (blue·65536 + green·256 + red): the frame, the view's rectangle and its outer ring.
constexpr int OverviewFrameColor = 4210752;  // (64,64,64)
constexpr int OverviewBoxColor = 255;        // red
constexpr int OverviewRingColor = 16777215;  // white

// The size of the inset's picture for a world picture of mapWidth x mapHeight: the longer
// side OverviewSide, the other in proportion (at least 1).
QSize OverviewSize(int mapWidth, int mapHeight);
// Where the inset (its picture inside a one-pixel frame) stands in a map area of size area:
// OverviewMargin in from the area's top and right edges. Empty when the inset with its margins
// would take more than half the area's width or height: a small map keeps all of its room.
QRect OverviewPlace(QSize area, QSize picture);
// The part of the world the map area shows (the area itself, without the view rectangle's
// margin) on an inset picture of size picture, in that picture's pixels: from the pixel that
// holds the view's left (top) edge to the one that holds its right (bottom) edge, within the
// picture; at least OverviewMinBox pixels each way (centred on the view's middle, and moved
// back into the picture at its edges).
QRect OverviewViewBox(const ViewState& v, QSize picture);
// The world location in the middle of pixel p of an inset picture of size picture (p is
// brought into the picture first).
QPoint OverviewWorldAt(const ViewState& v, QSize picture, QPoint p);

// The world picture at the inset's size, smoothly scaled, for a screen of pixel ratio ratio.
QImage ScaleOverview(const QImage& world, QSize picture, qreal ratio = 1.0);
// The inset in its own pixels, from (0, 0): the frame, the scaled picture inside it and the
// view's rectangle (box, in the picture's pixels) in red within a white ring.
void PaintOverview(QPainter& p, const QImage& scaled, QSize picture, const QRect& box);
