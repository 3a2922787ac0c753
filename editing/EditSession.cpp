#include "editing/EditSession.h"

#include <QTimer>

#include "editing/MapEditText.h"
#include "editing/NewIds.h"
#include "editing/PlanFiles.h"
#include "markers/MarkerOps.h"
#include "navigation/LocationCode.h"
#include "platform/Dialogs.h"
#include "world/Coords.h"

namespace {

// The name of a map edit in the history.
QString EditText(int code, int editPoint, const QString& kindText, const QString& name) {
  switch (code) {
    case EditOpMoveItem:
      return QStringLiteral("Move %1").arg(name);
    case EditOpSetDest:
      return kindText == QLatin1String("Portal") ? QStringLiteral("Set destination of %1").arg(name)
                                                 : QStringLiteral("Move caption of %1").arg(name);
    case EditOpMovePoint:
      return editPoint > 0 ? QStringLiteral("Move point of %1").arg(name)
                           : QStringLiteral("Move %1").arg(name);
    default:
      return QStringLiteral("Add point to %1").arg(name);
  }
}

QString& FieldOf(EditorTexts& t, EditorField field) {
  switch (field) {
    case EditorField::Name:
      return t.Name;
    case EditorField::SrcY:
      return t.SrcY;
    case EditorField::SrcX:
      return t.SrcX;
    case EditorField::DestY:
      return t.DestY;
    case EditorField::DestX:
      return t.DestX;
    case EditorField::Desc:
      break;
  }
  return t.Desc;
}

}  // namespace

// The session as the history sees it: the steps put items back through the renewal of every
// reference, and what an undo or a redo did is shown as every change of the session is.
class EditSession::HistoryHost : public ChangeHost {
 public:
  explicit HistoryHost(EditSession& session) : S(session) {}
  World& Data() override { return S.W; }
  void ChangeItems(const std::function<void()>& change) override { S.Renew(change); }
  void ShowChange(const ChangeShown& shown) override { S.ShowHistoryStep(shown); }

 private:
  EditSession& S;
};

EditSession::EditSession(World& world, ItemRefs& refs, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      W(world),
      Refs(refs),
      Dlg(dialogs),
      PageKinds(KindListFor(world, -1)),
      Host(std::make_unique<HistoryHost>(*this)) {
  Page.Kind = PageKinds.Kinds.front();
}

EditSession::~EditSession() = default;

void EditSession::SetModified(bool modified) {
  PageModified = modified;
  if (!modified) Unchanged = Page;
}

// --- The page ---

void EditSession::Load() {
  const int ref = Refs.SelItem;
  const Node* item = ref >= 0 ? W.ItemByRef(ref, true) : nullptr;
  PageKinds = KindListFor(W, item ? ref : -1);
  // The page holds the item's fields, or nothing: whatever was pending is gone with them (text
  // typed with no item selected has no item to go to).
  Page = EditorTexts{};
  if (item) {
    Refs.EditorItem = ref;
    Page.Name = item->Name;
    Page.SrcY = FormatLat(item->SrcY);
    Page.SrcX = FormatLong(item->SrcX);
    Page.DestY = FormatLat(item->DestY);
    Page.DestX = FormatLong(item->DestX);
    Page.Desc = item->Desc;
    Page.Kind = PageKinds.Kinds[static_cast<size_t>(PageKinds.Chosen)];
  } else {
    Refs.EditorItem = -1;
    PageKinds.Chosen = 0;
    Page.Kind = PageKinds.Kinds.front();
  }
  SetModified(false);
  emit Changed({.Texts = true});
}

void EditSession::Type(EditorField field, const QString& text) {
  FieldOf(Page, field) = text;
  SetModified(!(Page == Unchanged));
  emit Changed({});
}

void EditSession::ChooseKind(int kind) {
  Page.Kind = kind;
  SetModified(!(Page == Unchanged));
  emit Changed({});
}

void EditSession::ReadLocationBox(EditorField field) {
  const bool dest = field == EditorField::DestY;
  QString& lat = dest ? Page.DestY : Page.SrcY;
  QString& lng = dest ? Page.DestX : Page.SrcX;
  const std::optional<CoordPair> p = ReadLocationCode(lat);
  if (!p) return;
  lat = FormatLat(p->Y);
  lng = FormatLong(p->X);
  SetModified(true);
  emit Changed({.Texts = true});
}

bool EditSession::Store(const QString& undoText, int dragSession) {
  const int ref = Refs.EditorItem;
  Node* item = W.ItemByRef(ref, true);
  if (!item) {
    // The texts belong to no item, or to one that is gone: they never reach another one.
    SetModified(false);
    emit Changed({});
    return true;
  }
  StoreOutcome outcome = StoreOutcome::NoItem;
  Run(ScopeOfStore(W, ref), dragSession, [&] {
    Step step;
    const StoreResult stored = StoreTexts(W, ref, Page);
    outcome = stored.Outcome;
    if (stored.Outcome == StoreOutcome::Refused) Dlg.ShowMessage(stored.Why);
    if (stored.Outcome != StoreOutcome::Stored) return step;
    if (stored.To == Receiver::Marker) {
      LastMarkerX = item->SrcX;
      LastMarkerY = item->SrcY;
    }
    step.Made = true;
    step.Text = undoText.isEmpty() ? QStringLiteral("Save %1").arg(item->Name) : undoText;
    step.Focus = item;
    step.Saved = stored.Saved;
    return step;
  });
  switch (outcome) {
    case StoreOutcome::NoCopy:
    case StoreOutcome::Refused:
      return false;  // the page keeps its texts
    case StoreOutcome::NoItem:
    case StoreOutcome::Unchanged:
      SetModified(false);
      emit Changed({});
      return true;
    case StoreOutcome::Stored:
      break;
  }
  // What the file holds may differ from what was typed (a comma in the name, an empty name of
  // a database item): the page shows what is stored.
  Page.Name = item->Name;
  Page.Desc = item->Desc;
  SetModified(false);
  emit Changed({.Texts = true, .Map = true, .Rows = {ref}});
  return true;
}

// --- Changes ---

void EditSession::Run(const ChangeScope& scope, int dragSession, const std::function<Step()>& op) {
  const MarkerPlace markerBefore{LastMarkerX, LastMarkerY};
  ChangeRecorder recorder(W, scope);
  Step step = op();
  if (!step.Made) return;
  std::unique_ptr<StoredChange> change =
      recorder.Finish(*Host, step.Text, step.Focus, std::move(step.Taken));
  // What changed in the world is told before anything shows it.
  if (change) emit Changed({.Items = change->ItemsTouched(), .Lists = change->ListsTouched()});
  if (change && !InHistoryStep) {
    const MarkerPlace markerAfter{LastMarkerX, LastMarkerY};
    if (!(markerBefore == markerAfter)) change->SetLastMarker(markerBefore, markerAfter);
    if (dragSession >= 0) change->MergeAsDrag(dragSession);
    Undo.push(std::move(change));
  }
  if (!step.Saved.Ok) Dlg.ShowMessage(step.Saved.Error);
}

RenewedRefs EditSession::Renew(const std::function<void()>& change, bool reloaded) {
  const RefRenewal renewal = RefRenewal::Capture(W, Refs);
  change();
  const RenewedRefs renewed = renewal.Apply(W, Refs);
  // At once: the lists over the renewed rows must not show them before they know.
  SessionChange shown;
  shown.Reloaded = reloaded;
  shown.Renewed = renewed;
  emit Changed(shown);
  return renewed;
}

int EditSession::NewItem(int x, int y) {
  if (PageModified) Store();
  DetailNode* plan = nullptr;
  ChangeScope scope;
  if (Refs.CurDetail >= 0) {
    plan = W.DetailFiles.Get(Refs.CurDetail);
    if (!plan) {
      Load();
      return -1;
    }
    scope = ScopeOfNewPlanItem(*plan);
  } else {
    scope = ScopeOfNewWorldItem(W);
  }
  const std::optional<int> id = plan ? NextDetailId(W, *plan) : NextWorldId(W);
  if (!id) {
    Dlg.ShowMessage(QStringLiteral("No new item can be made: every Id is taken."));
    return -1;
  }
  int made = -1;
  Run(scope, -1, [&] {
    const ::NewItem n = plan ? NewPlanItem(W, *plan, *id, x, y) : NewWorldItem(W, *id, x, y);
    made = n.Ref;
    Node* item = W.ItemByRef(n.Ref, true);
    return Step{.Made = true, .Text = QStringLiteral("New %1").arg(item->Name), .Focus = item,
                .Saved = n.Saved};
  });
  emit Changed({.Map = true});
  return made;
}

bool EditSession::Delete(int ref) {
  Node* item = ref >= 0 ? W.ItemByRef(ref, true) : nullptr;
  if (!item) return false;
  if (!Dlg.AskYesNo(QStringLiteral("Delete %1 ?").arg(item->Name))) return false;
  const QString name = item->Name;
  const bool lastMarker = ReceiverOf(W, ref) == Receiver::Marker && LastMarkerX == item->SrcX &&
                          LastMarkerY == item->SrcY;
  Run(ScopeOfDelete(W, ref), -1, [&] {
    DeleteResult deleted;
    Renew([&] { deleted = DeleteItem(W, ref); });
    if (lastMarker) LastMarkerX = LastMarkerY = NoLastMarker;
    return Step{.Made = true, .Text = QStringLiteral("Delete %1").arg(name), .Focus = item,
                .Saved = deleted.Saved, .Taken = std::move(deleted.Taken)};
  });
  SetModified(false);
  emit Changed({.Map = true});
  return true;
}

int EditSession::AddMarker(const QString& name, int x, int y) {
  const std::optional<int> id = NextWorldId(W);
  if (!id) {
    Dlg.ShowMessage(QStringLiteral("No new marker can be made: every Id is taken."));
    return -1;
  }
  int ref = -1;
  Run(ScopeOfMarkers(W), -1, [&] {
    ref = ::AddMarker(W, *id, name, x, y);
    LastMarkerX = x;
    LastMarkerY = y;
    const FileResult saved = W.SaveMarkers();
    Node* marker = W.ItemByRef(ref, true);
    return Step{.Made = true, .Text = QStringLiteral("Add marker %1").arg(marker->Name),
                .Focus = marker, .Saved = saved};
  });
  emit Changed({.Map = true});
  return ref;
}

void EditSession::RemoveAllMarkers() {
  // Pending changes go into their item first, while every reference still names it.
  if (PageModified) Store();
  Run(ScopeOfMarkers(W), -1, [&] {
    std::vector<std::unique_ptr<Node>> removed;
    FileResult userSaved;
    Renew([&] { removed = ::RemoveAllMarkers(W, &userSaved); });
    FileResult saved = W.SaveMarkers();
    if (!userSaved.Ok) saved.Fail(userSaved.Error);
    return Step{.Made = true, .Text = QStringLiteral("Remove all markers"), .Saved = saved,
                .Taken = std::move(removed)};
  });
  emit Changed({.Map = true});
}

EditSession::MapEditOutcome EditSession::MapEdit(int code, int editPoint, int x, int y,
                                                 bool dragStep) {
  // Only the item the page shows is edited, and only while it is the selected one, whose point
  // editPoint names: a drag never reaches another item.
  const Node* item = W.ItemByRef(Refs.EditorItem, true);
  if (!item || Refs.EditorItem != Refs.SelItem) return MapEditOutcome::NoItem;
  const QString kindText = KindName(Page.Kind);
  const EditBoxes boxes{Page.SrcY, Page.SrcX, Page.DestY, Page.DestX, Page.Desc};
  const MapEditResult edited = ApplyMapEdit(boxes, kindText, code, editPoint, x, y);
  if (edited.Refused) return MapEditOutcome::Refused;
  if (!(edited.Boxes == boxes)) {
    // The page changes as if the player had typed the texts.
    Page.SrcY = edited.Boxes.SrcY;
    Page.SrcX = edited.Boxes.SrcX;
    Page.DestY = edited.Boxes.DestY;
    Page.DestX = edited.Boxes.DestX;
    Page.Desc = edited.Boxes.Desc;
    SetModified(true);
    emit Changed({.Texts = true});
  }
  Store(EditText(code, editPoint, kindText, item->Name), dragStep ? Presses : -1);
  return MapEditOutcome::Done;
}

// --- Plans ---

void EditSession::NewPlan() {
  const ::NewPlan made = CreateDetailFile(W);
  Refs.CurDetail = made.Index;
  SessionChange shown{.Plan = true};
  if (const DetailNode* plan = W.DetailFiles.Get(made.Index)) shown.Lists.push_back({&plan->Items, {}});
  if (!made.Saved.Ok) Dlg.ShowMessage(made.Saved.Error);
  emit Changed(shown);
}

void EditSession::ChoosePlan(int index) {
  Refs.CurDetail = index;
  ChooseDetailFile(W, index);
  emit Changed({.Plan = true});
}

void EditSession::ClosePlan() {
  Refs.CurDetail = -1;
  emit Changed({.Plan = true});
}

// --- The history ---

void EditSession::UndoStep() {
  if (PageModified) {
    // Changes typed and not yet stored are what the player takes back first: they are stored
    // as a step of their own and undone, so that Redo can bring them back.
    const qint64 pushes = Undo.pushes();
    Store();
    if (Undo.pushes() == pushes && PageModified) {
      Load();  // not storable: the page shows the item again
      return;
    }
    if (Undo.pushes() != pushes) {
      InHistoryStep = true;
      Undo.undo();
      InHistoryStep = false;
      return;
    }
  }
  if (!Undo.canUndo()) return;
  InHistoryStep = true;
  Undo.undo();
  InHistoryStep = false;
}

void EditSession::RedoStep() {
  if (PageModified) {
    // Pending changes are stored before anything else, and a stored change ends what could be
    // redone.
    const qint64 pushes = Undo.pushes();
    Store();
    if (Undo.pushes() != pushes || PageModified) return;
  }
  if (!Undo.canRedo()) return;
  InHistoryStep = true;
  Undo.redo();
  InHistoryStep = false;
}

void EditSession::ForgetHistory() { Undo.clear(); }

RenewedRefs EditSession::ChangeItems(const std::function<void()>& change) {
  // The history holds items by identity; a change it does not record may free them.
  ForgetHistory();
  return Renew(change, true);
}

void EditSession::ShowHistoryStep(const ChangeShown& shown) {
  if (shown.LastMarker) {
    LastMarkerX = shown.LastMarker->X;
    LastMarkerY = shown.LastMarker->Y;
  }
  SessionChange change;
  change.FromHistory = true;
  change.Map = true;
  change.Lists = shown.Lists;
  for (Node* n : shown.Changed) {
    change.Items.push_back(n);
    change.Rows.push_back(W.RefOf(n));
  }
  QStringList problems = shown.Errors;
  if (shown.HistoryBroken) {
    problems << QStringLiteral(
        "The items are no longer where the undo history expects them; the history is cleared.");
    // Not from inside the step that is running.
    QTimer::singleShot(0, this, [this] { ForgetHistory(); });
  }
  if (!problems.isEmpty()) Dlg.ShowMessage(problems.join(u'\n'));
  change.Focus = W.RefOf(shown.Focus);
  emit Changed(change);
}
