#include "navigation/RouteListing.h"

QString LegText(const Node& item, int length) {
  QString text = item.LabelText();
  text.append(u' ').append(FormatCoord(length)).append(QLatin1StringView("km"));
  return text;
}

ItemRows RouteRows(const RoutePlan& plan, const pList<Node>& items) {
  ItemRows rows;
  rows.reserve(plan.Legs.size());
  for (const RouteLeg& leg : plan.Legs) {
    const Node* n = items.Get(leg.ItemPos);
    if (n) rows.push_back({LegText(*n, leg.Length), WorldRef(leg.ItemPos)});
  }
  return rows;
}

ItemRow CursorStartRow(CoordPair at) {
  QString text = QStringLiteral("Start at cursor (");
  AppendLat(text, at.Y);
  text.append(u',');
  AppendLong(text, at.X);
  text.append(u')');
  return {text, -1};
}

RouteTotal RouteTotalText(const RoutePlan& plan) {
  switch (plan.Status) {
    case RouteStatus::Found:
    case RouteStatus::SameItem:
      return {FormatCoord(plan.Total) + QStringLiteral("km"), QString()};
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
  }
  return {};
}
