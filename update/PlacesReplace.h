#pragma once
// Putting a received places database in the place of the old one without ever leaving the
// program folder without a database: the old file is copied to "Places.bak" first, then the
// received file is renamed over "Places.dat" in one step.

#include <QString>

struct ReplaceResult {
  bool Ok = false;
  QString Error;            // why nothing was replaced
  bool BackupKept = false;  // there was a database before, now kept as BackupPath
  QString PlacesPath;       // the database, under the spelling it had
  QString BackupPath;
};

// received must lie in folder (a rename across file systems is not one step). On failure the
// database is as it was; received is left for the caller to remove.
ReplaceResult ReplacePlaces(const QString& folder, const QString& received);
