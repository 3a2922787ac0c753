#include "world/World.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "world/AtomicFile.h"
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

bool World::ReadFileBytes(const QString& path, QByteArray& bytes, QString& error) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = file.errorString();
    return false;
  }
  // Read whole, a file of many gigabytes would exhaust the memory and end the program.
  if (file.size() > MaxDataFileBytes) {
    error = QStringLiteral("it holds %1 MB, more than the %2 MB a data file may hold")
                .arg(file.size() >> 20)
                .arg(MaxDataFileBytes >> 20);
    return false;
  }
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    error = file.errorString();
    return false;
  }
  return true;
}

bool World::WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error) const {
  return WriteFileAtomically(path, bytes, error);
}

bool World::RemoveFile(const QString& path, QString& error) const {
  QFile file(path);
  if (file.remove()) return true;
  error = file.errorString();
  return false;
}

bool World::ReadWholeFile(const QString& name, std::optional<QByteArray>& bytes,
                          QString& error) const {
  bytes.reset();
  const QString path = FindFile(Dir, name);
  if (path.isEmpty()) return true;
  QByteArray read;
  if (!ReadFileBytes(path, read, error)) return false;
  bytes = std::move(read);
  return true;
}

QString World::WriteWholeFile(const QString& name, const std::optional<QByteArray>& bytes) const {
  QString error;
  if (!bytes) {
    const QString path = FindFile(Dir, name);
    if (path.isEmpty() || RemoveFile(path, error)) return {};
    return QStringLiteral("%1 could not be removed: %2").arg(name, error);
  }
  if (WriteFileBytes(SavePath(Dir, name), *bytes, error)) return {};
  return QStringLiteral("%1 could not be written back: %2").arg(name, error);
}

// Items and Changes by Id, so that record files of any length are filed in linear time, and
// made once per load: LoadAll starts it with the places as they are read and keeps it up to
// its last world record file, so a file of 30 records costs 30 look-ups, not a pass over a
// million items.
//
// Items: every item with its Id, in the order of the Ids, those of one Id in list order (the
// first is what FindById finds; the delete rule may take it out, leaving a null). A places
// file lists its records by Id, so the list is mostly sorted as it comes and the sort is
// skipped. New items take an Id above every other (NextId), so they go on the end (one that
// does not, in lists changed outside a load, goes behind the others of its Id, as in the
// list). Changes only grows while files are read (ResetChanges empties both), so its first
// record per Id is enough.
struct World::IdIndex {
  using Entry = std::pair<int, Node*>;
  std::vector<Entry> Items;
  QHash<int, Node*> Changes;
  // Items the delete rule took out: gone from the index at once, from Items in one sweep at
  // the end of the file (taking each out of the list on its own is quadratic).
  QSet<const Node*> Deleted;
  bool Sorted = true;

  IdIndex() = default;
  IdIndex(pList<Node>& items, pList<Node>& changes) {
    Items.reserve(static_cast<size_t>(items.Count()));
    for (Node* n : items) Append(n);
    Seal();
    for (Node* n : changes) AddChange(n);
  }
  // The items of a list in list order (then Seal).
  void Append(Node* n) {
    if (!Items.empty() && n->Id < Items.back().first) Sorted = false;
    Items.emplace_back(n->Id, n);
  }
  void Seal() {
    if (!Sorted)
      std::stable_sort(Items.begin(), Items.end(),
                       [](const Entry& a, const Entry& b) { return a.first < b.first; });
    Sorted = true;
  }
  std::vector<Entry>::const_iterator FirstEntry(int id) const {
    return std::lower_bound(Items.begin(), Items.end(), id,
                            [](const Entry& e, int v) { return e.first < v; });
  }
  void AddItem(Node* n) {
    const auto behind = std::upper_bound(Items.begin(), Items.end(), n->Id,
                                         [](int v, const Entry& e) { return v < e.first; });
    Items.emplace(behind, n->Id, n);
  }
  void AddChange(Node* n) {
    if (!Changes.contains(n->Id)) Changes.insert(n->Id, n);
  }
  void RemoveItem(Node* n) {
    for (auto it = FirstEntry(n->Id); it != Items.end() && it->first == n->Id; ++it)
      if (it->second == n) {
        Items[static_cast<size_t>(it - Items.cbegin())].second = nullptr;
        return;
      }
  }
  Node* FirstItem(int id) const {
    for (auto it = FirstEntry(id); it != Items.end() && it->first == id; ++it)
      if (it->second) return it->second;
    return nullptr;
  }
  Node* FirstChange(int id) const { return Changes.value(id, nullptr); }
};

std::optional<int> World::NextId(IdCounter counter) {
  int& last = counter == IdCounter::World ? LastId : LastDetailId;
  if (last == std::numeric_limits<int>::max()) return std::nullopt;
  return ++last;
}

FileResult World::LoadAll(bool withDetails) {
  FileResult result;
  RemoveSaveLeftovers(Dir);
  Items.Clear();
  Changes.Clear();
  Index.reset();
  for (const QString& name : {kUpdates, kUser, kMarkers}) Unreadable.remove(name.toLower());

  // A world file that cannot be read ends the world part: User.dat read without the database
  // would turn its change records into additions. What was not read stays protected.
  const QStringList worldFiles = {kPlaces, kUpdates, kUser, kMarkers};
  int step = 0;
  // One Id index for all the world record files, filled as the places are read.
  KeepIndex = true;
  Index = std::make_unique<IdIndex>();
  for (; step < worldFiles.size(); ++step) {
    const QString& name = worldFiles[step];
    LoadStep(name);
    FileResult r;
    const FileRead read =
        step == 0 ? LoadPlacesFile(r) : LoadRecords(name, nullptr, nullptr, name == kMarkers, r);
    if (step == 0) Index->Seal();
    if (name == kUpdates && read != FileRead::Failed) ResetUpdates();
    result.Notices << r.Notices;
    if (!r.Ok) result.Fail(r.Error);
    if (read == FileRead::Failed) break;
  }
  KeepIndex = false;
  Index.reset();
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
      if (!detail) {
        result.Fail(QStringLiteral("%1 and the plans after it were not loaded: there is no room "
                                   "for the Ids of more plans.")
                        .arg(name));
        break;
      }
      FileResult r;
      LoadRecords(name, &detail->Items, detail, false, r);
      result.Notices << r.Notices;
      if (!r.Ok) result.Fail(r.Error);
    }
  }
  if (Observer) Observer->FinishLoad();
  return result;
}
World::FileRead World::ReadDataFile(const QString& name, QByteArray& bytes, FileResult& result) {
  const QString key = QFileInfo(name).fileName().toLower();
  const QString path = FindFile(Dir, name);
  if (path.isEmpty()) {
    // A directory, a pipe or a dangling link under the file's name is not read (a pipe would
    // block the load), nor replaced by a save: the user may have put it there for a reason.
    QString entry;
    if (const QString what = NotAFile(Dir, name, &entry); !what.isEmpty()) {
      Unreadable.insert(key);
      result.Notices << QStringLiteral(
                            "%1 is %2, not a file: it was not read, and the program "
                            "will not write over it.")
                            .arg(entry, what);
      return FileRead::Missing;
    }
    Unreadable.remove(key);
    return FileRead::Missing;
  }
  QString error;
  if (!ReadFileBytes(path, bytes, error)) {
    Unreadable.insert(key);
    result.Fail(QStringLiteral("%1 could not be read: %2").arg(QFileInfo(path).fileName(), error));
    return FileRead::Failed;
  }
  Unreadable.remove(key);
  return FileRead::Read;
}

void World::ProgressAt(size_t end, size_t size) {
  if (size != 0)
    Progress(static_cast<int>(static_cast<qint64>(end) * 100 / static_cast<qint64>(size)));
}

FileResult World::LoadPlaces() {
  FileResult result;
  LoadPlacesFile(result);
  return result;
}

World::FileRead World::LoadPlacesFile(FileResult& result) {
  QByteArray bytes;
  const FileRead read = ReadDataFile(kPlaces, bytes, result);
  if (read == FileRead::Read) {
    ReadPlacesInto(bytes, result);
  } else {
    SetLastIdAfterPlaces();
    Progress(100);
  }
  return read;
}

FileResult World::ReadPlaces(const QByteArray& bytes) {
  FileResult result;
  ReadPlacesInto(bytes, result);
  return result;
}

void World::ReadPlacesInto(const QByteArray& bytes, FileResult& result) {
  const int before = Items.Count();
  const QString instead = QStringLiteral("the map shows only your own items");
  if (bytes.isEmpty()) {
    result.Notices
        << QStringLiteral("%1 is empty: it holds no places, so %2.").arg(kPlaces, instead);
  } else if (bytes.contains('\0')) {
    // A download that went wrong (a compressed or binary answer) would give junk places.
    result.Notices << QStringLiteral(
                          "%1 is not a places database (it holds NUL bytes, so it is no text "
                          "file); it was not read, and %2. Download the places database again "
                          "to replace it.")
                          .arg(kPlaces, instead);
  } else {
    LineScanner scan(bytes);
    LineScanner::Line line;
    Node* current = nullptr;
    qsizetype records = 0;
    qsizetype lines = 0;
    Dates.Start();
    for (size_t i = 0; scan.Next(line); ++i) {
      ++lines;
      if (i == 0) continue;  // the header
      const ByteView text = scan.Text(line);
      if ((text.empty() || text.front() != '!') && current) {
        current->Desc += kCrLf;
        AppendStripped(current->Desc, text);
      } else if (!text.empty()) {
        current = AddPlace(text);
        if (text.front() == '!') ++records;
      }
      if (i % 100 == 0) ProgressAt(line.Next, static_cast<size_t>(bytes.size()));
    }
    Dates.Stop();
    if (records == 0) {
      // All a file without record lines yields is its first loose line read as a record:
      // never a place. The map must not pretend to show a database.
      while (Items.Count() > before) Items.Delete(Items.Count() - 1);
      if (Index) Index = std::make_unique<IdIndex>(Items, Changes);
      result.Notices << QStringLiteral(
                            "%1 holds no places (none of its %2 lines is a place record), so %3.")
                            .arg(kPlaces)
                            .arg(lines)
                            .arg(instead);
    }
  }
  SetLastIdAfterPlaces();
  Progress(100);
}

void World::SetLastIdAfterPlaces() {
  // New items count on from 5000; a database that already uses higher numbers pushes the start
  // above them, so no new item ever shares an Id with a database item.
  LastId = 5000;
  for (const Node* n : Items)
    if (n->Id > LastId) LastId = n->Id;
}

template <class Ch>
Node* World::AddPlace(TextView<Ch> line) {
  auto node = std::make_unique<Node>();
  ReadPlaceLine(line, *node, Dates);
  node->DatabaseItem = 1;
  Node* added = node.get();
  if (Index) Index->Append(added);
  Items.Add(std::move(node));
  return added;
}

Node* World::ParsePlace(const QString& line) { return AddPlace(ViewOf(line)); }

FileResult World::LoadRecordFile(const QString& name, pList<Node>* list, DetailNode* detail,
                                 bool markerMode) {
  FileResult result;
  LoadRecords(name, list, detail, markerMode, result);
  return result;
}

World::FileRead World::LoadRecords(const QString& name, pList<Node>* list, DetailNode* detail,
                                   bool markerMode, FileResult& result) {
  QByteArray bytes;
  const FileRead read = ReadDataFile(name, bytes, result);
  if (read == FileRead::Read)
    ReadRecordsInto(bytes, name, list, detail, markerMode, result);
  else
    Progress(100);
  return read;
}

FileResult World::ReadRecords(const QByteArray& bytes, const QString& name, pList<Node>* list,
                              DetailNode* detail, bool markerMode) {
  FileResult result;
  ReadRecordsInto(bytes, name, list, detail, markerMode, result);
  return result;
}

void World::ReadRecordsInto(const QByteArray& bytes, const QString& name, pList<Node>* list,
                            DetailNode* detail, bool markerMode, FileResult& result) {
  // A record is its "!" line and the lines after it, joined by CR LF: in a file with CR LF line
  // ends that is the file's bytes as they are, read in place. Lines before the first record
  // (joined behind a CR LF of their own) and LF-only line ends are joined in a buffer.
  if (!list && !markerMode && !Index) Index = std::make_unique<IdIndex>(Items, Changes);
  // Every Id up to here is the database's: User.dat's changes of items this load lacks keep them.
  const bool userFile =
      !list && !markerMode && QFileInfo(name).fileName().compare(kUser, Qt::CaseInsensitive) == 0;
  UserFileIdEnd = userFile ? LastId : 0;
  LineScanner scan(bytes);
  LineScanner::Line line;
  bool pending = false, inPlace = true;
  size_t start = 0, end = 0;
  int refused = 0;
  std::string joined;
  auto fileRecord = [&] {
    if (!pending) return;
    ByteView text = scan.Bytes.substr(start, end - start);
    if (!inPlace) {
      joined.clear();
      if (text.empty() || text.front() != '!') joined = "\r\n";
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) joined += '\r';
        joined += text[i];
      }
      text = joined;
    }
    if (!FileRecord(text, list, detail, markerMode)) ++refused;
  };
  for (size_t i = 0; scan.Next(line); ++i) {
    if (line.End > line.Start && scan.Bytes[line.Start] == '!') {
      fileRecord();
      pending = true;
      inPlace = true;
      start = line.Start;
    } else if (!pending) {
      pending = true;
      inPlace = false;  // lines before the first record: a CR LF in front
      start = line.Start;
    }
    end = line.End;
    // A bare LF inside the record needs the buffer; after its last line it is cut off anyway,
    // but telling the two apart is not worth a branch.
    if (line.BareLf) inPlace = false;
    if ((i + 1) % 20 == 0) ProgressAt(line.Next, scan.Bytes.size());
  }
  fileRecord();
  UserFileIdEnd = 0;
  if (Index && !Index->Deleted.isEmpty()) {
    Items.DeleteIf([this](const Node* n) { return Index->Deleted.contains(n); });
    Index->Deleted.clear();
  }
  if (!KeepIndex) Index.reset();
  if (refused > 0) {
    const QString file = QFileInfo(name).fileName();
    Unreadable.insert(file.toLower());
    result.Fail(QStringLiteral("%1: %2 record(s) were not loaded: no Id is left for new items "
                               "(the counter stands at 2147483647). %1 will not be overwritten.")
                    .arg(file)
                    .arg(refused));
  }
  Progress(100);
}

bool World::ParseRecord(const QString& text, pList<Node>* list, DetailNode* detail,
                        bool markerMode) {
  return FileRecord(ViewOf(text), list, detail, markerMode);
}

Node* World::FirstWithId(pList<Node>& list, int id) {
  if (Index && &list == &Items) return Index->FirstItem(id);
  if (Index && &list == &Changes) return Index->FirstChange(id);
  for (Node* n : list)
    if (n->Id == id) return n;
  return nullptr;
}

template <class Ch>
bool World::FileRecord(TextView<Ch> text, pList<Node>* list, DetailNode* detail, bool markerMode) {
  bool ownItem = false;
  std::unique_ptr<Node> node = ReadRecordText(text, &ownItem);
  if (!node) return true;
  if (list) {
    const std::optional<int> id = NextId(IdCounter::Detail);
    if (!id) return false;
    node->UserMade = 1;
    node->Id = *id;
    GrowBounds(detail, node.get());
    list->Add(std::move(node));
    return true;
  }
  if (markerMode) {
    const std::optional<int> id = NextId(IdCounter::World);
    if (!id) return false;
    node->Id = *id;
    Items.Add(std::move(node));
    return true;
  }
  // A record is a change of a database item only when it can name one: records marked as the
  // user's own item never merge, and no record merges into an item the user files made, so a
  // shifted numbering cannot fold one user item into another.
  Node* existing = nullptr;
  if (!ownItem) {
    Node* first = FirstWithId(Items, node->Id);
    if (first && first->UserMade == 0) existing = first;
  }
  if (existing) {
    MergeRecord(existing, std::move(node));
    return true;
  }
  if (!ownItem && IsChangeOfMissingItem(*node)) {
    Changes.Add(std::move(node));
    return true;
  }
  const std::optional<int> id = NextId(IdCounter::World);
  if (!id) return false;
  node->UserMade = 1;
  node->Id = *id;
  auto copy = std::make_unique<Node>();
  copy->Assign(*node);
  if (Index) {
    Index->AddItem(node.get());
    Index->AddChange(copy.get());
  }
  Items.Add(std::move(node));
  Changes.Add(std::move(copy));
  return true;
}

bool World::IsChangeOfMissingItem(const Node& record) {
  if (UserFileIdEnd == 0 || record.Id < 1 || FirstWithId(Items, record.Id)) return false;
  return record.Desc == QLatin1String("delete") || record.Id <= UserFileIdEnd;
}

void World::MergeRecord(Node* item, std::unique_ptr<Node> record) {
  if (!item || !record) return;
  record->Id = item->Id;
  if (record->Desc == QLatin1String("delete")) {
    if (Index) {
      Index->RemoveItem(item);
      Index->AddChange(record.get());
      Index->Deleted.insert(item);
    } else {
      delete Items.Remove(item);
    }
    Changes.Add(std::move(record));
    return;
  }
  // The item takes the record's notes even when empty; the copy in Changes keeps its own notes
  // unless the record brings some. An empty name never replaces one.
  TakePlace(*item, *record);
  item->Desc = record->Desc;
  Node* copy = FirstWithId(Changes, record->Id);
  if (copy) {
    TakePlace(*copy, *record);
    if (!record->Desc.isEmpty()) copy->Desc = record->Desc;
  } else {
    if (Index) Index->AddChange(record.get());
    Changes.Add(std::move(record));
  }
}

const Node* World::FindById(const pList<Node>* list, const Node* item) {
  if (!list || !item) return nullptr;
  for (const Node* n : *list)
    if (n->Id == item->Id) return n;
  return nullptr;
}

Node* World::FindById(pList<Node>* list, const Node* item) {
  return const_cast<Node*>(FindById(static_cast<const pList<Node>*>(list), item));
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
  if (Index) Index->Changes.clear();
  for (Node* n : Items) {
    n->UserMade = 0;
    n->DatabaseItem = 1;
  }
}

void World::ResetUpdates() {
  // What ResetChanges does, where it does something: the places are database items already
  // and the updates' merges leave them so; only the updates' additions, the last items of the
  // list, are user items until now. A pass over a million places would cost more than the
  // whole updates file.
  Changes.Clear();
  if (Index) Index->Changes.clear();
  for (int pos = Items.Count() - 1; pos >= 0; --pos) {
    Node* n = Items.Get(pos);
    if (n->UserMade == 0 && n->DatabaseItem == 1) break;
    n->UserMade = 0;
    n->DatabaseItem = 1;
  }
}

FileResult World::WriteRecords(const QString& name, const pList<Node>& list, KindSet kinds,
                               const QSet<int>* ownIds) {
  FileResult result;
  const QString fileName = QFileInfo(name).fileName();
  if (fileName.isEmpty()) {
    result.Fail(QStringLiteral("No file name given."));
    return result;
  }
  if (SaveScope && !SaveScope->contains(fileName, Qt::CaseInsensitive)) {
    result.Fail(QStringLiteral("%1 was not saved: the change under way did not name it among the "
                               "files it writes, so it could not be undone. This is a fault of "
                               "the program; nothing of the file was changed.")
                    .arg(fileName));
    return result;
  }
  if (Unreadable.contains(fileName.toLower())) {
    result.Fail(QStringLiteral("%1 was not saved: not all of it could be loaded when the data was "
                               "loaded, and saving now would replace what it holds.")
                    .arg(fileName));
    return result;
  }
  QByteArray bytes;
  for (const Node* n : list) {
    if (kinds != 0 && (n->Kind >= 32 || !(kinds & (1u << n->Kind)))) continue;
    const bool own = ownIds && ownIds->contains(n->Id);
    AppendRecord(bytes, *n, own, &result.Warnings);
    bytes += "\r\n";
  }
  const QString path = SavePath(Dir, fileName);
  QString error;
  if (!WriteFileBytes(path, bytes, error))
    result.Fail(QStringLiteral("%1 could not be saved: %2. The file was left as it was.")
                    .arg(QFileInfo(path).fileName(), error));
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
  // Items of kind Marker that the database or the user's file hold are saved with those; written
  // here too, every load would add them again as markers, and every save would double them.
  pList<Node> markers;
  for (Node* n : Items)
    if (InMarkersFile(*n)) markers.Add(n);
  FileResult result = SaveRecordFile(kMarkers, markers, 1u << KindMarker);
  markers.DropAll();
  return result;
}

bool World::InMarkersFile(const Node& item) const {
  return item.Kind == KindMarker && !item.UserMade && !item.DatabaseItem;
}

QString World::PlanFileName(const QString& answer) {
  // A plan is always saved in the program folder. Blanks at the ends of a name are dropped (a
  // file "trail.map " would never be found again), and only a name that ends in ".map" is loaded
  // as a plan: "b.maps" and "x.map.txt" get the ending too.
  const QString name = QFileInfo(answer.trimmed()).fileName().trimmed();
  if (name.isEmpty() || name.endsWith(QLatin1StringView(".map"), Qt::CaseInsensitive)) return name;
  return name + QStringLiteral(".map");
}

FileResult World::SaveDetail(DetailNode* detail) {
  FileResult result;
  if (!detail) return result;
  if (detail->FileName.isEmpty()) {
    QString answer;
    if (Prompt)
      answer =
          Prompt(QStringLiteral("Save Details"), QStringLiteral("Name of detail file:"), QString());
    answer = PlanFileName(answer);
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
  if (NextDetailBase > std::numeric_limits<int>::max() - ItemRefBase) return nullptr;
  auto detail = std::make_unique<DetailNode>();
  detail->FileName = fileName;
  detail->BaseId = NextDetailBase;
  LastDetailId = NextDetailBase;
  NextDetailBase += ItemRefBase;
  DetailNode* added = detail.get();
  DetailFiles.Add(std::move(detail));
  return added;
}

const Node* World::ItemByRef(ItemRef ref, bool anyDetail) const {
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

void World::TakeLoaded(World& loaded) {
  Items.Swap(loaded.Items);
  Changes.Swap(loaded.Changes);
  DetailFiles.Swap(loaded.DetailFiles);
  std::swap(LastId, loaded.LastId);
  std::swap(LastDetailId, loaded.LastDetailId);
  std::swap(NextDetailBase, loaded.NextDetailBase);
  Unreadable.swap(loaded.Unreadable);
}

bool World::IsProtected(const QString& name) const {
  return Unreadable.contains(QFileInfo(name).fileName().toLower());
}
