/*
 * Lists the world's markers and lets the player rename, remove, go to, export and import them. The
 * dialog changes no marker itself: a handler turns the current row's id into a ref and hands it to
 * the session, and the document's Changed or Reloaded signal then leads to Refresh, which has the
 * row model take the markers anew. The model keeps ids alone and asks the document for the item
 * behind a row when its text is needed. While the window is hidden these signals are passed over,
 * and showEvent catches up.
 */
#include "MainMap/TManageMarkersD.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <unordered_set>

#include "editing/EditSession.h"
#include "markers/MarkerOps.h"
#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Hints.h"
#include "platform/Placement.h"
#include "platform/RegularFile.h"
#include "platform/SettingsKeys.h"
#include "world/AtomicFile.h"
#include "world/Coords.h"

namespace {

// A list of markers is a few bytes a marker: a larger file is none, and is not read whole.
constexpr qint64 MaxListBytes = 16 << 20;

const QString ListFilter = QStringLiteral("Marker lists (*.txt);;All files (*)");

// The names the program keeps its data, plans, picture and settings under (any letter case).
bool OwnFileName(const QString& name) {
  // Lowered first, so "Markers.DAT" counts too. Apart from the lock file only the ending decides:
  // "markers.dat.txt" is not held to be one of the program's names.
  const QString n = name.toLower();
  return n.endsWith(QLatin1String(".dat")) || n.endsWith(QLatin1String(".map")) ||
         n.endsWith(QLatin1String(".ini")) || n.endsWith(QLatin1String(".bmp")) ||
         n == QLatin1String("vorlith.lock");
}

}  // namespace

// The rows: the markers' document numbers, in the order of Items; a row's texts are made when
// the view asks for them.
class MarkerRowsModel : public QAbstractTableModel {
 public:
  // The model starts without rows; the first Take fills it.
  explicit MarkerRowsModel(const WorldDocument& doc, QObject* parent)
      : QAbstractTableModel(parent), Doc(doc) {}

  int rowCount(const QModelIndex& parent) const override {
    // The list is flat: a valid parent is itself a row, and a row has no children.
    return parent.isValid() ? 0 : static_cast<int>(Ids.size());
  }
  int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

  QVariant data(const QModelIndex& index, int role) const override {
    // A row whose id no longer leads to an item gives empty texts until the next Take drops it.
    const Node* n = ItemAt(index.row());
    if (!n || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    if (index.column() == 0) return QString(n->Name);
    // SrcY is the latitude and comes first, SrcX the longitude.
    return FormatLat(n->SrcY) + QStringLiteral(", ") + FormatLong(n->SrcX);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == 0 ? QStringLiteral("Name") : QStringLiteral("Location");
  }

  // The markers as the world holds them now; whether the rows changed (not only their texts).
  bool Take() {
    std::vector<ItemId> now;
    for (const MarkerEntry& m : MarkerEntries(Doc.Data())) now.push_back(Doc.IdOf(m.Ref));
    // The same ids in the same order mean that at most texts differ. The rows are then only
    // redrawn, and the view keeps its current row and its scroll position.
    if (now == Ids) {
      // Without the test an empty list would ask for row -1 as the last one and announce a range
      // that is not valid.
      if (!Ids.empty()) emit dataChanged(index(0, 0), index(rowCount({}) - 1, 1));
      return false;
    }
    // A reset makes the view forget its current row, so Refresh notes it beforehand and chooses
    // again when this returns true. Ids and Listed change together between the two calls.
    beginResetModel();
    Ids = std::move(now);
    Listed = std::unordered_set<ItemId>(Ids.begin(), Ids.end());
    endResetModel();
    return true;
  }

  // Whether change touches a marker, listed or to be listed: only then are the rows made anew
  // (a drag on the map changes an item at every step).
  bool Concerns(const WorldChange& change) const {
    // Both tests are needed. The kind finds a marker that is not listed yet, such as one just
    // added; Listed finds one that was removed or has become another kind, which the document can
    // no longer show to be a marker.
    const auto marker = [this](ItemId id) {
      const Node* n = Doc.ItemOf(id);
      return (n && n->Kind == KindMarker) || Listed.count(id) > 0;
    };
    if (std::any_of(change.Changed.begin(), change.Changed.end(), marker)) return true;
    for (const WorldChange::ListEdit& e : change.Lists)
      if (std::any_of(e.Added.begin(), e.Added.end(), marker) ||
          std::any_of(e.Removed.begin(), e.Removed.end(), marker))
        return true;
    return false;
  }

  const Node* ItemAt(int row) const {
    // The range test also takes the -1 that an invalid current index gives as its row.
    return row >= 0 && row < static_cast<int>(Ids.size()) ? Doc.ItemOf(Ids[size_t(row)]) : nullptr;
  }
  // 0 stands for no marker, and the callers test for it; no item may therefore have 0 as its id.
  ItemId IdAt(int row) const { return ItemAt(row) ? Ids[size_t(row)] : 0; }
  // A walk through all the rows, which Refresh needs at most once, and only after the rows have
  // changed.
  int RowOf(ItemId id) const {
    const auto it = std::find(Ids.begin(), Ids.end(), id);
    return it == Ids.end() ? -1 : static_cast<int>(it - Ids.begin());
  }

 private:
  const WorldDocument& Doc;
  std::vector<ItemId> Ids;
  // The same ids as Ids, for the lookup in Concerns: it runs for the ids of each change while the
  // window is visible, and a search through Ids would cost a walk every time.
  std::unordered_set<ItemId> Listed;
};

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const char* hint) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // In a dialog a push button is auto-default unless told otherwise, and would take Return when it
  // has the focus. With this off, Return goes to the one default button, Go To.
  button->setAutoDefault(false);
  SetHint(button, QString::fromLatin1(hint));
  return button;
}

QAction* KeyAction(QWidget* owner, const QList<QKeySequence>& keys,
                   Qt::ShortcutContext context = Qt::WindowShortcut) {
  auto* action = new QAction(owner);
  action->setShortcuts(keys);
  action->setShortcutContext(context);
  // The shortcut works only once the action belongs to a widget; being its child is not enough.
  owner->addAction(action);
  return action;
}

}  // namespace

TManageMarkersD::TManageMarkersD(const WorldDocument& doc, EditSession& session, Dialogs& dialogs,
                                 SettingsStore& settings, std::function<void(int)> goTo,
                                 QWidget* parent)
    : QDialog(parent), Doc(doc), Session(session), Dlg(dialogs), Ini(settings), GoTo(std::move(goTo)) {
  setObjectName(QStringLiteral("ManageMarkersD"));
  TakeWindowFont(this, parent);
  setWindowTitle(QStringLiteral("Manage Markers"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setSizeGripEnabled(true);
  resize(420, 320);

  Rows = new MarkerRowsModel(doc, this);
  MarkerList = new QTreeView(this);
  MarkerList->setObjectName(QStringLiteral("MarkerList"));
  MarkerList->setModel(Rows);
  MarkerList->setRootIsDecorated(false);
  // The view measures one row and takes its height for all, so laying out a long list does not ask
  // for the text of every row.
  MarkerList->setUniformRowHeights(true);
  MarkerList->setAllColumnsShowFocus(true);
  MarkerList->setSelectionMode(QAbstractItemView::SingleSelection);
  MarkerList->setSelectionBehavior(QAbstractItemView::SelectRows);
  MarkerList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Off, or the location column would take the spare width that is meant for the names.
  MarkerList->header()->setStretchLastSection(false);
  MarkerList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  MarkerList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  SetHint(MarkerList, QStringLiteral("|Every marker of the map (Return goes to it, F2 renames it, "
                                     "Delete removes it)"));

  RenameBtn = Button(this, "RenameBtn", "&Rename...", "|Give the chosen marker another name");
  RemoveBtn = Button(this, "RemoveBtn", "Re&move", "|Remove the chosen marker from the map");
  GoToBtn = Button(this, "GoToBtn", "&Go To", "|Center the map on the chosen marker");
  ExportBtn = Button(this, "ExportBtn", "&Export...",
                     "|Write every marker to a text file, one marker a line");
  ImportBtn = Button(this, "ImportBtn", "&Import...",
                     "|Add the markers of a text file, one marker a line");
  CloseBtn = Button(this, "CloseBtn", "Close", "|Close this window");
  GoToBtn->setDefault(true);  // Return in the list

  Note = new QLabel(this);
  Note->setObjectName(QStringLiteral("Note"));
  Note->setWordWrap(true);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {GoToBtn, RenameBtn, RemoveBtn}) buttons->addWidget(b);
  buttons->addSpacing(12);
  for (QPushButton* b : {ExportBtn, ImportBtn}) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  auto* top = new QHBoxLayout;
  top->addWidget(MarkerList, 1);
  top->addLayout(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(Note);

  connect(RenameBtn, &QPushButton::clicked, this, [this] { RenameBtnClick(); });
  connect(RemoveBtn, &QPushButton::clicked, this, [this] { RemoveBtnClick(); });
  connect(GoToBtn, &QPushButton::clicked, this, [this] { GoToBtnClick(); });
  connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
  connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportBtnClick(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::close);
  connect(MarkerList, &QTreeView::doubleClicked, this, [this] { GoToBtnClick(); });
  // The widget context limits F2, and Delete below, to the time the list itself has the focus.
  connect(KeyAction(MarkerList, {QKeySequence(Qt::Key_F2)}, Qt::WidgetShortcut),
          &QAction::triggered, this, [this] { RenameBtnClick(); });
  connect(KeyAction(MarkerList, {QKeySequence::Delete}, Qt::WidgetShortcut), &QAction::triggered,
          this, [this] { RemoveBtnClick(); });
  // The window's Undo and Redo, so that what was done here is taken back from here as well.
  connect(KeyAction(this, QKeySequence::keyBindings(QKeySequence::Undo)), &QAction::triggered,
          this, [this] { Session.UndoStep(); });
  // The same two keys as Redo in the map window's menu. They are repeated because a window
  // shortcut is heard only while its own window is active.
  connect(KeyAction(this, {QKeySequence(Qt::CTRL | Qt::Key_Y),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}),
          &QAction::triggered, this, [this] { Session.RedoStep(); });

  // Whatever changes the world (here, on the map, an undo, a reload) shows here at once.
  connect(&Doc, &WorldDocument::Changed, this, [this](const WorldChange& change) {
    if (isVisible() && Rows->Concerns(change)) Refresh();
  });
  connect(&Doc, &WorldDocument::Reloaded, this, [this] {
    // A reload brings no WorldChange to put to Concerns, so the rows are always taken anew.
    if (isVisible()) Refresh();
  });
  // Connected after setModel, which gives the view a new selection model. A model reset clears the
  // current row without this signal, which is why Refresh calls ShowButtons itself.
  connect(MarkerList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowButtons(); });
  // Open when the program ends: it opens there at the next start too.
  connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
    if (isVisible()) SavePlacement(*this, Ini, PlacementKey::MarkersSection);
  });
  // Fills the list and chooses its first row, so CurrentRef has an answer even before the window
  // is shown.
  Refresh();
}

TManageMarkersD::~TManageMarkersD() = default;

void TManageMarkersD::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous event comes from the window system, as when a minimized window is restored. That
  // is no opening: placement, rows and focus stay as they are.
  if (!event->spontaneous()) {
    RestorePlacement(*this, Ini, PlacementKey::MarkersSection);
    Refresh();
    // Return, F2 and Delete work at once, without a click into the list.
    MarkerList->setFocus();
  }
}

void TManageMarkersD::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) SavePlacement(*this, Ini, PlacementKey::MarkersSection);
  QDialog::hideEvent(event);
}

void TManageMarkersD::Refresh() {
  // Row and id are read before Take, whose reset would lose them. Without a current row they are
  // -1 and 0.
  const int row = MarkerList->currentIndex().row();
  const ItemId current = Rows->IdAt(row);
  if (Rows->Take()) {
    // The marker chosen stays chosen; when it is gone, the one that took its row.
    int now = current ? Rows->RowOf(current) : -1;
    // With five rows and the last one (4) removed, min(4, 3) chooses row 3, the new last one. When
    // the list is now empty the result is -1 and nothing is chosen.
    if (now < 0 && row >= 0) now = std::min(row, Rows->rowCount({}) - 1);
    if (now >= 0) Choose(now);
  }
  // Reached with rows but no choice on the first filling, and when an empty list gets its first
  // markers.
  if (!MarkerList->currentIndex().isValid() && Rows->rowCount({}) > 0) Choose(0);
  ShowButtons();
}

void TManageMarkersD::Choose(int row) {
  // Chosen and shown as chosen: the buttons act on the row the player sees marked.
  MarkerList->selectionModel()->setCurrentIndex(
      Rows->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TManageMarkersD::ShowButtons() {
  const bool chosen = CurrentRef() >= 0;
  for (QPushButton* b : {RenameBtn, RemoveBtn, GoToBtn}) b->setEnabled(chosen);
  // Export writes all the markers, so it depends on there being rows and not on the one chosen.
  ExportBtn->setEnabled(Rows->rowCount({}) > 0);
}

// The ref is looked up from the row's id at each call and is not kept, so a change of the world
// between two clicks leaves no old ref behind.
int TManageMarkersD::CurrentRef() const {
  const ItemId id = Rows->IdAt(MarkerList->currentIndex().row());
  return id ? Doc.RefOf(id) : -1;
}

// Read from the document and not from the rows, so export and import work with the world as it is
// at the click.
std::vector<MarkerSpot> TManageMarkersD::Listed() const { return MarkerSpots(Doc.Data()); }

void TManageMarkersD::RenameBtnClick() {
  const int ref = CurrentRef();
  const Node* marker = Doc.Data().ItemByRef(ref, true);
  if (!marker) return;
  const QString before = marker->Name;
  const QString typed = Dlg.PromptText(QStringLiteral("Rename Marker"),
                                       QStringLiteral("New name of marker:"), before);
  const QString name = KeptMarkerName(typed);
  // The comparison uses the form KeptMarkerName returns: typing that comes back to the old name is
  // no change and leaves no step in the history.
  if (name == before) return;
  Session.Rename(ref, name);
}

void TManageMarkersD::RemoveBtnClick() {
  const int ref = CurrentRef();
  // No question is asked first, since Undo brings the marker back.
  if (ref >= 0) Session.Remove(ref);
}

void TManageMarkersD::GoToBtnClick() {
  const int ref = CurrentRef();
  // An empty std::function would throw when called, hence the second test.
  if (ref >= 0 && GoTo) GoTo(ref);
}

QString TManageMarkersD::FolderForFiles() const {
  // The system may name no documents folder, or one that does not exist; the home folder then
  // takes its place.
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

void TManageMarkersD::ExportBtnClick() {
  const std::vector<MarkerSpot> markers = Listed();
  if (markers.empty()) return;
  const std::optional<QString> path = Dlg.ChooseSaveFile(
      QStringLiteral("Export Markers"),
      QDir(FolderForFiles()).filePath(QStringLiteral("Vorlith markers.txt")), ListFilter);
  if (!path || path->isEmpty()) return;
  // A list written over one of the program's own files would lose what it held (Markers.dat
  // itself, the database, a plan): the player chooses another name.
  const QFileInfo target(*path);
  // Compared as QFileInfo and not as text, so another spelling of the program folder, say with
  // "..", is still recognized. Both conditions must hold: a .dat file elsewhere may be written,
  // and so may a .txt file in this folder.
  if (QFileInfo(target.absolutePath()) == QFileInfo(Doc.Data().ProgramDir()) &&
      OwnFileName(target.fileName())) {
    Dlg.ShowMessage(QStringLiteral("\"%1\" is one of Vorlith's own files; the markers are "
                                   "exported to a file of another name.")
                        .arg(QDir::toNativeSeparators(*path)));
    return;
  }
  QString error;
  if (!WriteFileAtomically(*path, MarkerListBytes(markers), error)) {
    // Path and error go in with one arg call. Chained calls would put the error text into a path
    // that itself contains "%2".
    Dlg.ShowMessage(QStringLiteral("The markers could not be exported to \"%1\" (%2).")
                        .arg(QDir::toNativeSeparators(*path), error));
    return;
  }
  Note->setText(QStringLiteral("%1 exported to \"%2\".")
                    .arg(markers.size() == 1 ? QStringLiteral("1 marker")
                                             : QStringLiteral("%1 markers").arg(markers.size()),
                         QDir::toNativeSeparators(*path)));
}

void TManageMarkersD::ImportBtnClick() {
  const std::optional<QString> path =
      Dlg.ChooseOpenFile(QStringLiteral("Import Markers"), FolderForFiles(), ListFilter);
  if (!path || path->isEmpty()) return;
  const QString name = QFileInfo(*path).fileName();
  // Used only before AddMarkers is reached, so its "No marker was added" holds at every call.
  const auto refuse = [&](const QString& why) {
    Dlg.ShowMessage(QStringLiteral("No marker was added: \"%1\" %2").arg(name, why));
  };
  QFile file;
  FileKind kind = FileKind::Missing;
  QString error;
  if (!OpenRegularFile(*path, file, kind, error)) {
    refuse(QStringLiteral("cannot be read (%1).").arg(error));
    return;
  }
  // The size the system tells may be wrong (a file that grows): no more than a list holds.
  const QByteArray bytes = file.read(MaxListBytes + 1);
  // One byte more than the limit was asked for: a file of exactly 16,777,216 bytes passes, and a
  // longer one shows itself by the extra byte without being read to its end.
  if (bytes.size() > MaxListBytes) {
    refuse(QStringLiteral("is larger than a list of markers can be (%1 MB).")
               .arg(MaxListBytes >> 20));
    return;
  }
  // read returns what it got before a failure, so the bytes alone could pass for a shorter list;
  // without this test part of a file might be imported.
  if (file.error() != QFileDevice::NoError) {
    refuse(QStringLiteral("cannot be read (%1).").arg(file.errorString()));
    return;
  }
  const MarkerListReading list = ReadMarkerList(bytes);
  if (!list.Refused.isEmpty()) {
    refuse(list.Refused);
    return;
  }
  const MarkerImport import = PlanMarkerImport(Listed(), list);
  // With nothing to add the session is not called, so the history gets no empty step.
  if (import.Added.empty()) {
    Dlg.ShowMessage(ImportOutcome(name, list, import, 0));
    return;
  }
  // Lines that do not read may be a file that is not what the player meant: nothing is added
  // until they say so.
  if (!list.BadLines.empty() && !Dlg.AskYesNo(ImportQuestion(name, list, import))) return;
  // The note reports the number the session returns, not the number planned.
  const int added = Session.AddMarkers(import.Added);
  Note->setText(ImportOutcome(name, list, import, added));
}
