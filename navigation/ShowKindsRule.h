#pragma once
// What an entry of the Show menu does to the set of kinds shown on the "Full" tab.

#include <cstdint>

constexpr int ShowAllTag = -1;
constexpr int ShowNoneTag = -2;

// tag -1 adds the world kinds 0..8, -2 removes them (other members stay); a kind tag
// toggles that kind, after emptying the set unless Shift is held.
uint32_t ApplyShowEntry(uint32_t kinds, int tag, bool shift);
