// The game's location code for a world location, so that some plan shapes can carry points
// in the form players paste from the game: the bare code (only for locations on the tenth
// grid) and the readout with in-cell offsets.
#pragma once

#include <QString>

namespace sampleworld {

// "(a0a00024, x: 9.9, y: 1.5)": reads back as exactly (x, y) for any location of the picture.
QString LocationReadout(int x, int y);
// "a0a00024": reads back as (x, y) when both are multiples of 10; otherwise as the tenth grid
// point at or west and north of it (the code carries no in-cell offset).
QString LocationCodeText(int x, int y);

}  // namespace sampleworld
