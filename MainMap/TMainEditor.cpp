// TMain: the Edit page, the item editor.
#include "MainMap/TMain.h"

void TMain::BuildEditPage() {}
