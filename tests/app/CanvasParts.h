// What a map canvas needs around it when a test drives it alone, without a window: a world in
// a folder of its own, the icons, the view, the display options, the selection and the item
// references, and the canvas over them.
#pragma once

#include <QTemporaryDir>

#include "mapview/DisplayOptions.h"
#include "mapview/Icons.h"
#include "mapview/ViewGeometry.h"
#include "navigation/ItemRefs.h"
#include "widgets/MapCanvas.h"
#include "world/WorldDocument.h"

struct CanvasParts {
  QTemporaryDir Dir;
  WorldDocument Doc{Dir.path()};
  const World& Data = Doc.Data();
  IconSet Icons;
  ViewState View;
  DisplayOptions Options;
  SelectionState Selection;
  ItemRefs Refs;
  MapCanvas Canvas{View, {Icons, Options, Selection, Doc, Refs}};
};
