/*
 * Derives file paths from the executable's location and keeps the help file's path as a property
 * of the application object, so SetHelpFile stores nothing until a QCoreApplication exists.
 */
#include "platform/AppFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

namespace {
constexpr char kHelpFileProperty[] = "HelpFile";
}

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString SettingsPathFor(const QString& programFile) {
  const QFileInfo info(programFile);
  const QString name = info.fileName();
  // Only the last extension goes: "/opt/app.v2.exe" gives "/opt/app.v2.ini".
  const int dot = name.lastIndexOf('.');
  // A leading dot names a hidden file, not an extension.
  const QString base = dot > 0 ? name.left(dot) : name;
  return info.path() + '/' + base + ".ini";
}

QString SettingsFilePath() { return SettingsPathFor(QCoreApplication::applicationFilePath()); }

QString SettingsFileIn(const QString& folder) {
  const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // The executable's path is empty while no application object exists, so a fixed name stands in.
  return SettingsPathFor(QDir(folder).filePath(exe.isEmpty() ? QStringLiteral("vorlith") : exe));
}

QString GuideContentsFile(const QString& exeDir) {
  const QDir dir(exeDir);
  const QString beside = dir.filePath(QStringLiteral("help/index.html"));
  if (QFileInfo(beside).isFile()) return beside;
  // Returned without checking that it exists; cleanPath folds the "..", so "/usr/bin" gives
  // "/usr/share/vorlith/help/index.html".
  return QDir::cleanPath(dir.filePath(QStringLiteral("../share/vorlith/help/index.html")));
}

void SetHelpFile(const QString& path) {
  if (QCoreApplication* app = QCoreApplication::instance())
    app->setProperty(kHelpFileProperty, path);
}

QString HelpFile() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app ? app->property(kHelpFileProperty).toString() : QString();
}
