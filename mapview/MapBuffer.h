// The back buffer of the map area: the visible part of the world picture scaled to the
// zoom level. Nearest-neighbour stretch that keeps whole source pixels (rows and columns
// are dropped or repeated, never blended), written scanline by scanline.
#pragma once

#include <QImage>

#include "mapview/ViewGeometry.h"

// The picture in the pixel format the stretch reads fastest (Format_RGB32). Call once after
// loading "velmarch.bmp"; StretchBuffer also accepts other formats, only slower.
QImage PrepareMapImage(const QImage& picture);

// RebuildBuffer's steps 3 to 5, after ComputeView: when BufWidth or BufHeight is 0 or less
// nothing happens and false is returned (the old buffer stays). Otherwise buffer becomes a
// Format_RGB32 image of BufWidth x BufHeight holding the picture rectangle SrcLeft, SrcTop,
// SrcWidth, SrcHeight stretched over its part PictureRect(v), the rest in SurroundColor, and
// true is returned. Column PicLeft + i shows the picture column that its map pixel holds,
// (max(0, HPos) + i)*Scale div 1000 (rows alike), so that the picture lies exactly under the
// items the conversions place. A null picture gives a buffer filled with black. The buffer's
// memory is reused when its size does not change.
bool StretchBuffer(const QImage& picture, const ViewState& v, QImage& buffer);
