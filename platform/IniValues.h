#pragma once
// Reading and writing single values of the settings file the way the program stores them:
// integers as decimal text, flags as "1"/"0" (any non-zero integer reads as true), every
// write reaching the file at once.

#include <QSettings>
#include <QString>

int ReadIniInt(QSettings& ini, const QString& section, const QString& key, int fallback);
bool ReadIniBool(QSettings& ini, const QString& section, const QString& key, bool fallback);
QString ReadIniString(QSettings& ini, const QString& section, const QString& key,
                      const QString& fallback);
void WriteIniInt(QSettings& ini, const QString& section, const QString& key, int value);
void WriteIniBool(QSettings& ini, const QString& section, const QString& key, bool value);
void WriteIniString(QSettings& ini, const QString& section, const QString& key,
                    const QString& value);
