#include "world/World.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "world/Coords.h"
#include "world/FileNames.h"
#include "world/Places.h"
#include "world/Records.h"

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPlaces = QStringLiteral("Places.dat");
const QString kUpdates = QStringLiteral("Updates.dat");
const QString kUser = QStringLiteral("User.dat");
const QString kMarkers = QStringLiteral("Markers.dat");

// The part of a change record that always applies: location, destination, kind, and the name
// when the record has one.
void TakePlace(Node& to, const Node& record) {
  if (!record.Name.isEmpty()) to.Name = record.Name;
  to.SrcX = record.SrcX;
  to.SrcY = record.SrcY;
  to.DestX = record.DestX;
  to.DestY = record.DestY;
  to.Kind = record.Kind;
}

}  // namespace

void FileResult::Fail(const QString& message) {
  Ok = false;
  if (!Error.isEmpty()) Error += u'\n';
  Error += message;
}

World::World(const QString& programDir) : Dir(programDir) {}

World::~World() = default;

void World::Progress(int percent) {
  if (Observer) Observer->ShowProgress(percent);
}

void World::LoadStep(const QString& text) {
  if (Observer) Observer->ShowLoadStep(text);
}

bool World::ReadFileBytes(const QString& path, QByteArray& bytes, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  return true;
}

bool World::WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    error = file.errorString();
    return false;
  }
  return true;
}

FileResult World::LoadAll(bool withDetails) {
  FileResult result;
  Items.Clear();
  Changes.Clear();
  for (const QString& name : {kUpdates, kUser, kMarkers}) Unreadable.remove(name.toLower());

  // A world file that cannot be read ends the world part: User.dat read without the database
  // would turn its change records into additions. What was not read stays protected.
  const QStringList worldFiles = {kPlaces, kUpdates, kUser, kMarkers};
  int step = 0;
  for (; step < worldFiles.size(); ++step) {
    const QString& name = worldFiles[step];
    LoadStep(name);
    FileResult r;
    if (step == 0) {
      r = LoadPlaces();
    } else {
      if (name == kMarkers) FirstMarkerId = LastId + 1;
      r = LoadRecordFile(name, nullptr, nullptr, name == kMarkers);
      if (name == kUpdates && r.Ok) ResetChanges();
    }
    if (!r.Ok) {
      result.Fail(r.Error);
      break;
    }
  }
  if (step < worldFiles.indexOf(kMarkers)) FirstMarkerId = LastId + 1;
  for (int later = step + 1; later < worldFiles.size(); ++later)
    if (worldFiles[later] != kUpdates) Unreadable.insert(worldFiles[later].toLower());
  if (step + 1 < worldFiles.size()) {
    result.Fail(QStringLiteral("The files after %1 were not loaded; they will not be overwritten.")
                    .arg(worldFiles[step]));
  }

  if (withDetails) {
    for (const QString& name : ListFiles(Dir, QStringLiteral(".map"))) {
      LoadStep(name);
      DetailNode* detail = AddDetailFile(name);
      FileResult r = LoadRecordFile(name, &detail->Items, detail);
      if (!r.Ok) result.Fail(r.Error);
    }
  }
  if (Observer) Observer->FinishLoad();
  return result;
}

bool World::ReadDataFile(const QString& name, DataLines& data, FileResult& result) {
  const QString key = QFileInfo(name).fileName().toLower();
  const QString path = FindFile(Dir, name);
  if (path.isEmpty()) {
    Unreadable.remove(key);
    return false;
  }
  QByteArray bytes;
  QString error;
  if (!ReadFileBytes(path, bytes, error)) {
    Unreadable.insert(key);
    result.Fail(QStringLiteral("%1 could not be read: %2").arg(QFileInfo(path).fileName(), error));
    return false;
  }
  Unreadable.remove(key);
  SplitLines(bytes, data.Lines, &data.Ends);
  data.Size = bytes.size();
  return true;
}

void World::ProgressAt(const DataLines& data, qsizetype line) {
  if (data.Size != 0)
    Progress(static_cast<int>(data.Ends[static_cast<size_t>(line)] * 100 / data.Size));
}

FileResult World::LoadPlaces() {
  FileResult result;
  DataLines data;
  if (ReadDataFile(kPlaces, data, result)) {
    Node* current = nullptr;
    // The clock is read once per file: reading it per record costs a time zone lookup each.
    LoadClock = QDateTime::currentDateTime();
    for (qsizetype i = 1; i < data.Lines.size(); ++i) {  // line 1 is the header
      QString line = data.Lines[i];
      if ((line.isEmpty() || !line.startsWith(u'!')) && current) {
        StripHtml(line);
        current->Desc += kCrLf + line;
      } else if (!line.isEmpty()) {
        current = ParsePlace(line);
      }
      if (i % 100 == 0) ProgressAt(data, i);  // i lines counted after the header
    }
    LoadClock = QDateTime();
    LoadDates.clear();
  }
  // New items count on from 5000; a database that already uses higher numbers pushes the start
  // above them, so no new item ever shares an Id with a database item.
  LastId = 5000;
  for (const Node* n : Items)
    if (n->Id > LastId) LastId = n->Id;
  Progress(100);
  return result;
}

Node* World::ParsePlace(const QString& input) {
  QString line = input;
  auto node = std::make_unique<Node>();
  QString field = SplitField(line);
  if (field.startsWith(u'!')) field.remove(0, 1);
  node->Id = ParseInt(field);
  node->Name = SplitField(line);
  QString kind;
  for (;;) {
    if (line.isEmpty()) break;
    field = SplitField(line);
    if (field.isEmpty()) continue;
    if (field.startsWith(u' ')) {
      node->Name += field;
      continue;
    }
    kind = field;
    break;
  }
  node->Kind = MatchKind(kind);
  QString location = TrimBlanks(SplitField(line));
  QString lat, lon;
  qsizetype p = location.indexOf(u' ');
  if (p >= 0 && p + 1 < location.size() && location[p + 1] >= u'0' && location[p + 1] <= u'9') {
    lat = location.left(p);
    lon = location.mid(p + 1);
  } else {
    lat = location;
    lon = TrimBlanks(SplitField(line));
  }
  lat.remove(u' ');
  lon.remove(u' ');
  node->SrcY = ParseCoord(lat);
  node->SrcX = ParseCoord(lon);
  field = SplitField(line);
  if (!field.isEmpty() && field.contains(u'/')) {
    if (!LoadClock.isValid()) {
      node->Updated = ParseDate(field);
    } else {
      // Dates repeat a lot, and each local date-time costs a time zone lookup.
      auto it = LoadDates.constFind(field);
      if (it == LoadDates.constEnd()) it = LoadDates.insert(field, ParseDate(field, LoadClock));
      node->Updated = *it;
    }
  }
  for (int i = 0; i < 3; ++i) SplitField(line);
  StripHtml(line);
  node->Desc = line;
  const QString lowerName = node->Name.toLower();
  if (lowerName.contains(QStringLiteral("festival stone"))) node->Kind = KindFestival;
  if (lowerName.contains(QStringLiteral("outpost")) && node->Kind == KindTown)
    node->Kind = KindOutpost;
  if (node->Kind == KindPortal) {
    CoordPair d = FindDestination(node->Desc);
    node->DestX = d.X;
    node->DestY = d.Y;
  }
  Node* added = node.get();
  Items.Add(std::move(node));
  return added;
}

FileResult World::LoadRecordFile(const QString& name, pList<Node>* list, DetailNode* detail,
                                 bool markerMode) {
  FileResult result;
  DataLines data;
  if (ReadDataFile(name, data, result)) {
    QString pending;
    for (qsizetype i = 0; i < data.Lines.size(); ++i) {
      const QString& line = data.Lines[i];
      if (line.startsWith(u'!')) {
        if (!pending.isEmpty()) ParseRecord(pending, list, detail, markerMode);
        pending = line;
      } else {
        pending += kCrLf + line;
      }
      if ((i + 1) % 20 == 0) ProgressAt(data, i);
    }
    if (!pending.isEmpty()) ParseRecord(pending, list, detail, markerMode);
  }
  Progress(100);
  return result;
}

void World::ParseRecord(const QString& text, pList<Node>* list, DetailNode* detail,
                        bool markerMode) {
  bool ownItem = false;
  std::unique_ptr<Node> node = ReadRecordFields(text, &ownItem);
  if (!node) return;
  if (list) {
    node->UserMade = 1;
    node->Id = ++LastDetailId;
    GrowBounds(detail, node.get());
    list->Add(std::move(node));
    return;
  }
  if (markerMode) {
    node->Id = ++LastId;
    Items.Add(std::move(node));
    return;
  }
  // A record is a change of a database item only when it can name one: records marked as the
  // user's own item never merge, and no record merges into an item the user files made, so a
  // shifted numbering cannot fold one user item into another.
  Node* existing = nullptr;
  if (!ownItem) {
    for (Node* n : Items)
      if (n->Id == node->Id) {
        if (n->UserMade == 0) existing = n;
        break;
      }
  }
  if (existing) {
    MergeRecord(existing, std::move(node));
    return;
  }
  node->UserMade = 1;
  node->Id = ++LastId;
  auto copy = std::make_unique<Node>();
  copy->Assign(*node);
  Items.Add(std::move(node));
  Changes.Add(std::move(copy));
}

void World::MergeRecord(Node* item, std::unique_ptr<Node> record) {
  if (!item || !record) return;
  record->Id = item->Id;
  if (record->Desc == QLatin1String("delete")) {
    delete Items.Remove(item);
    Changes.Add(std::move(record));
    return;
  }
  // The item takes the record's notes even when empty; the copy in Changes keeps its own notes
  // unless the record brings some. An empty name never replaces one.
  TakePlace(*item, *record);
  item->Desc = record->Desc;
  Node* copy = FindById(&Changes, record.get());
  if (copy) {
    TakePlace(*copy, *record);
    if (!record->Desc.isEmpty()) copy->Desc = record->Desc;
  } else {
    Changes.Add(std::move(record));
  }
}

Node* World::FindById(const pList<Node>* list, const Node* item) {
  if (!list || !item) return nullptr;
  for (Node* n : *list)
    if (n->Id == item->Id) return n;
  return nullptr;
}

void World::GrowBounds(DetailNode* detail, const Node* item) {
  if (!detail || !item) return;
  if (item->SrcX < detail->MinX) detail->MinX = item->SrcX;
  if (item->SrcX > detail->MaxX) detail->MaxX = item->SrcX;
  if (item->SrcY < detail->MinY) detail->MinY = item->SrcY;
  if (item->SrcY > detail->MaxY) detail->MaxY = item->SrcY;
}

void World::ResetChanges() {
  Changes.Clear();
  for (Node* n : Items) n->UserMade = 0;
}

FileResult World::WriteRecords(const QString& name, const pList<Node>& list, KindSet kinds,
                               const QSet<int>* ownIds) {
  FileResult result;
  const QString fileName = QFileInfo(name).fileName();
  if (fileName.isEmpty()) {
    result.Fail(QStringLiteral("No file name given."));
    return result;
  }
  if (Unreadable.contains(fileName.toLower())) {
    result.Fail(QStringLiteral("%1 was not saved: it could not be read when the data was loaded, "
                               "and saving now would replace what it holds.")
                    .arg(fileName));
    return result;
  }
  QByteArray bytes;
  for (const Node* n : list) {
    if (kinds != 0 && (n->Kind >= 32 || !(kinds & (1u << n->Kind)))) continue;
    const bool own = ownIds && ownIds->contains(n->Id);
    bytes += FormatRecord(*n, own, &result.Warnings).toLatin1();
    bytes += "\r\n";
  }
  const QString path = SavePath(Dir, fileName);
  QString error;
  if (!WriteFileBytes(path, bytes, error))
    result.Fail(QStringLiteral("%1 could not be saved: %2").arg(QFileInfo(path).fileName(), error));
  return result;
}

FileResult World::SaveRecordFile(const QString& name, const pList<Node>& list, KindSet kinds) {
  return WriteRecords(name, list, kinds, nullptr);
}

FileResult World::SaveUser() {
  QSet<int> own;
  for (const Node* n : Items)
    if (n->UserMade) own.insert(n->Id);
  return WriteRecords(kUser, Changes, 0, &own);
}

FileResult World::SaveMarkers() {
  // A list that borrows the markers: it is emptied again before it would free them.
  pList<Node> markers;
  for (Node* n : Items)
    if (InMarkersFile(*n)) markers.Add(n);
  FileResult result = SaveRecordFile(kMarkers, markers, 0);
  markers.DropAll();
  return result;
}

bool World::InMarkersFile(const Node& item) const {
  return item.Kind == KindMarker && item.UserMade == 0 && item.Id >= FirstMarkerId;
}

FileResult World::SaveDetail(DetailNode* detail) {
  FileResult result;
  if (!detail) return result;
  if (detail->FileName.isEmpty()) {
    QString answer;
    if (Prompt)
      answer =
          Prompt(QStringLiteral("Save Details"), QStringLiteral("Name of detail file:"), QString());
    answer = QFileInfo(answer).fileName();  // a plan is always saved in the program folder
    if (!answer.isEmpty() && !answer.toLower().contains(QStringLiteral(".map")))
      answer += QStringLiteral(".map");
    if (answer.isEmpty()) return result;
    // A new plan must not take over the file of another plan.
    bool taken = !FindFile(Dir, answer).isEmpty();
    for (const DetailNode* d : DetailFiles)
      if (d != detail && d->FileName.compare(answer, Qt::CaseInsensitive) == 0) taken = true;
    if (taken) {
      result.Fail(QStringLiteral("A detail file named %1 already exists; the plan was not saved. "
                                 "Choose another name.")
                      .arg(answer));
      return result;
    }
    detail->FileName = answer;
  }
  return SaveRecordFile(detail->FileName, detail->Items, 0);
}

DetailNode* World::AddDetailFile(const QString& fileName) {
  auto detail = std::make_unique<DetailNode>();
  detail->FileName = fileName;
  detail->BaseId = NextDetailBase;
  LastDetailId = NextDetailBase;
  NextDetailBase += ItemRefBase;
  DetailNode* added = detail.get();
  DetailFiles.Add(std::move(detail));
  return added;
}

Node* World::ItemByRef(ItemRef ref, bool anyDetail) const {
  if (ref < 0) return nullptr;
  if (ref < ItemRefBase) return Items.Get(ref);
  if (ref >= ItemRefHigh) {
    const int slot = (ref - ItemRefHigh) / ItemRefSlotSize;
    const int pos = (ref - ItemRefHigh) % ItemRefSlotSize;
    if (slot == 0) return Items.Get(pos);
    if (!anyDetail) return nullptr;
    const DetailNode* d = DetailFiles.Get(slot - 1);
    return d ? d->Items.Get(pos) : nullptr;
  }
  if (!anyDetail) return nullptr;
  const DetailNode* d = DetailFiles.Get((ref - ItemRefBase) / ItemRefBase);
  if (!d) return nullptr;
  const int pos = ref - d->BaseId;
  if (pos < 0 || pos >= ItemRefBase) return nullptr;
  return d->Items.Get(pos);
}

ItemRef World::RefOf(const Node* item) const {
  if (!item) return -1;
  int pos = Items.IndexOf(item);
  if (pos >= 0) return WorldRef(pos);
  for (const DetailNode* d : DetailFiles) {
    pos = d->Items.IndexOf(item);
    if (pos >= 0) return DetailRef(d->BaseId, pos);
  }
  return -1;
}

bool World::IsProtected(const QString& name) const {
  return Unreadable.contains(QFileInfo(name).fileName().toLower());
}
