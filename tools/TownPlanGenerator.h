// Lays out the plan of one town around its centre: a street grid clipped to a round town,
// houses on the lots of each block, a wall with towers, a market square with its fountain,
// windmills outside, and the people, creatures and notes that a player marks on a plan.
// Shapes are written as point lists in the notes, so that the map draws the plan as
// streets and houses at its closest zoom levels.
#pragma once

#include "tools/NameMaker.h"
#include "tools/SampleWorld.h"

namespace sampleworld {

// items: the number of plan items to make (at least 50).
TownPlan MakeTownPlan(const QString& townName, int townId, int centreX, int centreY, int items,
                      NameMaker& names);

// The point list of a shape in its plain form: "12.3N,45.6E 12.4N,45.6E".
QString PlainPoints(const std::vector<std::pair<int, int>>& points);

}  // namespace sampleworld
