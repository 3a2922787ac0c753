#pragma once
// The text of the settings file, read and written in memory: "[Section]" lines, each followed
// by "key=value" lines. Reading never fails and keeps to bounds (the first MaxSettingsBytes,
// lines of at most MaxSettingsLine bytes, at most MaxSettingsEntries keys), so that a damaged
// or hostile file costs little. Writing puts back only the program's own keys, each value in
// the very text it was read from while it is unchanged, so a file of the program's own keys
// comes back byte for byte.

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QLatin1String>
#include <QString>
#include <initializer_list>
#include <vector>

constexpr qsizetype MaxSettingsBytes = 1 << 20;
constexpr qsizetype MaxSettingsLine = 16 * 1024;
constexpr int MaxSettingsEntries = 1024;

// The program's own sections and their keys; letter case does not count (as in INI files of
// old, so a hand-written "grid=1" is the program's "Grid").
class SettingsSchema {
 public:
  SettingsSchema& Add(QLatin1String section, std::initializer_list<QLatin1String> keys);
  // The same for a list made at run time (a section of many numbered keys); the names must
  // live as long as the schema.
  SettingsSchema& Add(QLatin1String section, const std::vector<QLatin1String>& keys);
  bool HasSection(QStringView section) const;
  bool Has(QStringView section, QStringView key) const;

 private:
  struct Section {
    QLatin1String Name;
    std::vector<QLatin1String> Keys;
  };
  // A few sections of a few keys: compared in place, without a string made for each lookup.
  std::vector<Section> sections_;
};

// One key of the file.
struct SettingsEntry {
  QString Section;  // spelled as in the file, or as the program first wrote it
  QString Key;
  QString Value;     // what the program reads
  QByteArray Text;   // the value as the file holds it; written back while Value is unchanged
  bool Own = false;  // written back: listed in the schema, or read or written by this run
};

struct ParsedSettings {
  // The keys of the program's own sections, in file order (a key given twice: the last value,
  // at the place of the first).
  std::vector<SettingsEntry> Entries;
  // Lines whose content writing the file back would not carry over: text that is no setting,
  // comments, foreign sections and keys, the earlier value of a key given twice, lines longer
  // than MaxSettingsLine, keys beyond MaxSettingsEntries.
  int LostLines = 0;
  bool Truncated = false;  // the text is longer than MaxSettingsBytes; the rest is not read
};

ParsedSettings ParseSettingsText(QByteArrayView text, const SettingsSchema& own);

// The own entries as the file's text: a "[Section]" line for each section in the order of its
// first entry, then its keys in order; a blank line between sections and LF line ends (the
// shape the settings file has always had).
QByteArray RenderSettingsText(const std::vector<SettingsEntry>& entries);

// A value as it is written after "=": as it stands when it reads back the same, otherwise in
// double quotes with the escapes \\, \", \t, \n, \r and \xHH.
QByteArray EncodeSettingsValue(const QString& value);
// The value of the text after "=" (blanks at both ends already removed): a text in double
// quotes whose escapes are all of the above loses the quotes and the escapes; any other text
// is the value as it stands.
QString DecodeSettingsValue(QByteArrayView text);

// Index of section/key in entries (letter case ignored), or -1.
int FindSettingsEntry(const std::vector<SettingsEntry>& entries, QStringView section,
                      QStringView key);
