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
#include <vector>

#include "world/LoadObserver.h"
#include "world/Node.h"
#include "world/pList.h"

// Outcome of a load or save. Error names the file(s) and what went wrong; Warnings list what a
// save had to fit into the record format (see FormatRecord) - worth showing to the user.
struct FileResult {
  bool Ok = true;
  QString Error;
  QStringList Warnings;
  explicit operator bool() const { return Ok; }
  void Fail(const QString& message);  // Ok := false, message appended to Error
};

// Set of kind numbers for SaveRecordFile: bit k = kind k; 0 means every kind.
using KindSet = uint32_t;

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
  // withDetails every *.map; ends with LoadObserver::FinishLoad. A file that exists but cannot
  // be read ends the world part of the sequence (what follows would be filed wrongly); that
  // file and the world files not read are protected from being overwritten by a save until a
  // later load reads them. Detail files load independently. Errors come back in the result.
  FileResult LoadAll(bool withDetails);
  // Appends Places.dat's records to Items; LastId := 5000, or the highest database Id when that
  // is larger (so new items never share an Id with a database item).
  FileResult LoadPlaces();
  // One record line of Places.dat: a new Node appended to Items and returned (it takes the
  // continuation lines that follow).
  Node* ParsePlace(const QString& line);
  // Reads a record file of the program folder (name matched without regard to case) through
  // ParseRecord. list/detail: the plan's Items and DetailNode for a detail file, null for the
  // world. markerMode: Markers.dat. A missing file is no error.
  FileResult LoadRecordFile(const QString& name, pList<Node>* list = nullptr,
                            DetailNode* detail = nullptr, bool markerMode = false);
  // Turns one record into a Node and files it: detail file (numbered from LastDetailId),
  // marker mode (new item, never merged), or world: merged into the first item with its Id
  // when that item is database data (UserMade 0) and the record does not carry the "+" mark of
  // the user's own item; otherwise a new user item (next LastId, copy in Changes).
  void ParseRecord(const QString& text, pList<Node>* list = nullptr, DetailNode* detail = nullptr,
                   bool markerMode = false);
  // Applies record to item (takes record over; it may end up in Changes or be freed).
  // A "delete" record removes and frees item. Nothing happens when either is null.
  void MergeRecord(Node* item, std::unique_ptr<Node> record);
  // First Node of list with item's Id; nullptr when none or when list/item is null.
  static Node* FindById(const pList<Node>* list, const Node* item);
  static void GrowBounds(DetailNode* detail, const Node* item);
  // Frees Changes; every item of Items gets UserMade 0.
  void ResetChanges();

  // Writes list (kinds: bit set; 0 = all) to name in the program folder, atomically, under the
  // spelling of an existing file of that name.
  FileResult SaveRecordFile(const QString& name, const pList<Node>& list, KindSet kinds = 0);
  FileResult SaveUser();     // Changes to "User.dat"; own items are written with the "+" mark
  // The markers Markers.dat carries (see InMarkersFile) to "Markers.dat".
  FileResult SaveMarkers();
  // Whether item, a world item, is a marker of Markers.dat: kind Marker, read from that file or
  // added during the run. An item of kind Marker that Places.dat, Updates.dat or User.dat
  // carries (a record may set any kind) belongs to that file; written to Markers.dat as well it
  // would come back once more at every start.
  bool InMarkersFile(const Node& item) const;
  // Writes a detail file; an unnamed one is named through the prompt first ("Save Details",
  // "Name of detail file:"), ".map" appended when missing. Unnamed after the prompt: nothing
  // is written and the result is Ok.
  FileResult SaveDetail(DetailNode* detail);

  // New empty detail file: BaseId := NextDetailBase, LastDetailId := BaseId,
  // NextDetailBase += 10000, appended to DetailFiles. Returns it (owned by DetailFiles).
  DetailNode* AddDetailFile(const QString& fileName);

  // The Node for ref, or nullptr. Detail items resolve only when anyDetail is set: callers that
  // must honour the view's ShowDetails flag (hit test, Nearby list, map hint) pass ShowDetails,
  // every other caller passes true.
  Node* ItemByRef(ItemRef ref, bool anyDetail) const;
  // The ref of a world or detail item (-1 when the item is in none of the lists).
  ItemRef RefOf(const Node* item) const;

  // True while a save of name (any case) is refused because the file could not be read.
  bool IsProtected(const QString& name) const;

 protected:
  // The file layer, virtual so that tests can make reads and writes fail. Writes must be atomic:
  // on failure the previous file stays as it was.
  virtual bool ReadFileBytes(const QString& path, QByteArray& bytes, QString& error);
  virtual bool WriteFileBytes(const QString& path, const QByteArray& bytes, QString& error);

 private:
  // A data file split into its lines, with the byte offset after each line for progress.
  struct DataLines {
    QStringList Lines;
    std::vector<qint64> Ends;
    qint64 Size = 0;
  };
  // Reads name (any case) from the program folder. false when it is missing (no error) or could
  // not be read (result says why, and the file is protected until a later read succeeds).
  bool ReadDataFile(const QString& name, DataLines& data, FileResult& result);
  // Progress after line (0-based) of data: the share of its bytes read so far.
  void ProgressAt(const DataLines& data, qsizetype line);
  FileResult WriteRecords(const QString& name, const pList<Node>& list, KindSet kinds,
                          const QSet<int>* ownIds);
  void Progress(int percent);
  void LoadStep(const QString& text);

  QString Dir;
  // Ids from here on went to the markers of Markers.dat and to the items added since: every
  // item the other files carry was numbered before it (database Ids included, see LoadPlaces).
  int FirstMarkerId = 0;
  LoadObserver* Observer = nullptr;
  PromptFunc Prompt;
  QSet<QString> Unreadable;             // lower-cased names that must not be overwritten
  QDateTime LoadClock;                  // "now" for the dates of the places file being read
  QHash<QString, QDateTime> LoadDates;  // date texts of that file already read
};
