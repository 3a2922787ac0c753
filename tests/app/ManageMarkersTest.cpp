// Markers > Manage Markers... on the real window, driven through the dialog's own buttons and
// keys: the list of every marker, the round trip of a list (export, remove all, import: the
// same markers), the files an import refuses or asks about before it writes anything, rename
// and remove with their undo (Ctrl+Z in the dialog), Go To, and an import of ten thousand lines
// that is one step of the history.
#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/TManageMarkersD.h"
#include "TestMain.h"
#include "TravelFixture.h"
#include "markers/MarkerOps.h"
#include "widgets/ItemListView.h"
#include "world/Coords.h"

namespace {

const QByteArray kMarkers = "!1,Pin,Marker,3S,3W,0S,0E,\r\n!2,Post,Marker,1S,1W,0S,0E,\r\n";

// Opens the markers list with its keys, as a player does, and gives it the keyboard.
TManageMarkersD* OpenList(TMain& w) {
  ActivateWindow(w);
  NearbyOf(w)->setFocus();
  QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  TManageMarkersD* d = w.MarkersList;
  if (!d || !d->isVisible()) return nullptr;
  // A dialog beside its active parent counts as active at once (it shares the activation):
  // the keys reach it only once the window system has made it the active window.
  if (!QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }))
    qWarning("markers list not active");
  return d;
}

QStringList Rows(const TManageMarkersD* d) {
  QStringList rows;
  const QAbstractItemModel* m = d->MarkerList->model();
  for (int r = 0; r < m->rowCount(); ++r)
    rows << m->index(r, 0).data().toString() + " | " + m->index(r, 1).data().toString();
  return rows;
}

void ClickRow(TManageMarkersD* d, int row) {
  QTreeView* list = d->MarkerList;
  const QRect at = list->visualRect(list->model()->index(row, 0));
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
}

// The records of a record file without their Ids ("!7,Pin,..." is "Pin,...").
QStringList WithoutIds(const QByteArray& file) {
  QStringList records;
  for (const QByteArray& line : file.split('\n'))
    if (line.startsWith('!'))
      records << QString::fromLatin1(line.mid(line.indexOf(',') + 1).trimmed());
  return records;
}

// The sample world with two markers of Markers.dat beside the sample's Flag of User.dat, in
// the window, and the markers list opened on it.
struct ListWindow {
  SampleFolder Folder;
  OpenedMain M;
  TManageMarkersD* List = nullptr;
  explicit ListWindow(bool markers = true) {
    if (markers) WriteInFolder(Folder, "Markers.dat", kMarkers);
    M = OpenMain(Folder);
    List = OpenList(*M.Main);
  }
  TMain& W() { return *M.Main; }
};

void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

void Undo(TManageMarkersD* d) { QTest::keyClick(d->MarkerList, Qt::Key_Z, Qt::ControlModifier); }

QString Write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
  return path;
}

}  // namespace

class ManageMarkersTest : public QObject {
  Q_OBJECT
 private slots:
  void menuEntryOpensTheList();
  void exportRemoveAllImport();
  void importFiles_data();
  void importFiles();
  void renameAndRemoveWithUndo();
  void renameStoresThePendingPageFirst();
  void goToTheChosenMarker();
  void largeImportIsOneStep();
};

void ManageMarkersTest::menuEntryOpensTheList() {
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", kMarkers);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  QVERIFY(ClickMainMenuEntry(w, w.Markers2, w.ManageMarkers1));
  QVERIFY(w.MarkersList && w.MarkersList->isVisible());
  TManageMarkersD* d = w.MarkersList;
  QCOMPARE(d->windowTitle(), QString("Manage Markers"));
  // Every marker, whichever file holds it, in the order of Go to Marker.
  QCOMPARE(Rows(d), (QStringList{"Flag | 40N, 40E", "Pin | 3S, 3W", "Post | 1S, 1W"}));
  // A marker added on the map shows at once.
  m.Dialogs->QueueText(QStringLiteral("Camp"));
  w.SelectAt(4560, -1230);
  ActivateWindow(w);
  NearbyOf(w)->setFocus();
  QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier);
  QCOMPARE(Rows(d).last(), QString("Camp | 12.3N, 45.6E"));
  // Closed and opened again: the same window, where it was.
  QTest::keyClick(d->MarkerList, Qt::Key_Escape);
  QVERIFY(!d->isVisible());
  QVERIFY(ReadInFolder(folder, "vorlith.ini").contains("[Markers]"));
  QCOMPARE(OpenList(w), d);
  QCOMPARE(Rows(d).size(), 4);
}

// The list a player keeps or passes on comes back whole: the same names at the same places.
void ManageMarkersTest::exportRemoveAllImport() {
  ListWindow t;
  auto& [folder, m, d] = t;
  TMain& w = t.W();
  QVERIFY(d);
  const std::vector<MarkerSpot> before = MarkerSpots(w.world());
  QCOMPARE(before.size(), size_t(3));
  // Not over a file of the program's own: Markers.dat would lose its markers.
  const QByteArray markersDat = ReadInFolder(folder, "Markers.dat");
  m.Dialogs->QueueSaveFile(folder.Path() + "/markers.DAT");
  Click(d->ExportBtn);
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY(m.Dialogs->Messages.takeFirst().contains("one of Vorlith's own files"));
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), markersDat);
  QTemporaryDir dir;
  const QString file = dir.filePath("friends.txt");
  m.Dialogs->QueueSaveFile(file);
  Click(d->ExportBtn);
  QFile exported(file);
  QVERIFY(exported.open(QIODevice::ReadOnly));
  QCOMPARE(exported.readAll(), QByteArray("Flag, 40N, 40E\r\nPin, 3S, 3W\r\nPost, 1S, 1W\r\n"));
  QVERIFY(d->Note->text().contains("3 markers exported"));

  QVERIFY(ClickMainMenuEntry(w, w.Markers2, w.RemoveAllMarkers1));
  QVERIFY(MarkerSpots(w.world()).empty());
  QVERIFY(Rows(d).isEmpty());
  QVERIFY(!d->ExportBtn->isEnabled());
  QVERIFY(!d->RemoveBtn->isEnabled());

  m.Dialogs->QueueOpenFile(file);
  Click(d->ImportBtn);
  QCOMPARE(MarkerSpots(w.world()), before);
  QCOMPARE(m.Dialogs->Questions, QStringList{});  // a clean list is added without a question
  QCOMPARE(m.Dialogs->Messages, QStringList{});
  QVERIFY2(d->Note->text().contains("3 markers added from \"friends.txt\""),
           qPrintable(d->Note->text()));
  // Written at once, each marker with an Id of its own.
  QCOMPARE(WithoutIds(ReadInFolder(folder, "Markers.dat")),
           QStringList({"Flag,Marker,40N,40E,0S,0E,", "Pin,Marker,3S,3W,0S,0E,",
                        "Post,Marker,1S,1W,0S,0E,"}));
  // The same file again adds nothing: they are all there.
  m.Dialogs->QueueOpenFile(file);
  Click(d->ImportBtn);
  QCOMPARE(MarkerSpots(w.world()), before);
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY(m.Dialogs->Messages[0].contains("3 markers were already there"));
  // The import is one step: Ctrl+Z here takes it back, file and all.
  Undo(d);
  QVERIFY(MarkerSpots(w.world()).empty());
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), QByteArray());
  QCOMPARE(m.Dialogs->Unanswered, 0);
}

void ManageMarkersTest::importFiles_data() {
  QTest::addColumn<QByteArray>("bytes");  // the file's; empty with folder: a folder in its place
  QTest::addColumn<bool>("folder");
  QTest::addColumn<int>("answer");         // to the question: -1 none is asked, 0 No, 1 Yes
  QTest::addColumn<QStringList>("added");  // names of the markers added
  QTest::addColumn<QString>("said");       // in the message or the dialog's note
  const QByteArray bad = "Camp, 12.3N, 45.6W\nno comma\nHill, 1N\nFort, a0a00024\n";
  QTest::newRow("bad lines, No: nothing written")
      << bad << false << 0 << QStringList{} << "2 lines that cannot be read";
  QTest::newRow("bad lines, Yes: the others added")
      << bad << false << 1 << QStringList{"Camp", "Fort"} << "2 lines were not read";
  QTest::newRow("empty") << QByteArray() << false << -1 << QStringList{} << "it is empty";
  QTest::newRow("only bad lines") << QByteArray("a\nb\n") << false << -1 << QStringList{}
                                  << "holds no line that names a marker (line 1";
  QTest::newRow("duplicates only, and a bad line")
      << QByteArray("Pin, 3S, 3W\nPost, 1S, 1W\nPin, 3S, 3W\nzz\n") << false << -1 << QStringList{}
      << "3 markers were already there";
  QTest::newRow("UTF-16 without its mark")
      << QByteArray("C\0a\0m\0p\0,\0 \0001\0N\0,\0 \0001\0W\0", 24) << false << -1 << QStringList{}
      << "holds no text";
  QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << false << -1
                             << QStringList{} << "holds no text";
  QTest::newRow("a folder in the file's place")
      << QByteArray() << true << -1 << QStringList{} << "cannot be read";
}

void ManageMarkersTest::importFiles() {
  QFETCH(QByteArray, bytes);
  QFETCH(bool, folder);
  QFETCH(int, answer);
  QFETCH(QStringList, added);
  QFETCH(QString, said);
  ListWindow t;
  auto& [sample, m, d] = t;
  TMain& w = t.W();
  QVERIFY(d);
  QTemporaryDir dir;
  QString path = dir.filePath("list.txt");
  if (folder)
    QVERIFY(QDir(dir.path()).mkdir("list.txt"));
  else
    path = Write(dir, "list.txt", bytes);
  QVERIFY(!path.isEmpty());
  const QByteArray markersBefore = ReadInFolder(sample, "Markers.dat");
  const int rows = Rows(d).size();
  const bool couldUndo = w.Undo1->isEnabled();
  if (answer >= 0) m.Dialogs->QueueYesNo(answer == 1);
  m.Dialogs->QueueOpenFile(path);
  Click(d->ImportBtn);
  QCOMPARE(m.Dialogs->Questions.size(), answer >= 0 ? 1 : 0);
  QCOMPARE(m.Dialogs->Unanswered, 0);
  const QString told = (m.Dialogs->Questions + m.Dialogs->Messages).join('\n') + d->Note->text();
  QVERIFY2(told.contains(said), qPrintable(told));
  QCOMPARE(Rows(d).size(), rows + added.size());
  QStringList names;
  for (const MarkerSpot& s : MarkerSpots(w.world())) names << s.Name;
  QCOMPARE(names.mid(rows), added);
  if (added.isEmpty()) {
    // Nothing written, nothing to undo.
    QCOMPARE(ReadInFolder(sample, "Markers.dat"), markersBefore);
    QCOMPARE(w.Undo1->isEnabled(), couldUndo);
  } else {
    QVERIFY(ReadInFolder(sample, "Markers.dat").contains(",Fort,Marker,26.4N,26.5E,"));
  }
}

void ManageMarkersTest::renameAndRemoveWithUndo() {
  ListWindow t;
  auto& [folder, m, d] = t;
  TMain& w = t.W();
  QVERIFY(d);
  const QByteArray before = ReadInFolder(folder, "Markers.dat");
  // F2 on Pin: the prompt opens on its name; the new one is kept as the record file keeps it.
  ClickRow(d, 1);
  m.Dialogs->QueueText(QStringLiteral("Harbour, north"));
  QTest::keyClick(d->MarkerList, Qt::Key_F2);
  QCOMPARE(m.Dialogs->Prompts, QStringList{"Rename Marker|New name of marker:|Pin"});
  QCOMPARE(Rows(d)[1], QString("Harbour; north | 3S, 3W"));
  QCOMPARE(WithoutIds(ReadInFolder(folder, "Markers.dat")),
           QStringList({"Harbour; north,Marker,3S,3W,0S,0E,", "Post,Marker,1S,1W,0S,0E,"}));
  QCOMPARE(w.Undo1->text(), QString("Undo Rename Pin"));
  Undo(d);
  QCOMPARE(Rows(d)[1], QString("Pin | 3S, 3W"));
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), before);
  // The user's own marker (User.dat) is renamed in its file, with the Rename button.
  ClickRow(d, 0);
  m.Dialogs->QueueText(QStringLiteral("Banner"));
  Click(d->RenameBtn);
  QVERIFY(ReadInFolder(folder, "User.dat").contains(",Banner,Marker,"));
  QVERIFY(!ReadInFolder(folder, "User.dat").contains(",Flag,"));
  // Cancel in the prompt renames nothing.
  const int steps = w.Session->History()->Pushes();
  m.Dialogs->QueueText(std::nullopt);
  Click(d->RenameBtn);
  QCOMPARE(w.Session->History()->Pushes(), steps);

  // Delete asks; No keeps the marker, Yes removes it, from the file too; Ctrl+Z brings it back.
  ClickRow(d, 2);
  m.Dialogs->QueueYesNo(false);
  QTest::keyClick(d->MarkerList, Qt::Key_Delete);
  QCOMPARE(m.Dialogs->Questions, QStringList{"Delete Post ?"});
  QCOMPARE(Rows(d).size(), 3);
  m.Dialogs->QueueYesNo(true);
  Click(d->RemoveBtn);
  QCOMPARE(Rows(d), (QStringList{"Banner | 40N, 40E", "Pin | 3S, 3W"}));
  QCOMPARE(WithoutIds(ReadInFolder(folder, "Markers.dat")), QStringList{"Pin,Marker,3S,3W,0S,0E,"});
  QCOMPARE(RefNamed(w, "Post"), -1);
  // The row that took its place is the one chosen (here the last one left).
  QCOMPARE(d->CurrentRef(), RefNamed(w, "Pin"));
  Undo(d);
  QCOMPARE(Rows(d).size(), 3);
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), before);
  QVERIFY(RefNamed(w, "Post") >= 0);
  // And Ctrl+Y does it again.
  QTest::keyClick(d->MarkerList, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(RefNamed(w, "Post"), -1);
  QCOMPARE(m.Dialogs->Unanswered, 0);
}

// Texts typed on the Edit page for another item are stored into it before the rename, not
// lost with it.
void ManageMarkersTest::renameStoresThePendingPageFirst() {
  SampleFolder folder;
  WriteInFolder(folder, "Markers.dat", kMarkers);
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ShowPage(w, w.EditSheet);
  w.SelectItem(RefMemo);
  NodeNameOf(w)->setText("Memo kept");
  QVERIFY(w.Session->Modified());
  TManageMarkersD* d = OpenList(w);
  QVERIFY(d);
  ClickRow(d, 2);
  m.Dialogs->QueueText(QStringLiteral("Gate post"));
  Click(d->RenameBtn);
  QVERIFY(RefNamed(w, "Gate post") >= 0);
  QCOMPARE(RefNamed(w, "Memo kept"), int(RefMemo));
  QVERIFY(ReadInFolder(folder, "User.dat").contains(",Memo kept,"));
  QVERIFY(!w.Session->Modified());
  ClickRow(d, 2);
  m.Dialogs->QueueYesNo(true);
  NodeNameOf(w)->setText("Memo again");
  Click(d->RemoveBtn);
  QCOMPARE(RefNamed(w, "Gate post"), -1);
  QVERIFY(ReadInFolder(folder, "User.dat").contains(",Memo again,"));
}

void ManageMarkersTest::goToTheChosenMarker() {
  ListWindow t;
  TMain& w = t.W();
  TManageMarkersD* d = t.List;
  QVERIFY(d);
  ClickRow(d, 2);
  QTest::keyClick(d->MarkerList, Qt::Key_Return);  // as Go to Marker: at the whole map, selected
  QCOMPARE(w.Refs.SelItem, RefNamed(w, "Post"));
  QCOMPARE(w.Selection.CursorX, -100);
  QCOMPARE(w.Selection.CursorY, 100);
  QVERIFY(d->isVisible());  // the list stays beside the map
  ClickRow(d, 1);
  Click(d->GoToBtn);
  QCOMPARE(w.Refs.SelItem, RefNamed(w, "Pin"));
  QCOMPARE(w.Session->LastMarker().X, -300);
}

// Ten thousand lines are one step of the history, named for them; one undo takes them all.
// (How fast that is, bench_editing measures.)
void ManageMarkersTest::largeImportIsOneStep() {
  ListWindow t(false);
  auto& [folder, m, d] = t;
  TMain& w = t.W();
  QVERIFY(d);
  std::vector<MarkerSpot> many;
  for (int i = 0; i < 10000; ++i)
    many.push_back({QStringLiteral("M%1").arg(i), i - 5000, 40 - i % 80});
  QTemporaryDir dir;
  const QString path = Write(dir, "many.txt", MarkerListBytes(many));
  const int steps = w.Session->History()->Pushes();
  m.Dialogs->QueueOpenFile(path);
  Click(d->ImportBtn);
  QCOMPARE(w.Session->History()->Pushes(), steps + 1);
  QCOMPARE(w.Undo1->text(), QString("Undo Import 10000 markers"));
  QCOMPARE(Rows(d).size(), 10001);  // with Flag
  QCOMPARE(MarkerSpots(w.world()).back(), many.back());
  Undo(d);
  QCOMPARE(Rows(d).size(), 1);
  QCOMPARE(ReadInFolder(folder, "Markers.dat"), QByteArray());
}

REGISTER_TEST(ManageMarkersTest);
#include "ManageMarkersTest.moc"
