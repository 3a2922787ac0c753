#pragma once
// The two pictures of the splash window, drawn in code: a parchment tile for the background
// and the program's emblem (a compass rose on a shield, 99 by 100 pixels).

#include <QImage>

QImage SplashTile();
QImage SplashEmblem();
