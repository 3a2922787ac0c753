/*
 * Binds keys to fields in a list built by chained calls, then copies values between those fields
 * and a settings store in the order they were bound. The list holds plain pointers, so the fields
 * must outlive the record and must not move.
 */
#include "platform/SettingsRecord.h"

#include "platform/IniValues.h"

SettingsRecord& SettingsRecord::Flag(QLatin1String key, bool& field, bool fallback) {
  Entries.push_back({key, &field, fallback});
  return *this;
}

SettingsRecord& SettingsRecord::Number(QLatin1String key, int& field, int fallback) {
  Entries.push_back({key, &field, fallback});
  return *this;
}

SettingsRecord& SettingsRecord::Text(QLatin1String key, QString& field, const QString& fallback) {
  Entries.push_back({key, &field, fallback});
  return *this;
}

void SettingsRecord::Read(SettingsStore& ini) const {
  for (const Entry& e : Entries) {
    // get_if gives null for another type, so the last branch is left with QString*. Flag, Number
    // and Text pair Field and Fallback by type, so std::get does not throw.
    if (bool* const* flag = std::get_if<bool*>(&e.Field))
      **flag = ReadIniBool(ini, Section, e.Key, std::get<bool>(e.Fallback));
    else if (int* const* number = std::get_if<int*>(&e.Field))
      **number = ReadIniInt(ini, Section, e.Key, std::get<int>(e.Fallback));
    else
      *std::get<QString*>(e.Field) =
          ReadIniString(ini, Section, e.Key, std::get<QString>(e.Fallback));
  }
}

// Fallbacks play no part here: a field still at its fallback is written too.
void SettingsRecord::Write(SettingsStore& ini) const {
  for (const Entry& e : Entries) {
    if (bool* const* flag = std::get_if<bool*>(&e.Field))
      WriteIniBool(ini, Section, e.Key, **flag);
    else if (int* const* number = std::get_if<int*>(&e.Field))
      WriteIniInt(ini, Section, e.Key, **number);
    else
      WriteIniString(ini, Section, e.Key, *std::get<QString*>(e.Field));
  }
}
