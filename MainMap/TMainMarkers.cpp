// TMain: the Markers menu.
#include <QMenu>

#include "MainMap/TMain.h"

void TMain::BuildMarkersMenu() {}
