#pragma once
// Keeping a list's selected row at the same distance from its top visible row across a
// rebuild.

struct ListPosition {
  int SelectedRow = -1;  // -1: no row selected
  int TopRow = 0;
};

// selectedRow: the row of the remembered item in the new list (-1 if gone); distance: the
// remembered selected row minus top row (negative when nothing was selected).
ListPosition KeepListPosition(int selectedRow, int distance);
