#pragma once
// The window's commands (its menu entries' and its own short cuts) work wherever the keyboard
// is in the window, except where a text box has its own use for the key right now. A text box
// claims the keys of its editing commands before any window command sees them; this gives
// them back to the window's commands unless the box holds typing of its own:
//   undo keys (Ctrl+Z)                 while the box has typing to undo,
//   redo keys (Ctrl+Y, Ctrl+Shift+Z)   while it has typing to redo,
//   select all (Ctrl+A)                while the player is editing its text: typing the
//                                      program has not taken yet (see TakeTyping).
// Any other widget (a list, a button) leaves the window's command keys to the window.

class QWidget;

// From now on, for the widgets of window.
void RouteCommandKeys(QWidget* window);
// The program has taken what the player typed into box (Return, leaving it, or its text stored
// or set anew): select all goes back to the window's command until the player types again.
// Typing also counts only from the keyboard's arrival in the box.
void TakeTyping(QWidget* box);
