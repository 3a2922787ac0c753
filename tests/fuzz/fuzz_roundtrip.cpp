// Fuzz target: the whole load sequence with the input as every data file, and a
// save-load-save round trip that must give the same bytes twice (whatever the first save had
// to fit stays put afterwards). Slow (a folder is listed per load): the reader targets go deep,
// this one checks that the pieces fit together.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include "FuzzCheck.h"
#include "world/World.h"

namespace {

// Reads come from memory (the input, or what an earlier save wrote); writes go to memory.
class MemoryWorld : public World {
 public:
  using World::World;
  QByteArray Input;
  QHash<QString, QByteArray> Stored;           // lower-case name -> bytes to read instead of Input
  mutable QHash<QString, QByteArray> Written;  // lower-case name -> bytes saved

 protected:
  bool ReadFileBytes(const QString& path, QByteArray& bytes, QString&) const override {
    const QString name = QFileInfo(path).fileName().toLower();
    bytes = Stored.contains(name) ? Stored.value(name) : Input;
    return true;
  }
  bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString&) const override {
    Written.insert(QFileInfo(path).fileName().toLower(), bytes);
    return true;
  }
};

const QString& Folder() {
  static QTemporaryDir dir;
  static bool made = false;
  if (!made) {
    for (const char* name : {"Places.dat", "Updates.dat", "User.dat", "Markers.dat", "x.map"}) {
      QFile f(QDir(dir.path()).filePath(name));
      f.open(QIODevice::WriteOnly);
    }
    made = true;
  }
  static const QString path = dir.path();
  return path;
}

void SaveAll(MemoryWorld& w) {
  w.SaveUser();
  w.SaveMarkers();
  if (DetailNode* d = w.DetailFiles.Get(0)) w.SaveDetail(d);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = InputBytes(data, size);
  MemoryWorld first(Folder());
  first.Input = bytes;
  first.LoadAll(true);
  for (int i = 0; i < first.Items.Count() + 2; ++i) first.ItemByRef(WorldRef(i), true);
  SaveAll(first);

  MemoryWorld second(Folder());
  second.Input = bytes;
  second.Stored = first.Written;
  second.LoadAll(true);
  SaveAll(second);

  MemoryWorld third(Folder());
  third.Input = bytes;
  third.Stored = second.Written;
  third.LoadAll(true);
  SaveAll(third);
  // The first save may fit what the format cannot carry; from then on nothing may change.
  for (auto it = second.Written.constBegin(); it != second.Written.constEnd(); ++it)
    FUZZ_CHECK(third.Written.value(it.key()) == it.value());
  return 0;
}
