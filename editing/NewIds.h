// The Ids of new items: the one place where they are handed out, so that every new world
// item, marker and plan item is numbered by the same rule.
#pragma once

#include <optional>

class World;
class DetailNode;

// LastId + 1 for a new world item or marker (LastId takes it); nothing when LastId has reached
// the largest Id there is.
std::optional<int> NextWorldId(World& w);
// The Id for a new item of plan: one above LastDetailId, and above every Id the plan holds, so
// that an item deleted and a plan opened again never lead to two items with one Id
// (LastDetailId takes it). Nothing on overflow.
std::optional<int> NextDetailId(World& w, const DetailNode& plan);
