#pragma once
// The words of the game's compass for the way from one location to another: the bearing in
// compass points (north up, as the map and the game's readouts have it) and the distance as
// the lists write lengths. The route's directions use them, and so may anything else that
// tells the player where something lies from where they are.

#include <QString>

// Eight points (N, NE, E, ...) or sixteen (N, NNE, NE, ENE, ...).
enum class CompassPoints { Eight = 8, Sixteen = 16 };

// The compass point of the way from (fromX, fromY) to (toX, toY), in world coordinates (east
// and south positive): "N" when the second lies due north of the first. Each point takes the
// bearings within half a point's width of its own. Empty when the two are the same location,
// which has no bearing.
QString CompassBearing(int fromX, int fromY, int toX, int toY,
                       CompassPoints points = CompassPoints::Eight);

// A length in hundredths as the lists write it: the plain number form and "km" ("25.58km",
// "12km").
QString DistanceText(int length);

// "25.58km SW": the length and the bearing of the way; the length alone when it has no
// bearing.
QString DistanceAndBearing(int length, int fromX, int fromY, int toX, int toY,
                           CompassPoints points = CompassPoints::Eight);
