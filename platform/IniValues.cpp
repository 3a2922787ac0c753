/*
 * Converts settings text to integers, flags and strings and back. Flags go through the integer
 * functions, so both share one parsing rule.
 */
#include "platform/IniValues.h"

int ReadIniInt(SettingsStore& ini, const QString& section, const QString& key, int fallback) {
  const std::optional<QString> v = ini.Value(section, key);
  if (!v) return fallback;
  bool ok = false;
  // " 12 " reads as 12; "12px" or a number too large for int clears ok.
  const int value = v->trimmed().toInt(&ok);
  // Text that is no integer counts as missing, so a damaged entry falls back to the default.
  return ok ? value : fallback;
}

bool ReadIniBool(SettingsStore& ini, const QString& section, const QString& key, bool fallback) {
  // The fallback travels as 1 or 0: "yes" gives the fallback, -1 gives true.
  return ReadIniInt(ini, section, key, fallback ? 1 : 0) != 0;
}

QString ReadIniString(SettingsStore& ini, const QString& section, const QString& key,
                      const QString& fallback) {
  return ini.Value(section, key).value_or(fallback);
}

void WriteIniInt(SettingsStore& ini, const QString& section, const QString& key, int value) {
  ini.SetValue(section, key, QString::number(value));
}

void WriteIniBool(SettingsStore& ini, const QString& section, const QString& key, bool value) {
  WriteIniInt(ini, section, key, value ? 1 : 0);
}

void WriteIniString(SettingsStore& ini, const QString& section, const QString& key,
                    const QString& value) {
  ini.SetValue(section, key, value);
}
