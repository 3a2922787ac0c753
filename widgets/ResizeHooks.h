#pragma once
// Reacting to a widget's size: a hook run after each resize, and controls laid out at fixed
// places that keep their right edge at a fixed distance from their parent's right edge.

#include <functional>

class QWidget;

// Runs onResize after every resize of widget (the hook lives as long as widget).
void OnResize(QWidget* widget, std::function<void()> onResize);
// Keeps control's right edge margin pixels inside its parent's right edge: the control keeps
// its left edge and grows or shrinks with the parent (never below zero width).
void StretchToRight(QWidget* control, int margin);
