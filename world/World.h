// World: owns the item lists (Items, Changes, DetailFiles) and the identifier counters, and
// loads and saves the data files of the program folder. QtCore only; the window talks to it
// through LoadObserver and a PromptFunc, and gets every failure back as a FileResult.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "world/LoadObserver.h"
#include "world/Node.h"
#include "world/Places.h"
#include "world/pList.h"

// Outcome of a load or save. Error names the file(s) and what went wrong; Warnings list what a
// save had to fit into the record format (see FormatRecord) - worth showing to the user.
// Notices tell of a load that read its files but found something the user must know about
// (a places database that holds no places): not errors, they leave Ok set and protect no file.
struct FileResult {
  bool Ok = true;
  QString Error;
  QStringList Warnings;
  QStringList Notices;
  explicit operator bool() const { return Ok; }
  void Fail(const QString& message);  // Ok := false, message appended to Error
};

// Set of kind numbers for SaveRecordFile: bit k = kind k; 0 means every kind.
using KindSet = uint32_t;

// The counter NextId takes a new Id from: LastId (world items) or LastDetailId (plan items).
enum class IdCounter { World, Detail };

class World {
 public:
  explicit World(const QString& programDir);
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const QString& ProgramDir() const { return Dir; }
  void SetObserver(LoadObserver* observer) { Observer = observer; }  // not owned; may be null
  void SetPrompt(PromptFunc prompt) { Prompt = std::move(prompt); }

  pList<Node> Items;              // world items
  pList<Node> Changes;            // what User.dat must carry
  pList<DetailNode> DetailFiles;  // loaded plans; only appended during a run
  int LastId = 0;
  int LastDetailId = ItemRefBase;
  int NextDetailBase = ItemRefBase;

  // Load sequence: Places.dat, Updates.dat, ResetChanges, User.dat, Markers.dat, and with
  // withDetails every *.map; ends with LoadObserver::FinishLoad. First it removes what saves
  // cut short left behind (see RemoveSaveLeftovers). A file that exists but cannot be read ends
  // the world part of the sequence (what follows would be filed wrongly); that file and the
  // world files not read are protected from being overwritten by a save until a later load
  // reads them. Detail files load independently. Errors and notices come back in the result.
  FileResult LoadAll(bool withDetails);
  // Appends Places.dat's records to Items; LastId := 5000, or the highest database Id when that
  // is larger (so new items never share an Id with a database item). A Places.dat that is
  // empty, is no text (holds NUL bytes) or holds no record line adds nothing and gives a notice.
  FileResult LoadPlaces();
  // LoadPlaces on the bytes of a places file (the memory side of the same reader).
  FileResult ReadPlaces(const QByteArray& bytes);
  // One record line of Places.dat: a new Node appended to Items and returned (it takes the
  // continuation lines that follow).
  Node* ParsePlace(const QString& line);
  // Reads a record file of the program folder (name matched without regard to case) through
  // ParseRecord. list/detail: the plan's Items and DetailNode for a detail file, null for the
  // world. markerMode: Markers.dat. A missing file is no error.
  FileResult LoadRecordFile(const QString& name, pList<Node>* list = nullptr,
                            DetailNode* detail = nullptr, bool markerMode = false);
  // LoadRecordFile on the bytes of a record file; name is only for messages and the protection
  // of the file (records refused for want of an Id protect it, as their loss would not show).
  FileResult ReadRecords(const QByteArray& bytes, const QString& name, pList<Node>* list = nullptr,
                         DetailNode* detail = nullptr, bool markerMode = false);
  // Turns one record into a Node and files it: detail file (numbered from LastDetailId),
  // marker mode (new item, never merged), or world: merged into the first item with its Id
  // when that item is database data (UserMade 0) and the record does not carry the "+" mark of
  // the user's own item; a change of User.dat whose database item this load lacks is kept in
  // Changes as it is (see IsChangeOfMissingItem); otherwise a new user item (next LastId, copy
  // in Changes). Returns
  // false when the record needed a new Id and NextId refused it: nothing is filed then.
  bool ParseRecord(const QString& text, pList<Node>* list = nullptr, DetailNode* detail = nullptr,
                   bool markerMode = false);
  // Applies record to item (takes record over; it may end up in Changes or be freed).
  // A "delete" record removes and frees item (while a record file is read: at the end of that
  // file, in one sweep). Nothing happens when either is null.
  void MergeRecord(Node* item, std::unique_ptr<Node> record);
  // First Node of list with item's Id; nullptr when none or when list/item is null.
  static Node* FindById(pList<Node>* list, const Node* item);
  static const Node* FindById(const pList<Node>* list, const Node* item);
  static void GrowBounds(DetailNode* detail, const Node* item);
  // Frees Changes; every item of Items gets UserMade 0 and counts as a database item.
  void ResetChanges();

  // The one way to number a new item: the counter (LastId or LastDetailId) plus 1, which
  // becomes the counter's value. Refused - nullopt, the counter unchanged - when the counter
  // is already at the largest int: an Id must never wrap round to a negative number (a
  // database Id of 2147483647 leaves no Id for new world items). The loaders, the editor and
  // the markers create items through it and do not create the item when it refuses.
  std::optional<int> NextId(IdCounter counter);

  // Writes list (kinds: bit set; 0 = all) to name in the program folder, atomically, under the
  // spelling of an existing file of that name.
  FileResult SaveRecordFile(const QString& name, const pList<Node>& list, KindSet kinds = 0);
  FileResult SaveUser();  // Changes to "User.dat"; own items are written with the "+" mark
  // The markers Markers.dat carries (see InMarkersFile) to "Markers.dat".
  FileResult SaveMarkers();
  // Whether item, a world item, is a marker of Markers.dat: kind Marker, neither a database
  // item nor the user's own. An item of kind Marker that Places.dat, Updates.dat or User.dat
  // carries (a record may set any kind) belongs to that file; written to Markers.dat as well it
  // would come back once more at every start.
  bool InMarkersFile(const Node& item) const;
  // Writes a detail file; an unnamed one is named through the prompt first ("Save Details",
  // "Name of detail file:"), as PlanFileName makes the answer. Unnamed after the prompt:
  // nothing is written and the result is Ok.
  FileResult SaveDetail(DetailNode* detail);
  // The file name of a plan named answer at the prompt: no folder, no blanks at its ends, and
  // ending in ".map" (in any case; appended when it does not). Empty for an empty answer.
  static QString PlanFileName(const QString& answer);

  // New empty detail file: BaseId := NextDetailBase, LastDetailId := BaseId,
  // NextDetailBase += 10000, appended to DetailFiles. Returns it (owned by DetailFiles), or
  // nullptr - nothing added - when NextDetailBase has no room left for another 10000 Ids.
  DetailNode* AddDetailFile(const QString& fileName);

  // The Node for ref, or nullptr. Detail items resolve only when anyDetail is set: callers that
  // must honour the view's ShowDetails flag (hit test, Nearby list, map hint) pass ShowDetails,
  // every other caller passes true.
  const Node* ItemByRef(ItemRef ref, bool anyDetail) const;
  Node* ItemByRef(ItemRef ref, bool anyDetail) {
    return const_cast<Node*>(static_cast<const World*>(this)->ItemByRef(ref, anyDetail));
  }
  // The ref of a world or detail item (-1 when the item is in none of the lists).
  ItemRef RefOf(const Node* item) const;

  // True while a save of name (any case) is refused because the file could not be read, or
  // records of it could not be loaded.
  bool IsProtected(const QString& name) const;

  // A file of the program folder (name in any letter case) as a whole, for the undo history,
  // which puts back the bytes a change replaced. Reading: the bytes, or nothing when there is
  // no such file; false (with error) when it exists but cannot be read. Writing: name holds
  // bytes afterwards, or is removed for nothing; the empty text when that worked, else what
  // went wrong. Both go through the file layer below, as every other read and write does.
  bool ReadWholeFile(const QString& name, std::optional<QByteArray>& bytes, QString& error) const;
  QString WriteWholeFile(const QString& name, const std::optional<QByteArray>& bytes) const;

  // While files is set, the saves write only the files it names (in any case) and refuse any
  // other with an error: a stored change names the files it writes, whose bytes its undo step
  // keeps, so that a write it did not name is never left without a way back.
  void LimitSavesTo(const QStringList* files) { SaveScope = files; }

  // Takes over the items, plans, counters and file protections of loaded (a world loaded
  // elsewhere from the same folder), which gets this world's in exchange: whoever holds this
  // world holds the loaded one from now on.
  void TakeLoaded(World& loaded);

  // The largest data file read (1 GiB, some ten million records): a larger one is a read error.
  static constexpr qint64 MaxDataFileBytes = qint64(1) << 30;

 protected:
  // The file layer, virtual so that tests can make reads and writes fail. Writes must be atomic:
  // on failure the previous file stays as it was. Writing a file changes no item: the undo
  // history writes files back through the world it reads.
  virtual bool ReadFileBytes(const QString& path, QByteArray& bytes, QString& error) const;
  virtual bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error) const;
  virtual bool RemoveFile(const QString& path, QString& error) const;

 private:
  struct IdIndex;
  // How reading one data file went: not there (no error), read, or there but not readable.
  enum class FileRead { Missing, Read, Failed };
  // Reads name (any case) from the program folder into bytes. A file that cannot be read is
  // reported in result and protected until a later read succeeds.
  FileRead ReadDataFile(const QString& name, QByteArray& bytes, FileResult& result);
  FileRead LoadPlacesFile(FileResult& result);
  FileRead LoadRecords(const QString& name, pList<Node>* list, DetailNode* detail, bool markerMode,
                       FileResult& result);
  // The readers proper, the same for a file and for bytes in memory.
  void ReadPlacesInto(const QByteArray& bytes, FileResult& result);
  void ReadRecordsInto(const QByteArray& bytes, const QString& name, pList<Node>* list,
                       DetailNode* detail, bool markerMode, FileResult& result);
  void SetLastIdAfterPlaces();
  // ResetChanges right after the updates file of LoadAll, when only its additions need it.
  void ResetUpdates();
  template <class Ch>
  Node* AddPlace(TextView<Ch> line);
  // Progress after a line that ends at byte offset end of a file of size bytes.
  void ProgressAt(size_t end, size_t size);
  // ParseRecord on a record text; false when NextId refused the Id the record needed.
  template <class Ch>
  bool FileRecord(TextView<Ch> text, pList<Node>* list, DetailNode* detail, bool markerMode);
  Node* FirstWithId(pList<Node>& list, int id);
  // Whether record, a User.dat record without the "+" mark whose Id names no item, changes
  // or deletes a database item that this load lacks (a database cut short, a place dropped for
  // a while): it then stays in Changes as it is, with its Id, so that the next save writes it
  // again and it applies once the item is back. A delete record always is one; any other is one
  // when its Id lies among those the database items were given (up to UserFileIdEnd). An older
  // file's own items lie above them, or have the Id 0, and are added as before.
  bool IsChangeOfMissingItem(const Node& record);
  FileResult WriteRecords(const QString& name, const pList<Node>& list, KindSet kinds,
                          const QSet<int>* ownIds);
  void Progress(int percent);
  void LoadStep(const QString& text);

  QString Dir;
  LoadObserver* Observer = nullptr;
  PromptFunc Prompt;
  QSet<QString> Unreadable;  // lower-cased names that must not be overwritten
  PlaceDates Dates;          // the dates of the places file being read
  int UserFileIdEnd = 0;     // while User.dat is read: LastId before it; else 0
  // Items and Changes by Id while world record files are read: made by the first of them, kept
  // with every change the reading makes, and dropped after the file, or with KeepIndex (set by
  // LoadAll through its world files) after the last one: between reads anyone may change the
  // lists.
  std::unique_ptr<IdIndex> Index;
  bool KeepIndex = false;
  const QStringList* SaveScope = nullptr;
};
