#pragma once
// The two pictures of the splash window, drawn in code: a parchment tile for the background
// and the program's emblem (the one of the window icon and the About box, 99 by 100 pixels).

#include <QImage>

QImage SplashTile();
QImage SplashEmblem();
