#include "navigation/RouteListing.h"

namespace {

QString LocationText(CoordPair at) {
  QString text;
  AppendLat(text, at.Y);
  text.append(u',');
  AppendLong(text, at.X);
  return text;
}

QString TotalText(int total) { return FormatCoord(total) + QStringLiteral("km"); }

QString RouteTextFrom(const RoutePlan& plan, const pList<Node>& items, const QString& from,
                      const Node* start) {
  if (plan.Status != RouteStatus::Found && plan.Status != RouteStatus::SameItem) return {};
  const Node* end = plan.Legs.empty() ? start : items.Get(plan.Legs.back().ItemPos);
  if (!end) return {};
  QString text = QStringLiteral("Route from %1 to %2\n").arg(from, end->LabelText());
  int number = 0;
  for (const ItemRow& row : RouteRows(plan, items))
    text += QStringLiteral("%1. %2\n").arg(++number).arg(row.Text);
  text += QStringLiteral("Total: %1\n").arg(TotalText(plan.Total));
  return text;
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
  return {};
}

QString RouteText(const RoutePlan& plan, const pList<Node>& items, const Node* start) {
  return start ? RouteTextFrom(plan, items, start->LabelText(), start) : QString();
}

QString RouteText(const RoutePlan& plan, const pList<Node>& items, CoordPair from) {
  return RouteTextFrom(plan, items, LocationText(from), nullptr);
}
