#pragma once
// Window placement kept in a section of the settings file: a window reopens where it was
// closed, keeping the size it is created with, or centred when none is stored. The corner
// stored is that of the window's client area (inside the frame the window manager draws) in
// every case: that corner is known and can be set whether or not the window manager has framed
// the window yet, while the frame's corner is known only afterwards, so a window placed by it
// at its first showing would open off by the frame's height.

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "platform/SettingsStore.h"

// Places window by the section's "Top" and "Left", or centres it (its frame, when the frame is
// known) on the screen's available area when "Top" is missing or -1. A position beyond the
// screen's right or bottom edge (less 8 pixels) is moved to that axis's edge at 0. Either way
// the window, frame included, then lies within the available area (KeepWithinScreen).
void RestorePlacement(QWidget& window, SettingsStore& settings, const QString& section);

// Keeps window, frame included, within its screen's available area (without panels and docks)
// whenever it is shown, at any scale factor: a window larger than the area is made smaller, one
// that reaches past an edge is moved in. The frame the window manager draws is known only once
// it has framed the window, after the window was shown; until then the window is checked again
// at each move and resize, once more with the frame. A maximised or full-screen window is the
// window manager's.
void KeepWithinScreen(QWidget& window);
// The client area a window takes when its client area wishes for client and its frame takes
// frame around it: its size cut to the room (SizeWithinScreen), then moved the least that puts
// the frame within available. An empty area (no screen known) leaves client as it is.
QRect PlacedWithin(const QRect& client, const QMargins& frame, const QRect& available);

// Writes "IsMaxed"; when the window is not maximised also "Top" and "Left" (the client area's
// corner), "Width" and "Height" (the outer size, frame included); and "Scale2" = 0. Each value
// reaches the file at once.
void SavePlacement(const QWidget& window, SettingsStore& settings, const QString& section);

// The client size a window may take on a screen whose available area (without panels and
// docks) is available, when it wishes for wished and its frame takes frame around it: wished,
// cut on each axis so that the window, frame included, fits into the area. A wide or tall
// map picture would otherwise open a window whose menus and edges lie off the screen. An empty
// area (no screen known) leaves wished as it is; the size never goes below 1 x 1.
QSize SizeWithinScreen(const QSize& wished, const QRect& available,
                       const QMargins& frame = QMargins());

// The title as the window system shows it: Qt adds " — " and the application's display name to
// a title that does not already end with it.
QString ShownWindowTitle(const QString& title);
// The width a window needs for its title bar to show title whole: the text in the bold face of
// font that title bars are commonly drawn in, and room for the window's icon and its buttons.
int TitleBarWidth(const QString& title, const QFont& font);
