#include "platform/IniValues.h"

namespace {
QString FullKey(const QString& section, const QString& key) { return section + '/' + key; }
}  // namespace

int ReadIniInt(QSettings& ini, const QString& section, const QString& key, int fallback) {
  const QVariant v = ini.value(FullKey(section, key));
  if (!v.isValid()) return fallback;
  bool ok = false;
  const int value = v.toString().trimmed().toInt(&ok);
  // Text that is no integer counts as missing, so a damaged entry falls back to the default.
  return ok ? value : fallback;
}

bool ReadIniBool(QSettings& ini, const QString& section, const QString& key, bool fallback) {
  return ReadIniInt(ini, section, key, fallback ? 1 : 0) != 0;
}

QString ReadIniString(QSettings& ini, const QString& section, const QString& key,
                      const QString& fallback) {
  const QVariant v = ini.value(FullKey(section, key));
  if (!v.isValid()) return fallback;
  // QSettings splits an unquoted value at its commas into a list, which would read as an
  // empty text: an address with commas in its query must come back whole.
  if (v.typeId() == QMetaType::QStringList) return v.toStringList().join(QLatin1Char(','));
  return v.toString();
}

void WriteIniInt(QSettings& ini, const QString& section, const QString& key, int value) {
  ini.setValue(FullKey(section, key), QString::number(value));
  ini.sync();
}

void WriteIniBool(QSettings& ini, const QString& section, const QString& key, bool value) {
  WriteIniInt(ini, section, key, value ? 1 : 0);
}

void WriteIniString(QSettings& ini, const QString& section, const QString& key,
                    const QString& value) {
  ini.setValue(FullKey(section, key), value);
  ini.sync();
}
