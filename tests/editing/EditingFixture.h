// A small program folder for the editing tests: two database places, one item of the user,
// one marker and one plan, loaded into a World.
#pragma once

#include <memory>

#include "TestFolder.h"
#include "world/World.h"

// Items of the fixture world, in Items order.
enum FixtureRef {
  MillRef = 0,           // database Town "Old Mill" at 12.3N 45.6E, Id 1
  GateRef = 1,           // database Portal "Gate"
  MineRef = 2,           // the user's own Shop "Mine", Id 5001
  PinRef = 3,            // marker "Pin" of Markers.dat
  HallRef = ItemRefBase  // Building "Hall" of town.map
};

struct EditingFolder : TestFolder {
  EditingFolder() {
    Write("Places.dat",
          "header\r\n"
          "!1,Old Mill,Town,12.3N 45.6E,3/14/2000,a,b,c,Mill notes\r\n"
          "!2,Gate,Portal,1N 1E,,a,b,c,To (2.0N, 2.0E)\r\n");
    Write("User.dat", "!+0,Mine,Shop,1S,1E,0S,0E,my notes\r\n");
    Write("Markers.dat", "!1,Pin,Marker,2S,2W,0S,0E,\r\n");
    Write("town.map", "!1,Hall,Building,1S,1E,0S,0E,=1.5S,1E 1.5S,1.5E\r\n");
  }
  std::unique_ptr<World> Load() const {
    auto w = std::make_unique<World>(Path());
    w->LoadAll(true);
    return w;
  }
};
