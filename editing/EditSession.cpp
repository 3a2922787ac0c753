#include "editing/EditSession.h"

#include <QScopedValueRollback>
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

EditSession::EditSession(WorldDocument& doc, ItemRefs& refs, Dialogs& dialogs, QObject* parent)
    : QObject(parent),
      Doc(doc),
      Refs(refs),
      Dlg(dialogs),
      PageKinds(KindListFor(doc.Data(), -1)),
      Steps([this](StoredChange& step, bool forward) { ApplyStep(step, forward); }) {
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
  const Node* item = ref >= 0 ? W().ItemByRef(ref, true) : nullptr;
  PageKinds = KindListFor(W(), item ? ref : -1);
  // The page holds the item's fields, or nothing: whatever was pending is gone with them (text
  // typed with no item selected has no item to go to).
  Page = EditorTexts{};
  if (item) {
    Refs.EditorItem = ref;
    Page = TextsOf(*item);
    // The kind the kind list offers for it (an item of a kind the list lacks shows its first).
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
  const Node* item = W().ItemByRef(ref, true);
  if (!item) {
    // The texts belong to no item, or to one that is gone: they never reach another one.
    SetModified(false);
    emit Changed({});
    return true;
  }
  const StoreOutcome outcome = StoreInto(ref, Page, undoText, dragSession, true);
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
  emit Changed({.Texts = true, .Map = true});
  return true;
}

// --- Changes ---

StoreOutcome EditSession::StoreInto(int ref, const EditorTexts& texts, const QString& undoText,
                                    int dragSession, bool fromPage) {
  const Node* item = W().ItemByRef(ref, true);
  StoreOutcome outcome = StoreOutcome::NoItem;
  if (!item) return outcome;
  Run(ScopeOfStore(W(), ref), dragSession, [&](WorldDocument::Edit& e) {
    Step step;
    const StoreResult stored = StoreTexts(e.Data, ref, texts);
    outcome = stored.Outcome;
    if (stored.Outcome == StoreOutcome::Refused) Dlg.ShowMessage(stored.Why);
    if (stored.Outcome != StoreOutcome::Stored) return step;
    if (fromPage && stored.To == Receiver::Marker) SetLastMarker(item->SrcX, item->SrcY);
    step.Made = true;
    step.Text = undoText.isEmpty() ? QStringLiteral("Save %1").arg(item->Name) : undoText;
    step.Focus = item->Uid();
    step.Saved = stored.Saved;
    return step;
  });
  return outcome;
}

void EditSession::Run(const ChangeScope& scope, int dragSession, const Operation& op, bool shifts) {
  const MarkerPlace markerBefore = Last;
  FileRecorder files(W(), scope.Files);
  Step step;
  WorldDiff diff;
  auto change = [&] {
    diff = Doc.Change(scope, [&](WorldDocument::Edit& e) {
      // The files the step keeps are the only ones the change may write.
      e.Data.LimitSavesTo(&scope.Files);
      step = op(e);
      e.Data.LimitSavesTo(nullptr);
    });
  };
  if (shifts)
    Renew(change);
  else
    change();
  if (!step.Made) return;
  std::vector<FileState> written = files.Finish(W());
  if (!InHistoryStep && !(diff.Empty() && written.empty())) {
    auto stored =
        std::make_unique<StoredChange>(step.Text, std::move(diff), std::move(written), step.Focus);
    if (!(markerBefore == Last)) stored->SetLastMarker(markerBefore, Last);
    if (dragSession >= 0) stored->MergeAsDrag(dragSession);
    Steps.Push(std::move(stored));
  }
  if (!step.Saved.Ok) Dlg.ShowMessage(step.Saved.Error);
}

RenewedRefs EditSession::Renew(const std::function<void()>& change, bool reloaded) {
  const RefRenewal renewal = RefRenewal::Capture(Doc, Refs, reloaded);
  change();
  const RenewedRefs renewed = renewal.Apply(Doc, Refs, reloaded);
  // At once: the lists over the renewed rows must not show them before they know.
  SessionChange shown;
  shown.Renewed = renewed;
  emit Changed(shown);
  return renewed;
}

int EditSession::NewItem(int x, int y) {
  if (PageModified) Store();
  const DetailNode* plan = nullptr;
  ChangeScope scope;
  if (Refs.CurDetail >= 0) {
    plan = W().DetailFiles.Get(Refs.CurDetail);
    if (!plan) {
      Load();
      return -1;
    }
    scope = ScopeOfNewPlanItem(*plan);
  } else {
    scope = ScopeOfNewWorldItem(W());
  }
  int made = -1;
  bool noId = false;
  Run(scope, -1, [&](WorldDocument::Edit& e) {
    DetailNode* into = plan ? e.Data.DetailFiles.Get(Refs.CurDetail) : nullptr;
    const std::optional<int> id = into ? NextDetailId(e.Data, *into) : NextWorldId(e.Data);
    if (!id) {
      noId = true;
      return Step{};
    }
    const ::NewItem n =
        into ? NewPlanItem(e.Data, *into, *id, x, y) : NewWorldItem(e.Data, *id, x, y);
    made = n.Ref;
    const Node* item = e.Data.ItemByRef(n.Ref, true);
    return Step{.Made = true,
                .Text = QStringLiteral("New %1").arg(item->Name),
                .Focus = item->Uid(),
                .Saved = n.Saved};
  });
  if (noId) {
    Dlg.ShowMessage(QStringLiteral("No new item can be made: every Id is taken."));
    return -1;
  }
  emit Changed({.Map = true});
  return made;
}

bool EditSession::Delete(int ref) {
  const Node* item = ref >= 0 ? W().ItemByRef(ref, true) : nullptr;
  if (!item) return false;
  if (!Dlg.AskYesNo(QStringLiteral("Delete %1 ?").arg(item->Name))) return false;
  const QString name = item->Name;
  const ItemId uid = item->Uid();
  const bool lastMarker =
      ReceiverOf(W(), ref) == Receiver::Marker && Last.X == item->SrcX && Last.Y == item->SrcY;
  Run(
      ScopeOfDelete(W(), ref), -1,
      [&](WorldDocument::Edit& e) {
        DeleteResult deleted = DeleteItem(e.Data, ref);
        for (auto& n : deleted.Taken) e.Taken.push_back(std::move(n));
        if (lastMarker) SetLastMarker(NoLastMarker, NoLastMarker);
        return Step{.Made = true,
                    .Text = QStringLiteral("Delete %1").arg(name),
                    .Focus = uid,
                    .Saved = deleted.Saved};
      },
      true);
  SetModified(false);
  emit Changed({.Map = true});
  return true;
}

int EditSession::AddMarker(const QString& name, int x, int y) {
  const std::vector<int> made = PutMarkers({{name, x, y}}, QString(), true);
  return made.empty() ? -1 : made.front();
}

int EditSession::AddMarkers(const std::vector<MarkerSpot>& markers) {
  const QString text = markers.size() == 1
                           ? QStringLiteral("Import 1 marker")
                           : QStringLiteral("Import %1 markers").arg(markers.size());
  return static_cast<int>(PutMarkers(markers, text, false).size());
}

std::vector<int> EditSession::PutMarkers(const std::vector<MarkerSpot>& markers,
                                         const QString& stepText, bool becomeLast) {
  std::vector<int> refs;
  if (markers.empty()) return refs;
  bool noId = false;
  Run(ScopeOfMarkers(W()), -1, [&](WorldDocument::Edit& e) {
    refs.reserve(markers.size());
    for (const MarkerSpot& m : markers) {
      const std::optional<int> id = NextWorldId(e.Data);
      if (!id) {
        noId = true;
        break;
      }
      refs.push_back(::AddMarker(e.Data, *id, m.Name, m.X, m.Y));
    }
    if (refs.empty()) return Step{};
    if (becomeLast) {
      const Node* last = e.Data.ItemByRef(refs.back(), true);
      SetLastMarker(last->SrcX, last->SrcY);
    }
    const FileResult saved = e.Data.SaveMarkers();
    const Node* first = e.Data.ItemByRef(refs.front(), true);
    const bool one = stepText.isEmpty();
    return Step{.Made = true,
                .Text = one ? QStringLiteral("Add marker %1").arg(first->Name) : stepText,
                .Focus = one ? first->Uid() : 0,
                .Saved = saved};
  });
  if (noId) Dlg.ShowMessage(QStringLiteral("No new marker can be made: every Id is taken."));
  if (!refs.empty()) emit Changed({.Map = true});
  return refs;
}

bool EditSession::Rename(int ref, const QString& name) {
  if (PageModified && !Store()) return false;
  const Node* item = W().ItemByRef(ref, true);
  if (!item) return false;
  EditorTexts texts = TextsOf(*item);
  texts.Name = name;
  if (StoreInto(ref, texts, QStringLiteral("Rename %1").arg(item->Name), -1, false) !=
      StoreOutcome::Stored)
    return false;
  const bool onPage = Refs.EditorItem == ref;
  if (onPage) {
    // The page held what was stored before: it shows the new name, unmodified.
    Page.Name = item->Name;
    SetModified(false);
  }
  emit Changed({.Texts = onPage, .Map = true});
  return true;
}

bool EditSession::Remove(int ref) {
  // Delete leaves the page without pending changes: they reach their item first.
  if (PageModified && !Store()) return false;
  return Delete(ref);
}

void EditSession::RemoveAllMarkers() {
  // Pending changes go into their item first, while every reference still names it.
  if (PageModified) Store();
  Run(
      ScopeOfMarkers(W()), -1,
      [&](WorldDocument::Edit& e) {
        FileResult userSaved;
        for (auto& n : ::RemoveAllMarkers(e.Data, &userSaved)) e.Taken.push_back(std::move(n));
        FileResult saved = e.Data.SaveMarkers();
        if (!userSaved.Ok) saved.Fail(userSaved.Error);
        return Step{.Made = true, .Text = QStringLiteral("Remove all markers"), .Saved = saved};
      },
      true);
  emit Changed({.Map = true});
}

EditSession::MapEditOutcome EditSession::MapEdit(int code, int editPoint, int x, int y,
                                                 bool dragStep) {
  // Only the item the page shows is edited, and only while it is the selected one, whose point
  // editPoint names: a drag never reaches another item.
  const Node* item = W().ItemByRef(Refs.EditorItem, true);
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
  ChangeScope scope;
  scope.PlanList = true;
  ::NewPlan made;
  Doc.Change(scope, [&](WorldDocument::Edit& e) { made = CreateDetailFile(e.Data); });
  Refs.CurDetail = made.Index;
  if (!made.Saved.Ok) Dlg.ShowMessage(made.Saved.Error);
  emit Changed({.Plan = true});
}

void EditSession::ChoosePlan(int index) {
  Refs.CurDetail = index;
  Doc.Change({}, [&](WorldDocument::Edit& e) { ChooseDetailFile(e.Data, index); });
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
    const qint64 pushes = Steps.Pushes();
    Store();
    if (Steps.Pushes() == pushes && PageModified) {
      Load();  // not storable: the page shows the item again
      return;
    }
    if (Steps.Pushes() != pushes) {
      const QScopedValueRollback inStep(InHistoryStep, true);
      Steps.Undo();
      return;
    }
  }
  if (!Steps.CanUndo()) return;
  const QScopedValueRollback inStep(InHistoryStep, true);
  Steps.Undo();
}

void EditSession::RedoStep() {
  if (PageModified) {
    // Pending changes are stored before anything else, and a stored change ends what could be
    // redone.
    const qint64 pushes = Steps.Pushes();
    Store();
    if (Steps.Pushes() != pushes || PageModified) return;
  }
  if (!Steps.CanRedo()) return;
  const QScopedValueRollback inStep(InHistoryStep, true);
  Steps.Redo();
}

void EditSession::ForgetHistory() { Steps.Clear(); }

RenewedRefs EditSession::ChangeItems(const std::function<void()>& change) {
  // The history holds the items of the world as it is; a change it does not record takes them.
  ForgetHistory();
  return Renew(change, true);
}

void EditSession::ApplyStep(StoredChange& step, bool forward) {
  StepOutcome shown;
  // Items put back or taken out again shift every position after them.
  if (step.MovesItems())
    Renew([&] { shown = step.Apply(Doc, forward); });
  else
    shown = step.Apply(Doc, forward);
  ShowHistoryStep(shown);
}

void EditSession::ShowHistoryStep(const StepOutcome& shown) {
  if (shown.LastMarker) Last = *shown.LastMarker;
  SessionChange change;
  change.FromHistory = true;
  change.Map = true;
  QStringList problems = shown.Errors;
  if (shown.HistoryBroken) {
    problems << QStringLiteral(
        "The items are no longer where the undo history expects them; the history is cleared.");
    // Not from inside the step that is running.
    QTimer::singleShot(0, this, [this] { ForgetHistory(); });
  }
  if (!problems.isEmpty()) Dlg.ShowMessage(problems.join(u'\n'));
  change.Focus = Doc.RefOf(shown.Focus);
  emit Changed(change);
}
