/*
 * Turns a generated world into its data files: places become comma-separated export lines under a
 * header with their count, and nodes become the lines FormatRecord gives. Each text is built whole
 * in memory with CRLF line ends and then saved in one step. Writing stops at the first failure,
 * but files already committed stay. The checksum list reads the files back from the folder, so it
 * must be made last.
 */
#include "tools/WorldWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "world/Coords.h"
#include "world/Records.h"

namespace sampleworld {

namespace {

// The compass text with a blank before its letter ("12.3 N"), as some exports have it.
QString Spaced(const QString& text) { return text.left(text.size() - 1) + " " + text.right(1); }

}  // namespace

QString PlaceLine(const Place& p) {
  // Fields are joined without quoting, so a name split in two widens the line: Id 7 with the name
  // fields "Ash" and " Ford" begins "!7,Ash, Ford,".
  QString line =
      "!" + QString::number(p.Id) + "," + p.NameFields.join(',') + "," + p.KindField + ",";
  switch (p.Form) {
    case LocationForm::OneField:
      line += FormatLat(p.Y) + " " + FormatLong(p.X);
      break;
    case LocationForm::TwoFields:
      line += FormatLat(p.Y) + "," + FormatLong(p.X);
      break;
    case LocationForm::TwoFieldsSpaced:
      line += Spaced(FormatLat(p.Y)) + "," + Spaced(FormatLong(p.X));
      break;
  }
  line += "," + p.Date + "," + p.Extra.join(',') + "," + p.Notes;
  return line;
}

QByteArray PlacesHeader(size_t count) {
  return "Velmarch places database export: " + QByteArray::number(qsizetype(count)) +
         " records\r\n";
}

QByteArray PlacesText(const std::vector<Place>& places) {
  QByteArray out;
  out.reserve(static_cast<qsizetype>(places.size()) * 120);
  out += PlacesHeader(places.size());
  AppendPlaces(out, places);
  return out;
}

// Continuation lines follow their record without a "!" or an Id. A place with two of them takes
// three lines but counts once in the header.
void AppendPlaces(QByteArray& out, const std::vector<Place>& places) {
  for (const Place& p : places) {
    out += PlaceLine(p).toLatin1();
    out += "\r\n";
    for (const QString& more : p.Continuation) {
      out += more.toLatin1();
      out += "\r\n";
    }
  }
}

QByteArray RecordText(const std::vector<Node>& items) {
  QByteArray out;
  for (const Node& n : items) {
    out += FormatRecord(n).toLatin1();
    out += "\r\n";
  }
  return out;
}

bool WriteFileAtomically(const QString& folder, const QString& name, const QByteArray& data,
                         QString* error) {
  QSaveFile file(QDir(folder).filePath(name));
  // The order matters: commit() replaces the old file only after a full write. On an earlier
  // failure the QSaveFile is destroyed uncommitted, which leaves the old file untouched.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
    if (error) *error = name + ": " + file.errorString();
    return false;
  }
  return true;
}

bool WriteWorldFiles(const QString& folder, const GeneratedWorld& world, QString* error) {
  if (!WriteFileAtomically(folder, "Places.dat", PlacesText(world.Places), error)) return false;
  return WriteUpdatesAndPlans(folder, world, error);
}

bool WriteShippedList(const QString& folder, const GeneratedWorld& world, QString* error) {
  // The picture is not written here, so it must already be in the folder or the list fails.
  QStringList names{"velmarch.bmp", "Places.dat", "Updates.dat"};
  for (const TownPlan& plan : world.Plans) names << plan.FileName;
  QByteArray list;
  for (const QString& name : names) {
    QFile file(QDir(folder).filePath(name));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
      if (error) *error = name + ": " + file.errorString();
      return false;
    }
    // Hex digest, two blanks, name and a bare line feed: the form sha256sum can check.
    list += hash.result().toHex() + "  " + name.toUtf8() + "\n";
  }
  return WriteFileAtomically(folder, "sample-world.sha256", list, error);
}

bool WriteUpdatesAndPlans(const QString& folder, const GeneratedWorld& world, QString* error) {
  std::vector<Node> updates(world.Corrections);
  updates.insert(updates.end(), world.Additions.begin(), world.Additions.end());
  if (!WriteFileAtomically(folder, "Updates.dat", RecordText(updates), error)) return false;
  for (const TownPlan& plan : world.Plans)
    if (!WriteFileAtomically(folder, plan.FileName, RecordText(plan.Items), error)) return false;
  return true;
}

}  // namespace sampleworld
