// The sample world as the generator means it: the places of the database export with the
// texts they are written with, the corrections and additions of the updates file and the
// town plans. The writers turn it into files; the tests compare what the project's own
// readers make of those files with it.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "world/Node.h"

namespace sampleworld {

// How a database record spells its location.
enum class LocationForm { OneField, TwoFields, TwoFieldsSpaced };

// One record of Places.dat.
struct Place {
  int Id = 0;
  // The name as the reader will hold it, and how it is exported: NameFields are written as
  // separate fields (all but the first begin with a blank; an empty one may stand among them).
  QString Name;
  QStringList NameFields;
  QString KindField;         // the kind text written
  uint8_t Kind = 0;          // the kind the reader gives it
  int X = 0, Y = 0;          // location in hundredths
  int DestX = 0, DestY = 0;  // the destination the reader finds in the record line (portals)
  int MeantDestX = 0, MeantDestY = 0;  // where a portal leads, also when the notes hide it
  LocationForm Form = LocationForm::TwoFields;
  QString Date;              // "m/d/yyyy" or empty
  QStringList Extra;         // the three fields the reader skips
  QString Notes;             // notes of the record line, with markup
  QStringList Continuation;  // further lines of the notes
};

struct TownPlan {
  QString FileName;  // "ardenmoor.map"
  int TownId = 0;
  int CentreX = 0, CentreY = 0;
  std::vector<Node> Items;
};

struct GeneratedWorld {
  std::vector<Place> Places;
  std::vector<Node> Corrections;  // records of Updates.dat that carry a database Id
  std::vector<Node> Additions;    // records of Updates.dat that match no database item
  std::vector<TownPlan> Plans;
};

// Size of what is generated.
struct WorldSize {
  int Towns, Portals, Lifestones, Dungeons, Shops, Outposts, Festivals, Interests, Others;
  int Corrections, Additions;
  int Plans, PlanItems;  // number of town plans; items per plan (0: 50 to 300 each)
  int Total() const {
    return Towns + Portals + Lifestones + Dungeons + Shops + Outposts + Festivals + Interests +
           Others;
  }
  static WorldSize Default();
  static WorldSize Large();  // the benchmark world: 9,999 world items, 20 plans of 4,000
};

}  // namespace sampleworld
