#pragma once
// Reading and writing single values of the settings file the way the program stores them:
// integers as decimal text, flags as "1"/"0" (any non-zero integer reads as true, however
// long), every write reaching the file at once. A number that is no integer of 32 bits, and a
// flag that is no integer, read as missing.

#include <QString>
#include <optional>

#include "platform/SettingsStore.h"
#include "world/FlagText.h"

int ReadIniInt(SettingsStore& ini, const QString& section, const QString& key, int fallback);
bool ReadIniBool(SettingsStore& ini, const QString& section, const QString& key, bool fallback);
QString ReadIniString(SettingsStore& ini, const QString& section, const QString& key,
                      const QString& fallback);
void WriteIniInt(SettingsStore& ini, const QString& section, const QString& key, int value);
void WriteIniBool(SettingsStore& ini, const QString& section, const QString& key, bool value);
void WriteIniString(SettingsStore& ini, const QString& section, const QString& key,
                    const QString& value);
