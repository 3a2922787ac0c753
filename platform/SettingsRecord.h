#pragma once
// The values of one section of the settings file, each bound to the field that holds it while
// the program runs: one list says which key fills which field and what a missing or unreadable
// value reads as; the start reads them all, the close writes them all.

#include <QLatin1String>
#include <QString>
#include <variant>
#include <vector>

#include "platform/SettingsStore.h"

class SettingsRecord {
 public:
  explicit SettingsRecord(QLatin1String section) : Section(section) {}

  // field is read and written as "1"/"0", a decimal integer, or the text itself (see IniValues).
  SettingsRecord& Flag(QLatin1String key, bool& field, bool fallback);
  SettingsRecord& Number(QLatin1String key, int& field, int fallback);
  SettingsRecord& Text(QLatin1String key, QString& field, const QString& fallback);

  // Every field from the file (its fallback where the file has no readable value); every
  // field into the file.
  void Read(SettingsStore& ini) const;
  void Write(SettingsStore& ini) const;

 private:
  struct Entry {
    QLatin1String Key;
    std::variant<bool*, int*, QString*> Field;
    std::variant<bool, int, QString> Fallback;
  };
  QLatin1String Section;
  std::vector<Entry> Entries;
};
