// New plans, the choice of a plan, and the dialog that lists them.
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include "EditingFixture.h"
#include "TestMain.h"
#include "editing/PlanFiles.h"
#include "editing/TSelectFileD.h"

// Checks how a plan is created, chosen and picked from a list. CreateDetailFile asks for a name
// through the world's prompt, then adds an empty plan, does nothing on an empty answer or reports
// an error. ChooseDetailFile sets LastDetailId from the plan's item count, and TSelectFileD
// returns a result code and a position in DetailFiles. Each test has its own EditingFolder loaded
// into a World, where town.map is the only plan unless the test writes others before Load.
class PlanFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void newPlanNames_data();
  void newPlanNames();
  void anExistingFileIsNeverReplaced_data();
  void anExistingFileIsNeverReplaced();
  void choosingAPlanCountsItsItems();
  void dialogListsThePlansAlphabetically();
  void dialogIsWideEnoughForItsTitle();
  void dialogResults_data();
  void dialogResults();
};

void PlanFilesTest::newPlanNames_data() {
  QTest::addColumn<QString>("answer");  // empty: Cancel
  QTest::addColumn<QString>("file");    // empty: no plan
  QTest::newRow("a name gets .map") << "Town1"
                                    << "Town1.map";
  // The ending is compared without regard to case, so no second ".map" is added.
  QTest::newRow(".map in any case is kept") << "plan.MAP"
                                            << "plan.MAP";
  // Only the last part of the path counts, which keeps the new plan inside the program folder.
  QTest::newRow("a folder is dropped") << "../elsewhere"
                                       << "elsewhere.map";
  QTest::newRow("Cancel") << ""
                          << "";
}

void PlanFilesTest::newPlanNames() {
  QFETCH(QString, answer);
  QFETCH(QString, file);
  EditingFolder folder;
  const auto w = folder.Load();
  QStringList asked;
  // Stands in for the input box and records each question, so the comparison below also proves
  // that it was asked exactly once, with an empty proposal after the last bar.
  w->SetPrompt([&](const QString& caption, const QString& label, const QString& text) {
    asked << caption + "|" + label + "|" + text;
    return answer;
  });
  const int base = w->NextDetailBase;
  const NewPlan made = CreateDetailFile(*w);
  QCOMPARE(asked, QStringList{"Save Details|Name of detail file:|"});
  // Cancel is no failure: Saved.Ok is true in both cases, and only Index -1 says that no plan was
  // made.
  QVERIFY(made.Saved.Ok);
  if (file.isEmpty()) {
    QCOMPARE(made.Index, -1);
    QCOMPARE(w->DetailFiles.Count(), 1);
    QCOMPARE(w->NextDetailBase, base);  // the next plan takes the same BaseId
    return;
  }
  QCOMPARE(made.Index, 1);
  const DetailNode* plan = w->DetailFiles.Get(1);
  QCOMPARE(plan->FileName, file);
  QCOMPARE(plan->BaseId, ItemRefBase * 2);  // position k has BaseId 10000 * (k + 1)
  // An empty plan has no items to count, so LastDetailId is the bare BaseId, here 20000.
  QCOMPARE(w->LastDetailId, plan->BaseId);
  QCOMPARE(w->NextDetailBase, base + ItemRefBase);
  QVERIFY(folder.Exists(file));
  // The file is on disk at once, with no bytes, before any item is stored in it.
  QCOMPARE(folder.Read(file), QByteArray());
}

void PlanFilesTest::anExistingFileIsNeverReplaced_data() {
  QTest::addColumn<QString>("answer");
  // The answer becomes town.map before the check, so leaving out the ending does not get past it.
  QTest::newRow("a loaded plan") << "town";
  QTest::newRow("in another case") << "TOWN.map";
  QTest::newRow("a file that is not loaded") << "later.map";
}

void PlanFilesTest::anExistingFileIsNeverReplaced() {
  QFETCH(QString, answer);
  EditingFolder folder;
  const auto w = folder.Load();
  // Written after Load on purpose: the world does not know this file, so only a look at the disk
  // can find it. Written earlier, it would be a loaded plan and the count of 1 below would fail.
  folder.Write("later.map", "!1,Kept,Road,1S,1E,0S,0E,\r\n");
  const QByteArray town = folder.Read("town.map");
  w->SetPrompt([&](const QString&, const QString&, const QString&) { return answer; });
  const NewPlan made = CreateDetailFile(*w);
  QVERIFY(!made.Saved.Ok);
  QVERIFY(made.Saved.Error.contains("already exists"));
  QCOMPARE(made.Index, -1);
  QCOMPARE(w->DetailFiles.Count(), 1);
  QCOMPARE(folder.Read("town.map"), town);
  QCOMPARE(folder.Read("later.map"), QByteArray("!1,Kept,Road,1S,1E,0S,0E,\r\n"));
}

void PlanFilesTest::choosingAPlanCountsItsItems() {
  EditingFolder folder;
  const auto w = folder.Load();
  // Cleared first, so that the value checked below can only come from ChooseDetailFile: 10000 plus
  // the one item Hall gives 10001.
  w->LastDetailId = 0;
  QVERIFY(ChooseDetailFile(*w, 0));
  QCOMPARE(w->LastDetailId, ItemRefBase + 1);
  // With one plan loaded, position 1 is past the end and is turned down.
  QVERIFY(!ChooseDetailFile(*w, 1));
}

void PlanFilesTest::dialogListsThePlansAlphabetically() {
  EditingFolder folder;
  folder.Write("Beta.map", "");
  folder.Write("alpha.map", "");
  const auto w = folder.Load();
  // Tells the two sort orders apart: by character code the capital Z would come before
  // "alpha.map", while a sort that ignores case puts it last.
  w->DetailFiles.Get(2)->FileName = "Zed.map";  // town.map, named as typed (not lower case)
  TSelectFileD dialog(*w);
  dialog.show();
  QCOMPARE(dialog.windowTitle(), QString("Select a Detail File"));
  QCOMPARE(dialog.height(), 221);
  QVERIFY(dialog.width() >= 183);  // wider where the title needs it (below)
  QStringList lines;
  QList<int> plans;
  for (int i = 0; i < dialog.DetailList->count(); ++i) {
    lines << dialog.DetailList->item(i)->text();
    // Each line carries its plan's position in DetailFiles, so a choice does not depend on the
    // order of the lines.
    plans << dialog.DetailList->item(i)->data(Qt::UserRole).toInt();
  }
  QCOMPARE(lines, (QStringList{"alpha.map", "beta.map", "Zed.map"}));
  QCOMPARE(plans, (QList<int>{0, 1, 2}));
  QCOMPARE(dialog.SelectedPlan(), -1);
  // focusWidget() names the child that gets the keys once the window is active, so this holds even
  // if the window system has not activated it.
  QCOMPARE(dialog.focusWidget(), dialog.DetailList);
  for (QToolButton* b : {dialog.ExplorerButton1, dialog.ExplorerButton2, dialog.ExplorerButton3}) {
    QCOMPARE(b->size(), QSize(60, 23));
    QVERIFY(!b->icon().isNull());
  }
}

void PlanFilesTest::dialogIsWideEnoughForItsTitle() {
  EditingFolder folder;
  const auto w = folder.Load();
  const QString name = QGuiApplication::applicationDisplayName();
  QGuiApplication::setApplicationDisplayName("Vorlith");
  TSelectFileD dialog(*w);
  // The name is global to the program, so it is put back before any check can leave the test
  // early. The dialog must therefore work out its width in its constructor.
  QGuiApplication::setApplicationDisplayName(name);
  // The window system shows the title with the program's name, in a bold face, beside the
  // window's icon and its three buttons of at least 16 pixels each.
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int title = QFontMetrics(bold).horizontalAdvance("Select a Detail File \u2014 Vorlith");
  // The icon and three buttons at 16 pixels each add 64 to the width of the title.
  QVERIFY2(dialog.width() >= title + 4 * 16,
           qPrintable(QString("%1 pixels for a title of %2").arg(dialog.width()).arg(title)));
  QCOMPARE(dialog.height(), 221);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  // The list and the panel must grow with the widened dialog and leave no strip at the side.
  QCOMPARE(dialog.DetailList->width(), dialog.width());
  QCOMPARE(dialog.Panel1->width(), dialog.width());
}

void PlanFilesTest::dialogResults_data() {
  QTest::addColumn<QString>("button");  // empty: a double click on the second line
  QTest::addColumn<int>("result");
  QTest::newRow("OK") << "ExplorerButton1" << int(TSelectFileD::OkResult);
  QTest::newRow("Cancel") << "ExplorerButton2" << int(TSelectFileD::CancelResult);
  QTest::newRow("New") << "ExplorerButton3" << int(TSelectFileD::NewResult);
  QTest::newRow("double click") << "" << int(TSelectFileD::OkResult);
}

void PlanFilesTest::dialogResults() {
  QFETCH(QString, button);
  QFETCH(int, result);
  EditingFolder folder;
  // Written before Load, so north.map takes position 0 and town.map position 1, the same order as
  // the lines.
  folder.Write("north.map", "");
  const auto w = folder.Load();
  TSelectFileD dialog(*w);
  dialog.show();
  // Mouse events need a window that is shown and laid out; before that, the rectangle of a line
  // may not be final.
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QListWidget* list = dialog.DetailList;
  if (button.isEmpty()) {
    const QPoint at = list->visualItemRect(list->item(1)).center();
    // An item view gets its mouse events through its viewport, so both clicks go there, with
    // positions relative to it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  } else {
    list->setCurrentRow(1);
    // The button is found by its object name, so the names in the rows must match those the dialog
    // sets.
    QTest::mouseClick(dialog.findChild<QToolButton*>(button), Qt::LeftButton);
  }
  QCOMPARE(dialog.result(), result);
  QVERIFY(!dialog.isVisible());
  // The selection is reported after Cancel and New too, so a caller has to look at result() before
  // using it.
  QCOMPARE(dialog.SelectedPlan(), 1);  // "town.map", second in DetailFiles
}

REGISTER_TEST(PlanFilesTest);
#include "PlanFilesTest.moc"
