// The detail files (town plans) of the File menu on the real window.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "TestMain.h"
#include "editing/TSelectFileD.h"

namespace {

// Answers the plan dialog once it is up: picks the line file (none when empty), then presses
// the button of the given name.
void AnswerPlanDialog(const QString& file, const QString& button) {
  // The dialog blocks its caller until it closes, so this has to be queued before the call that
  // opens it; the zero timer then fires in the dialog's own event loop. Both strings are captured
  // by value because this function has returned by that time.
  QTimer::singleShot(0, [file, button] {
    auto* dialog = qobject_cast<TSelectFileD*>(QApplication::activeModalWidget());
    if (!dialog) return;
    const QList<QListWidgetItem*> lines = dialog->DetailList->findItems(file, Qt::MatchExactly);
    // With an empty name, or one the list does not hold, the dialog keeps whatever line it had
    // itself.
    if (!file.isEmpty() && !lines.isEmpty()) dialog->DetailList->setCurrentItem(lines.first());
    QTest::mouseClick(dialog->findChild<QToolButton*>(button), Qt::LeftButton);
  });
}

}  // namespace

// A test class declared in a .cpp file needs the .moc include at the file's end. Each test opens
// its own window over its own SampleFolder, so no plan or selection carries over. A slot ending in
// _data supplies the rows for the slot it is named after.
class DetailFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void fileMenuEntries();
  void entriesWorkOnlyOnTheEditPage();
  void newDetailFile();
  void aNameThatIsTakenDestroysNothing();
  void cancelledNameMakesNoPlan();
  void openDetailFile_data();
  void openDetailFile();
  void closeDetailFile();
};

void DetailFilesTest::fileMenuEntries() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QStringList captions;
  // Separators become "-", so one comparison checks captions, order and grouping together.
  for (QAction* a : w.File1->actions()) captions << (a->isSeparator() ? "-" : a->text());
  QCOMPARE(captions, (QStringList{"&New Detail File", "&Open Detail File...", "&Close Detail File",
                                  "-", "Save Map Picture...", "-", "E&xit"}));
  QCOMPARE(w.NewDetailFile1->statusTip(), QString("Open a new detail file from the Edit page"));
  QCOMPARE(w.OpenDetailFile1->statusTip(), QString("Open existing detail file from Edit page"));
  QCOMPARE(w.CloseDetailFile1->statusTip(), QString("Clase and save current details file"));
  for (QAction* a : {w.NewDetailFile1, w.OpenDetailFile1, w.CloseDetailFile1})
    QVERIFY(!a->icon().isNull());
  // File1Click: on the Map page all three are disabled; on the Edit page New and Open, and
  // Close while a plan is edited.
  w.File1Click();
  QVERIFY(!w.NewDetailFile1->isEnabled() && !w.OpenDetailFile1->isEnabled() &&
          !w.CloseDetailFile1->isEnabled());
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.File1Click();
  QVERIFY(w.NewDetailFile1->isEnabled() && w.OpenDetailFile1->isEnabled() &&
          !w.CloseDetailFile1->isEnabled());
  // Setting the index directly stands in for opening a plan: 0 is the first plan, -1 means none.
  // The entries are only brought up to date by File1Click, hence the second call.
  w.Refs.CurDetail = 0;
  w.File1Click();
  QVERIFY(w.CloseDetailFile1->isEnabled());
}

// Calls the handler directly, past the disabled menu entry, so the handler's own page check is
// what is tested. The queued answer is there to be taken: no prompt may appear, and no file may
// come of it.
void DetailFilesTest::entriesWorkOnlyOnTheEditPage() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  m.Dialogs->QueueText(QString("Town1"));
  w.NewDetailFile1Click();
  QCOMPARE(m.Dialogs->Prompts.size(), 0);
  QCOMPARE(w.Refs.CurDetail, -1);
  QVERIFY(!ExistsInFolder(folder, "Town1.map"));
}

void DetailFilesTest::newDetailFile() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  m.Dialogs->QueueText(QString("Town1"));
  w.NewDetailFile1->trigger();
  QCOMPARE(m.Dialogs->Prompts, QStringList{"Save Details|Name of detail file:|"});
  QVERIFY(ExistsInFolder(folder, "Town1.map"));
  // The file is created at once, but stays empty until an item is stored in the plan.
  QCOMPARE(ReadInFolder(folder, "Town1.map"), QByteArray());
  // The sample folder brings one plan, at index 0, so the new one gets index 1.
  QCOMPARE(w.Refs.CurDetail, 1);
  const DetailNode* plan = w.world().DetailFiles.Get(1);
  QCOMPARE(plan->BaseId, 20000);
  QVERIFY(DetailLblOf(w)->isVisible() && DetailFileOf(w)->isVisible());
  QCOMPARE(DetailFileOf(w)->text(), QString("Town1.map"));
  QCOMPARE(w.MapPage->currentIndex(), 2);
  QVERIFY(w.View.ShowDetails);  // MapPageChange ran
  // The next New puts a Building into it, one above its BaseId.
  w.EditSheet->NewBtnClick();
  const Node* n = w.ItemByRef(w.Refs.SelItem, true);
  QCOMPARE(int(n->Kind), int(KindBuilding));
  QCOMPARE(n->Id, 20001);
  QVERIFY(plan->Items.IndexOf(n) >= 0);
  // New writes the item without Save being pressed: the file that was empty above now starts with
  // its record.
  QVERIFY(ReadInFolder(folder, "Town1.map").startsWith("!20001,<new>,Building,"));
}

// The typed name differs from town.map in case only, so the check has to ignore case even where
// the file system does not. A new plan starts as an empty file, so going ahead would wipe the
// town; the bytes read beforehand show that it does not.
void DetailFilesTest::aNameThatIsTakenDestroysNothing() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  const QByteArray town = ReadInFolder(folder, "town.map");
  m.Dialogs->QueueText(QString("Town.MAP"));
  w.NewDetailFile1Click();
  QCOMPARE(ReadInFolder(folder, "town.map"), town);
  QCOMPARE(w.world().DetailFiles.Count(), 1);
  QCOMPARE(w.Refs.CurDetail, -1);
  QVERIFY(DetailLblOf(w)->isHidden());
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY(m.Dialogs->Messages.first().contains("already exists"));
}

void DetailFilesTest::cancelledNameMakesNoPlan() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.Refs.CurDetail = 0;
  // Shows the labels for the plan set above; without this they would be hidden from the start and
  // the check after the prompt would prove nothing.
  w.ShowDetailFile();
  m.Dialogs->QueueText(std::nullopt);
  w.NewDetailFile1Click();
  // Cancelling still ends the editing of the plan that was open: CurDetail goes from 0 to -1,
  // while the plan itself stays loaded.
  QCOMPARE(w.Refs.CurDetail, -1);
  QVERIFY(DetailLblOf(w)->isHidden() && DetailFileOf(w)->isHidden());
  QCOMPARE(w.world().DetailFiles.Count(), 1);
  QCOMPARE(w.world().NextDetailBase, 20000);  // the next plan takes the same BaseId
  QVERIFY(m.Dialogs->Messages.isEmpty());
}

void DetailFilesTest::openDetailFile_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("current");  // CurDetail after it
  QTest::newRow("a plan and OK") << "town.map"
                                 << "ExplorerButton1" << 1;
  QTest::newRow("OK without a line") << ""
                                     << "ExplorerButton1" << -1;
  QTest::newRow("Cancel") << "town.map"
                          << "ExplorerButton2" << -1;
  // Two plans are loaded in this test, at 0 and 1, so the new one becomes 2.
  QTest::newRow("New: the name prompt follows") << ""
                                                << "ExplorerButton3" << 2;
}

void DetailFilesTest::openDetailFile() {
  QFETCH(QString, line);
  QFETCH(QString, button);
  QFETCH(int, current);
  SampleFolder folder;
  // A second plan, written before the window loads the folder, moves town.map to index 1. Picking
  // it can then be told from a dialog that just takes the first plan.
  WriteInFolder(folder, "Abbey.map", "!1,Nave,Building,4S,4E,0S,0E,\r\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  QCOMPARE(w.world().DetailFiles.Get(1)->FileName, QString("town.map"));
  // A marker value that no plan here would produce: the rows that open nothing must leave it
  // alone.
  w.Doc->Change({}, [](WorldDocument::Edit& e) { e.Data.LastDetailId = 12345; });
  // Only the New row takes this answer; in the others no name is asked for.
  m.Dialogs->QueueText(QString("Fresh"));
  AnswerPlanDialog(line, button);
  w.OpenDetailFile1Click();
  QCOMPARE(w.Refs.CurDetail, current);
  if (current == 1) {
    // Opening a plan restarts the id counter behind its items: 20000 + 1 item = 20001, so the next
    // New in it would get 20002.
    QCOMPARE(w.world().LastDetailId, 20000 + 1);  // its BaseId + its item count
    QCOMPARE(DetailFileOf(w)->text(), QString("town.map"));
    QCOMPARE(w.MapPage->currentIndex(), 2);
  } else if (current == 2) {
    QCOMPARE(m.Dialogs->Prompts, QStringList{"Save Details|Name of detail file:|"});
    QCOMPARE(DetailFileOf(w)->text(), QString("Fresh.map"));
  } else {
    QCOMPARE(w.world().LastDetailId, 12345);
    QVERIFY(DetailLblOf(w)->isHidden());
  }
}

void DetailFilesTest::closeDetailFile() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.EditSheet);
  w.Refs.CurDetail = 0;
  w.ShowDetailFile();
  const QByteArray town = ReadInFolder(folder, "town.map");
  w.CloseDetailFile1Click();
  QCOMPARE(w.Refs.CurDetail, -1);
  QVERIFY(DetailLblOf(w)->isHidden() && DetailFileOf(w)->isHidden());
  QCOMPARE(ReadInFolder(folder, "town.map"), town);  // nothing is written
  QCOMPARE(w.world().DetailFiles.Count(), 1);        // and the plan stays loaded
  // With no plan open, New goes back to putting its item among the world's items.
  w.EditSheet->NewBtnClick();
  QVERIFY(w.world().Items.IndexOf(w.ItemByRef(w.Refs.SelItem, true)) >= 0);  // a world item
}

REGISTER_TEST(DetailFilesTest);
#include "DetailFilesTest.moc"
