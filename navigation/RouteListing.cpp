/*
 * Turns a finished RoutePlan into what the player reads: list rows, the total, text to copy and
 * the steps drawn on the map. Legs name places by their position in the item list, so the list
 * passed in must be the one the plan was made from. Rows come in two forms, ItemRows with the text
 * ready and ListRows that RouteRowText words later; both go through LegText and RecallText and so
 * read alike. ListRoute goes further and follows the player from leg to leg, because a portal jump
 * is no leg of the plan and shows only as a gap between two legs. No state is kept between calls.
 */
#include "navigation/RouteListing.h"

#include "world/Compass.h"
#include "world/SpatialIndex.h"

namespace {

// Y is the latitude and X the longitude, so Y is written first although X comes first in the pair.
QString LocationText(CoordPair at) {
  QString text;
  AppendLat(text, at.Y);
  text.append(u',');
  AppendLong(text, at.X);
  return text;
}

QString TotalText(int total) { return FormatCoord(total) + QStringLiteral("km"); }

// The plan gives the end and the total, the rows give the lines between, so both must describe the
// same route. Empty unless the plan found a route or start and end are the same item.
QString RouteTextFrom(const RoutePlan& plan, const pList<Node>& items, const QString& from,
                      const Node* start, const ItemRows& rows) {
  if (plan.Status != RouteStatus::Found && plan.Status != RouteStatus::SameItem) return {};
  // A plan without legs ends where it starts. From a location there is no start item to fall back
  // on, so such a plan gives an empty text.
  const Node* end = plan.Legs.empty() ? start : items.Get(plan.Legs.back().ItemPos);
  if (!end) return {};
  // Both texts go into one arg call: with chained calls a "%2" inside a place's name would be
  // taken for a marker.
  QString text = QStringLiteral("Route from %1 to %2\n").arg(from, end->LabelText());
  int number = 0;
  for (const ItemRow& row : rows)
    if (row.Ref != CursorRowRef) text += QStringLiteral("%1. %2\n").arg(++number).arg(row.Text);
  text += QStringLiteral("Total: %1\n").arg(TotalText(plan.Total));
  return text;
}

// How a route's rows name a place: by its name, or by its label when it has none.
QString PlaceName(const Node& n) {
  // Trimming only decides whether the name is blank; a name that is not goes out as stored.
  return n.Name.trimmed().isEmpty() ? n.LabelText().trimmed() : QString(n.Name);
}

// A location the game's way, as the player reads it off the game: "19.97N, 29.38W".
QString GameLocation(CoordPair at) {
  return FormatLat(at.Y) + QStringLiteral(", ") + FormatLong(at.X);
}

// Measured from leg.From, where the walk really begins. After a portal that is its destination,
// not the portal's own location.
QString WalkText(const Node& to, const RouteLeg& leg) {
  return QStringLiteral("Walk %1 to %2")
      .arg(DistanceAndBearing(leg.Length, leg.From.X, leg.From.Y, to.SrcX, to.SrcY), PlaceName(to));
}

QString JumpText(const Node* arrival, CoordPair at) {
  const QString where = QStringLiteral("(%1)").arg(GameLocation(at));
  return QStringLiteral("Through the portal to ") +
         (arrival ? PlaceName(*arrival) + u' ' + where : where);
}

}  // namespace

QString LegText(const Node& item, int length) {
  QString text = item.LabelText();
  text.append(u' ').append(FormatCoord(length)).append(QLatin1StringView("km"));
  return text;
}

QString RecallText(const Node& item) { return QStringLiteral("Recall to ") + LegText(item, 0); }

ItemRows RouteRows(const RoutePlan& plan, const pList<Node>& items) {
  ItemRows rows;
  rows.reserve(plan.Legs.size());
  for (const RouteLeg& leg : plan.Legs) {
    const Node* n = items.Get(leg.ItemPos);
    // A leg whose item is not found gives no row, so a row's index need not be its leg's index.
    if (!n) continue;
    if (leg.Recall)
      rows.push_back({RecallText(*n), RecallRowRef});
    else
      rows.push_back({LegText(*n, leg.Length), WorldRef(leg.ItemPos)});
  }
  return rows;
}

ItemRow CursorStartRow(CoordPair at) {
  return {QStringLiteral("Start at cursor (%1)").arg(LocationText(at)), CursorRowRef};
}

ListRows RouteListRows(const RoutePlan& plan, const pList<Node>& items) {
  ListRows rows;
  rows.reserve(plan.Legs.size());
  for (const RouteLeg& leg : plan.Legs) {
    const Node* n = items.Get(leg.ItemPos);
    if (!n) continue;
    ListRow r;
    // The row keeps the item's Uid, not its position, and RouteRowText looks the item up by it
    // when the text is needed. A recall row needs no length, since RecallText always writes 0.
    r.Id = n->Uid();
    if (leg.Recall)
      r.Ref = RecallRowRef;
    else
      r.Length = leg.Length;
    rows.push_back(r);
  }
  return rows;
}

ListRow CursorStartListRow(CoordPair at) {
  ListRow r;
  r.Ref = CursorRowRef;
  r.X = at.X;
  r.Y = at.Y;
  return r;
}

QString RouteRowText(const WorldDocument& doc, const ListRow& row) {
  // Must come before the lookup: the cursor's row has no item and carries its location in X and Y.
  if (row.Ref == CursorRowRef) return CursorStartRow({row.X, row.Y}).Text;
  const Node* n = doc.ItemOf(row.Id);
  if (!n) return {};
  return row.Ref == RecallRowRef ? RecallText(*n) : LegText(*n, row.Length);
}

RouteTotal RouteTotalText(const RoutePlan& plan) {
  switch (plan.Status) {
    case RouteStatus::Found:
    case RouteStatus::SameItem:
      return {TotalText(plan.Total), QString()};
    case RouteStatus::NoStart:
      return {QStringLiteral("Start missing"),
              QStringLiteral("Choose the start of the route in the Start box.")};
    case RouteStatus::NoEnd:
      return {QStringLiteral("End missing"),
              QStringLiteral("Choose the end of the route in the End box.")};
    case RouteStatus::NoStartNoEnd:
      return {QStringLiteral("Start, End missing"),
              QStringLiteral("Choose the start and the end of the route in the Start and End "
                             "boxes.")};
    case RouteStatus::StartUnusable:
      return {QStringLiteral("Start unusable"),
              QStringLiteral("The start is a portal without a destination: no way leads out "
                             "of it. Choose another start.")};
    case RouteStatus::EndUnreachable:
      return {QStringLiteral("End unreachable"),
              QStringLiteral("The end is a portal without a destination: no route leads to "
                             "it. Choose another end.")};
    case RouteStatus::EndAvoided:
      return {QStringLiteral("End unreachable"),
              QStringLiteral("The end is a portal that routes avoid: no route leads to it. "
                             "Choose another end, or stop avoiding it.")};
  }
  // Reached only by a status without a case above; both texts are then empty.
  return {};
}

QString RouteText(const RoutePlan& plan, const pList<Node>& items, const Node* start) {
  return RouteText(plan, items, RouteRows(plan, items), start, std::nullopt);
}

QString RouteText(const RoutePlan& plan, const pList<Node>& items, CoordPair from) {
  return RouteText(plan, items, RouteRows(plan, items), nullptr, from);
}

// A location wins over a start item; with neither the text is empty.
QString RouteText(const RoutePlan& plan, const pList<Node>& items, const ItemRows& rows,
                  const Node* start, std::optional<CoordPair> from) {
  if (from) return RouteTextFrom(plan, items, LocationText(*from), nullptr, rows);
  return start ? RouteTextFrom(plan, items, start->LabelText(), start, rows) : QString();
}

RouteTotal StopsTotalText(const StopsPlan& plan, const pList<Node>& items,
                          const std::vector<const Node*>& stops) {
  RouteTotal total = RouteTotalText(plan.Route);
  const bool found =
      plan.Route.Status == RouteStatus::Found || plan.Route.Status == RouteStatus::SameItem;
  if (found) {
    // Example: 1500 in the order listed against 1200 as planned reports a saving of 300. With
    // equal totals Detail stays empty, as RouteTotalText left it.
    if (plan.GivenTotal > plan.Route.Total)
      total.Detail =
          QStringLiteral("In the best order: %1 shorter than in the order listed (%2).")
              .arg(TotalText(plan.GivenTotal - plan.Route.Total), TotalText(plan.GivenTotal));
    return total;
  }
  // Without a valid stop to blame, the general text for the status stands.
  if (plan.FailedStop < 0 || plan.FailedStop >= static_cast<int>(stops.size())) return total;
  // FailedStop counts from 0, the player from 1: index 1 reads "Stop 2".
  const int number = plan.FailedStop + 1;
  // The pointer may be null or its item may have left the list, so its label is read only once
  // IndexOf has found it among the items.
  const Node* stop = stops[static_cast<size_t>(plan.FailedStop)];
  const QString name =
      stop && items.IndexOf(stop) >= 0 ? stop->LabelText() : QStringLiteral("a place now gone");
  switch (plan.Route.Status) {
    case RouteStatus::StartUnusable:
      return {QStringLiteral("Stop %1 unusable").arg(number),
              QStringLiteral("Stop %1, %2, is a portal without a destination: no way leads on "
                             "from it. Remove it from the stops.")
                  .arg(number)
                  .arg(name)};
    case RouteStatus::EndAvoided:
      return {QStringLiteral("Stop %1 unreachable").arg(number),
              QStringLiteral("Stop %1, %2, is a portal that routes avoid: no route leads to it. "
                             "Remove it from the stops, or stop avoiding it.")
                  .arg(number)
                  .arg(name)};
    default:
      return {QStringLiteral("Stop %1 unreachable").arg(number),
              QStringLiteral("Stop %1, %2, is a portal without a destination: no route leads "
                             "to it. Remove it from the stops.")
                  .arg(number)
                  .arg(name)};
  }
}

const Node* ArrivalPlace(const pList<Node>& items, const SpatialIndex* index, CoordPair at) {
  const Node* nearest = nullptr;
  // Distances are compared squared, which needs no root, and in 64 bits, so large differences
  // cannot overflow. The limit is 100 * 100 = 10000 and counts as within reach: an item 60 and 80
  // away gives 3600 + 6400 and is still taken.
  int64_t best = static_cast<int64_t>(ArrivalReach) * ArrivalReach;
  auto consider = [&](const Node* n) {
    if (!n || n->Kind == KindPortal) return;
    const int64_t dx = n->SrcX - static_cast<int64_t>(at.X);
    const int64_t dy = n->SrcY - static_cast<int64_t>(at.Y);
    // Of equal distances the first in Items order, as the lists are visited.
    if (dx * dx + dy * dy <= best && (!nearest || dx * dx + dy * dy < best)) {
      best = dx * dx + dy * dy;
      nearest = n;
    }
  };
  std::vector<int> near;
  // The box is a square around the reach, so its corners hold items that are too far; consider
  // drops them.
  const WorldRect box{at.X - ArrivalReach, at.Y - ArrivalReach, at.X + ArrivalReach,
                      at.Y + ArrivalReach};
  // Without an index, or when Find returns false, every item is looked at instead.
  if (index && index->Find(items, box, SpatialIndex::Reach::Located, near)) {
    for (const int pos : near) consider(items.Get(pos));
  } else {
    for (const Node* n : items) consider(n);
  }
  return nearest;
}

// Goes through the legs once, keeping in at and herePos where the player stands. Each step records
// the index of its row in Rows and the number shown for it. Any status but Found gives no rows and
// no steps, SameItem included.
ListedRoute ListRoute(const RoutePlan& plan, const std::vector<RoutePiece>& pieces,
                      const RouteListing& how) {
  ListedRoute out;
  if (plan.Status != RouteStatus::Found) return out;
  const pList<Node>& items = how.Items;
  // Where the player is, and the item they are at (a portal they may step through).
  CoordPair at;
  // Stays -1 while the player stands at a location that is no item.
  int herePos = -1;
  if (how.From) {
    at = *how.From;
    out.Rows.push_back(CursorStartRow(at));
    out.Steps.push_back({RouteStep::Way::Start, at.X, at.Y, at.X, at.Y, -1, 0, 0, 0});
  } else if (how.Start) {
    at = {how.Start->SrcX, how.Start->SrcY};
    herePos = items.IndexOf(how.Start);
    // A start item has no row of its own, hence row -1; the cursor's start above is row 0. Neither
    // is numbered.
    out.Steps.push_back(
        {RouteStep::Way::Start, at.X, at.Y, at.X, at.Y, herePos, how.Start->Kind, -1, 0});
  }
  int number = 0;
  // The first row of each piece says where the piece leads (a route with stops only).
  std::vector<QString> lead(plan.Legs.size());
  if (pieces.size() > 1) {
    for (size_t p = 0; p < pieces.size(); ++p) {
      const RoutePiece& piece = pieces[p];
      // A piece without legs, or one reaching outside the plan, gets no heading; this also keeps
      // the indexes below in range.
      if (piece.LegCount <= 0 || piece.FirstLeg < 0 ||
          piece.FirstLeg + piece.LegCount > static_cast<int>(lead.size()))
        continue;
      const Node* to =
          items.Get(plan.Legs[static_cast<size_t>(piece.FirstLeg + piece.LegCount - 1)].ItemPos);
      const QString name = to ? PlaceName(*to) : QString();
      // The heading goes on the piece's first leg but names the item of its last. With FirstLeg 2
      // and LegCount 3, lead[2] names the item that leg 4 reaches.
      lead[static_cast<size_t>(piece.FirstLeg)] =
          piece.Stop < 0 ? QStringLiteral("To the end, %1: ").arg(name)
                         : QStringLiteral("To stop %1, %2: ").arg(p + 1).arg(name);
    }
  }
  for (size_t i = 0; i < plan.Legs.size(); ++i) {
    const RouteLeg& leg = plan.Legs[i];
    const Node* n = items.Get(leg.ItemPos);
    if (!n) continue;
    QString prefix = lead[i];
    // Adds a numbered row and returns its index. The prefix is cleared after use, so when a leg
    // gives two rows, a jump and a walk, only the first carries the heading. The cursor's row is
    // not counted: after it, row 1 has number 1.
    auto addRow = [&](QString text, int ref) {
      out.Rows.push_back({prefix + text, ref});
      prefix.clear();
      ++number;
      return static_cast<int>(out.Rows.size()) - 1;
    };
    const CoordPair there{n->SrcX, n->SrcY};
    // Handled before the test for a jump: a recall leg's From is the start's exit, which for a
    // start portal is its destination. The test below would show a jump through the portal that
    // the player never makes.
    if (leg.Recall) {
      const int row =
          addRow(how.Directions ? QStringLiteral("Recall to ") + PlaceName(*n) : RecallText(*n),
                 RecallRowRef);
      out.Steps.push_back({RouteStep::Way::Recall, at.X, at.Y, there.X, there.Y, leg.ItemPos,
                           n->Kind, row, number});
      at = there;
      herePos = leg.ItemPos;
      continue;
    }
    // Example: a walk ends at a portal at (100, 200) that leads to (900, 500). The next leg starts
    // from (900, 500) while at is still (100, 200), so a jump is put in between. A start portal
    // that is stepped through shows up the same way.
    if (leg.From != at) {
      // The walk begins elsewhere: through the portal the player stands at.
      int row = static_cast<int>(out.Rows.size()) - 1;
      // Without directions the jump shares the last row added, that of the walk to the portal, and
      // has no number. Straight after a start item there is no row yet and the index is -1.
      int shown = 0;
      if (how.Directions) {
        row =
            addRow(JumpText(ArrivalPlace(items, how.Index, leg.From), leg.From), WorldRef(herePos));
        shown = number;
      }
      out.Steps.push_back({RouteStep::Way::Portal, at.X, at.Y, leg.From.X, leg.From.Y, herePos,
                           uint8_t(KindPortal), row, shown});
      // The walk's step must begin at the portal's exit, or the map would draw it from the portal
      // itself.
      at = leg.From;
    }
    const int row =
        addRow(how.Directions ? WalkText(*n, leg) : LegText(*n, leg.Length), WorldRef(leg.ItemPos));
    out.Steps.push_back(
        {RouteStep::Way::Walk, at.X, at.Y, there.X, there.Y, leg.ItemPos, n->Kind, row, number});
    at = there;
    herePos = leg.ItemPos;
  }
  return out;
}
