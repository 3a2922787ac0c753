#pragma once
// The window's commands (its menu entries' and its own short cuts) work wherever the keyboard
// is in the window, except where a text box has its own use for the key right now. A text box
// claims the keys of its editing commands before any window command sees them; this gives
// them back to the window's commands unless the box holds typing of its own:
//   undo keys (Ctrl+Z)                 while the box has typing to undo,
//   redo keys (Ctrl+Y, Ctrl+Shift+Z)   while it has typing to redo,
//   select all (Ctrl+A)                always: a player presses it in a text box to select
//                                      the box's text, as in every program. Only in a
//                                      location box (MarkLocationBox) whose text the program
//                                      has taken (Return, see TakeTyping) and that the player
//                                      has not typed into since, it is the window's command
//                                      (New Marker at the location just taken).
// Any other widget (a list, a button, the map) leaves the window's command keys to the window.

class QWidget;

// From now on, for the widgets of window.
void RouteCommandKeys(QWidget* window);
// box (a one-line box, or a drop-down's) takes locations: see select all above.
void MarkLocationBox(QWidget* box);
// The program has taken what the player typed into box (Return, leaving it, or its text stored
// or set anew). In a location box select all goes back to the window's command until the
// player types again, clicks into the box or the keyboard comes back into it.
void TakeTyping(QWidget* box);
