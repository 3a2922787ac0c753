#pragma once
// The Edit page's state and every stored change, without widgets. The session holds the texts
// the page shows (the window's boxes show them and report what the player types), whether they
// differ from their item's (Modified), the undo history, the last marker's place, and the one
// way in which a stored change is made: through the world document (which tells everyone what
// changed in the world), with the files it writes noted, as one step of the history, telling
// the player what could not be written. Changed says what the page and the window's references
// should show afterwards.

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editing/ChangeHistory.h"
#include "editing/EditorStore.h"
#include "editing/KindList.h"
#include "editing/StoredChange.h"
#include "markers/LastMarker.h"
#include "markers/MarkerList.h"
#include "navigation/ItemRefs.h"
#include "world/WorldDocument.h"

class Dialogs;

// The Edit page's boxes by what they hold.
enum class EditorField { Name, SrcY, SrcX, DestY, DestX, Desc };

// What a change of the session leaves for the window to show (what changed in the world, the
// world document tells).
struct SessionChange {
  bool Texts = false;  // the page's texts are new: the boxes show them
  bool Map = false;    // what the map draws changed
  bool Plan = false;   // the plan new items go to (ItemRefs::CurDetail) changed
  // Items were taken out, put back or reloaded: every reference was renewed, and this says
  // which changed.
  std::optional<RenewedRefs> Renewed{};
  // An undo or a redo ran; Focus is the item its step concerns (-1: none, or it is gone).
  bool FromHistory = false;
  int Focus = -1;
};

class EditSession : public QObject {
  Q_OBJECT

 public:
  // refs: the window's references; the session reads the selection, the page's item and the
  // current plan there, and renews them all when items are taken out or put back. dialogs
  // tells the player what went wrong and asks before a delete. All must outlive the session.
  EditSession(WorldDocument& doc, ItemRefs& refs, Dialogs& dialogs, QObject* parent = nullptr);
  ~EditSession() override;

  // --- The page ---
  const EditorTexts& Texts() const { return Page; }
  const KindList& Kinds() const { return PageKinds; }
  // The page holds texts that differ from what is stored.
  bool Modified() const { return PageModified; }
  // EditorLoad: the page holds the fields of the selected item (it becomes the page's item),
  // or nothing when none is selected; what was pending is gone.
  void Load();
  // The player typed into a box, or chose a kind: the page is modified.
  void Type(EditorField field, const QString& text);
  void ChooseKind(int kind);
  // A location readout typed into the location box or the destination box (SrcY, DestY)
  // becomes the two coordinates it reads as.
  void ReadLocationBox(EditorField field);
  // EditorSave: stores the page into its item (and only into it: texts of no item, or of one
  // that is gone, are dropped). undoText names the step (default "Save <name>"); dragSession
  // >= 0 merges the steps of one press. Returns whether the page is left unmodified.
  bool Store(const QString& undoText = QString(), int dragSession = -1);

  // --- Changes; each is one step of the history ---
  // A new item at x, y: a Building of the current plan, or a world item. Pending changes are
  // stored first. Its ref, or -1 when none was made.
  int NewItem(int x, int y);
  // Asks, then deletes the item ref names. Whether it was deleted.
  bool Delete(int ref);
  // A marker named name at x, y, which becomes the last marker. Its ref, or -1.
  int AddMarker(const QString& name, int x, int y);
  // Every marker of Markers.dat. Pending changes are stored first.
  void RemoveAllMarkers();
  // The markers of a list (an import), added as one step; the last marker stays. How many were
  // added (fewer when the Ids ran out, which the player is told).
  int AddMarkers(const std::vector<MarkerSpot>& markers);
  // Names the item ref names (a marker of the markers list) name, stored as the Edit page
  // stores a name, into the file that holds the item. The page's pending changes (of any item)
  // are stored first. Whether it was renamed.
  bool Rename(int ref, const QString& name);
  // Asks, then deletes the item ref names, as Delete does; the page's pending changes (of any
  // item) are stored first, so that none is lost. Whether it was deleted.
  bool Remove(int ref);
  // A map edit at world location x, y of the page's item, which must be the selected one:
  // code is an EditOp of the map menu, or a drag step's (dragStep: merged with the steps of
  // the press that began it). editPoint: the point the last press found (SelectionState).
  enum class MapEditOutcome { Done, NoItem, Refused };
  MapEditOutcome MapEdit(int code, int editPoint, int x, int y, bool dragStep);
  // A press on the map: the drag steps after it are one step of the history.
  void BeginPress() { ++Presses; }

  // --- Plans: which plan new items go to ---
  void NewPlan();  // named through the world's prompt and written empty
  void ChoosePlan(int index);
  void ClosePlan();

  // --- The history ---
  ChangeHistory* History() { return &Steps; }
  // Typing not yet stored is what the player takes back first: it is stored as a step of its
  // own and undone, so that Redo brings it back.
  void UndoStep();
  void RedoStep();
  void ForgetHistory();
  // A change the history does not record (a reload of the world): it ends the history, since
  // the items the history names are gone, and every reference is renewed (by the items' keys,
  // since a reload numbers every item anew).
  RenewedRefs ChangeItems(const std::function<void()>& change);

  // The last marker's place (X NoLastMarker when there is none): a marker added, stored,
  // selected or gone to becomes it; undo and redo put it back with their steps.
  MarkerPlace LastMarker() const { return Last; }
  void SetLastMarker(int x, int y) { Last = {x, y}; }

 signals:
  void Changed(const SessionChange& change);

 private:
  // What the operation of a stored change reports.
  struct Step {
    bool Made = false;  // something changed (else nothing is recorded; the operation said why)
    QString Text{};     // the step's name in the history
    ItemId Focus = 0;
    FileResult Saved{};
  };
  using Operation = std::function<Step(WorldDocument::Edit&)>;
  // The one way a change reaches the files: notes the files scope names, runs op through the
  // document (which may touch what scope names), records what changed as one step (merged
  // with the other steps of dragSession when >= 0) and tells the player what op's save could
  // not write. shifts: op takes items out of lists, which moves the positions after them, so
  // every reference is renewed around it.
  void Run(const ChangeScope& scope, int dragSession, const Operation& op, bool shifts = false);
  // Stores texts into the item ref names, as one step named undoText ("Save <name>" when
  // empty); fromPage: the Edit page's store, which makes a marker the last marker.
  StoreOutcome StoreInto(int ref, const EditorTexts& texts, const QString& undoText,
                         int dragSession, bool fromPage);
  // Adds markers as one step (stepText; empty: "Add marker <name>" of the first); becomeLast:
  // the last of them becomes the last marker. Their refs.
  std::vector<int> PutMarkers(const std::vector<MarkerSpot>& markers, const QString& stepText,
                              bool becomeLast);
  // Runs change, which takes items out or puts them back, and renews every reference;
  // Changed says so at once, before anything is shown. reloaded: the change numbered every
  // item anew.
  RenewedRefs Renew(const std::function<void()>& change, bool reloaded = false);
  void SetModified(bool modified);
  void ApplyStep(StoredChange& step, bool forward);
  void ShowHistoryStep(const StepOutcome& shown);
  const World& W() const { return Doc.Data(); }

  WorldDocument& Doc;
  ItemRefs& Refs;
  Dialogs& Dlg;
  EditorTexts Page;
  KindList PageKinds;
  bool PageModified = false;
  // The texts of the page when it last held what is stored: typing that comes back to them
  // (the box's own undo) leaves the page unmodified.
  EditorTexts Unchanged;
  int Presses = 0;
  bool InHistoryStep = false;
  MarkerPlace Last{NoLastMarker, NoLastMarker};
  ChangeHistory Steps;
};
