// Shape text of plan items: the point list kept at the end of an item's notes, after an
// optional free-text prefix ending with the first "=". Points are "12.3N,45.6E", a location
// code "a0a00024" or a readout "(a0a00024, x: 1.0, y: 2.0)", separated by single spaces.
#pragma once

#include <QPoint>
#include <QString>
#include <array>

#include "world/ItemText.h"

constexpr int MaxShapePoints = 100;
// Room for one shape: the painter puts the item's own location first, the reader appends.
using ShapePoints = std::array<QPoint, MaxShapePoints>;

// Reads the point list of notes and appends its points at points[count...], increasing
// count by the number read. Points are world hundredths (x east-west, y north-south); the
// painter turns them into view pixels itself. Reading stops when the list is full: points
// beyond MaxShapePoints are ignored. A count outside 0..MaxShapePoints reads nothing.
void ParseShape(const QString& notes, ShapePoints& points, int& count);

// Replaces the point list of notes by the n world points (x, y) of points, keeping the
// prefix; n < 1 leaves notes unchanged. Notes that begin with a digit get the prefix "=";
// empty notes just get the points. Other notes without "=" (a plain description) get the
// points on a new line behind "=": appended straight to the text they would not read back.
void FormatShape(QString& notes, const QPoint* points, int n);
// The same on an item's notes.
void FormatShape(ItemText& notes, const QPoint* points, int n);
