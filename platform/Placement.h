#pragma once
// Window placement kept in a section of the settings file: a window reopens where it was
// closed (its top-left corner), keeping the size it is created with, or centred when none is
// stored. Positions are those of the window's outer frame on the screen.

#include <QString>
#include <QWidget>

#include "platform/SettingsStore.h"

// Places window by the section's "Top" and "Left", or centres it on the screen when "Top" is
// missing or -1. A position beyond the screen's right or bottom edge (less 8 pixels) is moved
// to that axis's edge at 0.
void RestorePlacement(QWidget& window, SettingsStore& settings, const QString& section);

// Writes "IsMaxed"; when the window is not maximised also "Top", "Left", "Width" and "Height";
// and "Scale2" = 0. Each value reaches the file at once.
void SavePlacement(const QWidget& window, SettingsStore& settings, const QString& section);
