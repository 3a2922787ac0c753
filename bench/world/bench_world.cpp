// Times the load sequence on a places database of 10,000 records and a User.dat of 1,000
// records (half of them changes of database items, half the user's own items).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "world/Coords.h"
#include "world/World.h"

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

QByteArray Coord(int i, bool lat) {
  int v = (i * 7919) % 20000 - 10000;
  return (lat ? FormatLat(v) : FormatLong(v)).toLatin1();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  QDir dir(tmp.path());
  static const char* kinds[] = {"Town", "Portal", "Lifestone", "Dungeon", "Shop", "Interest"};

  QByteArray places = "Id,Name,Kind,Location,Updated,a,b,c,Notes\r\n";
  for (int i = 1; i <= 10000; ++i) {
    places += "!" + QByteArray::number(i) + ",Place " + QByteArray::number(i) + "," + kinds[i % 6] +
              "," + Coord(i, true) + " " + Coord(i + 1, false) + ",3/14/0" +
              QByteArray::number(i % 10) + ",a,b,c,Notes of place <b>" + QByteArray::number(i) +
              "</b><br>leads to (12.3N, 45.6E) &gt; there\r\n";
    if (i % 5 == 0) places += "A continuation line of the notes.\r\n";
  }
  QByteArray user;
  for (int i = 0; i < 1000; ++i) {
    const int id = i % 2 == 0 ? (i * 17) % 10000 + 1 : 0;
    user += "!" + QByteArray::number(id) + ",User item " + QByteArray::number(i) + ",Shop," +
            Coord(i, true) + "," + Coord(i, false) + ",0S,0E,user notes\r\nsecond line\r\n";
  }
  WriteFile(dir.filePath("Places.dat"), places);
  WriteFile(dir.filePath("User.dat"), user);

  qint64 best = -1;
  int items = 0, changes = 0;
  for (int run = 0; run < 5; ++run) {
    World world(tmp.path());
    QElapsedTimer timer;
    timer.start();
    FileResult r = world.LoadAll(false);
    qint64 ns = timer.nsecsElapsed();
    if (!r.Ok) {
      std::fprintf(stderr, "load failed: %s\n", qPrintable(r.Error));
      return 1;
    }
    if (best < 0 || ns < best) best = ns;
    items = world.Items.Count();
    changes = world.Changes.Count();
  }
  std::printf(
      "LoadAll: %d items, %d changes, Places.dat %lld bytes, User.dat %lld bytes: "
      "best of 5 %.1f ms\n",
      items, changes, static_cast<long long>(places.size()), static_cast<long long>(user.size()),
      best / 1e6);

  World world(tmp.path());
  world.LoadAll(false);
  QElapsedTimer timer;
  timer.start();
  FileResult saved = world.SaveUser();
  std::printf("SaveUser of %d records: %.1f ms (%s)\n", world.Changes.Count(),
              timer.nsecsElapsed() / 1e6, saved.Ok ? "ok" : qPrintable(saved.Error));
  return 0;
}
