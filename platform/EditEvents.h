#pragma once
// The two events of a one-line edit box that the program's handlers take: leaving the box
// ("Exit") and the Enter key ("KeyPress" with character 13), which is swallowed so that the
// box neither beeps nor passes it on.

#include <functional>

class QWidget;

// Runs onExit when control loses the focus to another control of the same window. A menu,
// a popup or another window taking the focus is no exit: the user comes back to the box.
// The hook lives as long as control (and stops with closing, see StopEditEvents).
void OnExit(QWidget* control, std::function<void()> onExit);
// Runs onEnter for Return or Enter in control; the key goes no further.
void OnEnter(QWidget* control, std::function<void()> onEnter);
// From now on the hooks of control's window do nothing: while a window is destroyed its
// focused box still loses the focus, and the handlers must not run on half-gone controls.
void StopEditEvents(QWidget* window);
