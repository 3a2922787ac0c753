#include "world/Node.h"

#include "world/Coords.h"

QString KindName(int kind) {
  if (kind < 0 || kind >= KindCount) return QString::fromLatin1(KindNames[KindOther]);
  return QString::fromLatin1(KindNames[static_cast<size_t>(kind)]);
}

uint8_t MatchKind(const QString& field) {
  const QString f = field.toLower();
  for (int k = 0; k <= KindMarker; ++k) {
    const QString prefix = KindName(k).toLower().left(4);
    if (f.startsWith(prefix)) return static_cast<uint8_t>(k);
  }
  return KindOther;
}

void Node::Assign(const Node& other) {
  Id = other.Id;
  Name = other.Name;
  SrcX = other.SrcX;
  SrcY = other.SrcY;
  DestX = other.DestX;
  DestY = other.DestY;
  Desc = other.Desc;
  Kind = other.Kind;
  UserMade = other.UserMade;
  Updated = other.Updated;
}

QString Node::LabelText() const {
  QString text;
  text.reserve(Name.size() + 24);
  text.append(Name).append(QLatin1StringView(" ("));
  AppendLat(text, SrcY);
  text.append(u',');
  AppendLong(text, SrcX);
  text.append(u')');
  return text;
}

ItemRef WorldRef(int pos) {
  if (pos < 0) return -1;
  if (pos < ItemRefBase) return pos;
  if (pos < ItemRefSlotSize) return ItemRefHigh + pos;
  return -1;
}

ItemRef DetailRef(int baseId, int pos) {
  if (pos < 0 || baseId < ItemRefBase) return -1;
  if (pos < ItemRefBase && baseId <= ItemRefHigh - ItemRefBase) return baseId + pos;
  const int slot = baseId / ItemRefBase;  // detail file k has BaseId 10000 * (k + 1): slot k + 1
  if (slot > 63 || pos >= ItemRefSlotSize) return -1;
  return ItemRefHigh + slot * ItemRefSlotSize + pos;
}
