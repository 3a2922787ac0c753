// The Search page on the real window: its controls, searches by words, phrases and dates,
// the selected result kept, the double click back to the map, Ctrl+F.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "widgets/ItemListView.h"

namespace {

// Dated items after the sample's six (the sample's own items have no date).
int AddDated(TMain& w, const char* name, const QString& notes, const QDate& day) {
  auto n = std::make_unique<Node>();
  n->Name = QString::fromLatin1(name);
  n->Desc = notes;
  n->Kind = KindShop;
  n->SrcX = 2000;
  n->SrcY = 2000;
  n->Updated = QDateTime(day, QTime(0, 0));
  return AddWorldItem(w, std::move(n));
}

// Types text into SearchStr and presses Enter.
void Search(TMain& w, const QString& text) {
  w.MainPage->setCurrentWidget(w.SearchSheet);
  KeywordsBox(w)->setText(text);
  QTest::keyClick(KeywordsBox(w), Qt::Key_Return);
}

}  // namespace

class SearchPageTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsAtTheirPlaces();
  void searches_data();
  void searches();
  void unreadableDateIsTold_data();
  void unreadableDateIsTold();
  void leavingTheBoxSearches();
  void selectedResultStays();
  void doubleClickGoesBackToTheMap();
  void ctrlFSelectsTheKeywords();
  void searchFollowsEveryStoredChange();
};

void SearchPageTest::controlsAtTheirPlaces() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.SearchSheet);
  QCoreApplication::processEvents();
  auto* panel = w.findChild<QWidget*>("Panel7");
  QVERIFY(panel);
  QCOMPARE(panel->height(), 29);
  QCOMPARE(panel->y(), 0);
  auto* label = w.findChild<QLabel*>("Label7");
  QCOMPARE(label->text(), QString("Keywords:"));
  QCOMPARE(label->pos(), QPoint(0, 6));
  QCOMPARE(KeywordsBox(w)->parentWidget(), panel);
  QCOMPARE(KeywordsBox(w)->pos(), QPoint(56, 4));
  QCOMPARE(KeywordsBox(w)->height(), 21);
  QCOMPARE(KeywordsBox(w)->statusTip(), QString("Enter keywords to search database for"));
  QVERIFY(KeywordsBox(w)->toolTip().isEmpty());
  // The box stretches with the page and stays whole on it.
  QCOMPARE(KeywordsBox(w)->geometry().right(), panel->width() - 4);
  const int before = KeywordsBox(w)->width();
  w.BoxSplit->setSizes({w.BoxSplit->sizes()[0] + 40, w.BoxSplit->sizes()[1] - 40});
  QCoreApplication::processEvents();
  QCOMPARE(KeywordsBox(w)->width(), before + 40);
  QCOMPARE(w.findChild<QWidget*>("RzLabel3")->property("text").toString(),
           QString("Search Results "));
  // The results are painted by the rows' painter of the other lists.
  QCOMPARE(ResultList(w)->itemDelegate(), NearbyOf(w)->itemDelegate());
  QCOMPARE(ResultList(w)->statusTip(),
           QString("Items matching search keywords.  Click to select on map."));
}

void SearchPageTest::searches_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<int>>("refs");  // rows in order, sorted by text
  // Sample items: Alpha, Gate, beta, Crypt, Flag, Memo ("Hidden note"); dated shops 6 "Smithy"
  // (2000-03-14, "anvil and red door"), 7 "Red Inn" (1999-12-01).
  QTest::newRow("one word, any case") << "GATE" << QList<int>{RefGate};
  QTest::newRow("a word inside a longer one") << "lph" << QList<int>{RefAlpha};
  QTest::newRow("two words in name and notes") << "red door" << QList<int>{6};
  QTest::newRow("phrase from the name into the notes") << "\"memo hidden\"" << QList<int>{RefMemo};
  QTest::newRow("phrase that is not there") << "\"hidden memo\"" << QList<int>{};
  QTest::newRow("one letter, names and notes")
      << "a" << QList<int>{RefAlpha, RefBeta, RefFlag, RefGate, 6};
  QTest::newRow("a date: that day and later") << "1/15/2000" << QList<int>{6};
  QTest::newRow("an earlier date") << "12/1/1999" << QList<int>{7, 6};
  QTest::newRow("a date and a blank: keywords") << "1/15/2000 " << QList<int>{};
  QTest::newRow("nothing typed") << "" << QList<int>{};
}

void SearchPageTest::searches() {
  QFETCH(QString, text);
  QFETCH(QList<int>, refs);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QCOMPARE(AddDated(w, "Smithy", "anvil and red door", QDate(2000, 3, 14)), 6);
  QCOMPARE(AddDated(w, "Red Inn", "", QDate(1999, 12, 1)), 7);
  Search(w, text);
  QCOMPARE(w.SearchSheet->ResultRefs(), refs);
  for (int i = 0; i < w.SearchSheet->ResultCount(); ++i)
    QCOMPARE(ResultList(w)->TextAt(i), Label(w, ResultList(w)->RefAt(i)));
  QCOMPARE(KeywordsBox(w)->text(), text);  // Enter typed nothing
  QCOMPARE(w.CountPanel->text(), QString("%1 items").arg(refs.size()));
}

// A date that does not read finds nothing, and the status bar says why; one that reads says
// nothing.
void SearchPageTest::unreadableDateIsTold_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("told");
  QTest::newRow("month 13, day 45") << "13/45/2025" << true;
  QTest::newRow("February 30") << "2/30/2024" << true;
  QTest::newRow("a date") << "1/15/2000" << false;
}

void SearchPageTest::unreadableDateIsTold() {
  QFETCH(QString, typed);
  QFETCH(bool, told);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.MainPage->setCurrentWidget(w.SearchSheet);
  QTest::mouseClick(KeywordsBox(w), Qt::LeftButton);
  QTest::keyClicks(KeywordsBox(w), typed);
  QTest::keyClick(KeywordsBox(w), Qt::Key_Return);
  const QString said = w.statusBar()->currentMessage();
  QCOMPARE(said.contains(typed), told);
  if (told) QCOMPARE(w.SearchSheet->ResultCount(), 0);
}

void SearchPageTest::leavingTheBoxSearches() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.SearchSheet);
  w.activateWindow();
  KeywordsBox(w)->setFocus();
  QCoreApplication::processEvents();
  KeywordsBox(w)->setText("crypt");
  ResultList(w)->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  QCOMPARE(w.SearchSheet->ResultRefs(), QList<int>{RefCrypt});
}

void SearchPageTest::selectedResultStays() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  Search(w, "a");  // Alpha, beta, Flag, Gate
  const int row = w.SearchSheet->ResultRefs().indexOf(RefGate);
  const QPoint at = ResultList(w)->RowRect(row).center();
  QTest::mouseClick(ResultList(w)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w.Refs.SelItem, int(RefGate));  // a click selects, as in the other lists
  QCOMPARE(w.Selection.CursorX, 1000);
  Search(w, "te");  // Gate and Memo ("Hidden note"): Gate still listed, now in another row
  QCOMPARE(w.SearchSheet->ResultRefs(), (QList<int>{RefGate, RefMemo}));
  QCOMPARE(w.SearchSheet->ChosenItem(), int(RefGate));
  Search(w, "alpha");  // gone from the list: nothing selected
  QCOMPARE(ResultList(w)->currentRow(), -1);
  Search(w, "g");  // listed again, but it was not selected in the last list
  QCOMPARE(ResultList(w)->currentRow(), -1);
}

void SearchPageTest::doubleClickGoesBackToTheMap() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MapPage->setCurrentIndex(1);  // zoomed in, so that the map can be centred
  w.CenterOn(0, 0);
  Search(w, "flag");
  QWidget* vp = ResultList(w)->viewport();
  const QPoint at = ResultList(w)->RowRect(0).center();
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w.Refs.SelItem, int(RefFlag));
  QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, at);
  QMouseEvent dc(QEvent::MouseButtonDblClick, QPointF(at), vp->mapToGlobal(QPointF(at)),
                 Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &dc);
  QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, at);
  QCOMPARE(w.MainPage->currentWidget(), w.SourceTab);
  const QPoint flag = ViewPixelOf(w, 4000, -4000);
  QVERIFY(qAbs(flag.x() - w.View.BoxWidth / 2) <= 1 && qAbs(flag.y() - w.View.BoxHeight / 2) <= 1);
  QVERIFY(w.SourceTab->NearbyRefs().contains(RefFlag));  // the Nearby list shows the new view
  QCOMPARE(w.SourceTab->ChosenItem(), int(RefFlag));     // with the item marked
  QCOMPARE(w.CountPanel->text(), QString("%1 items").arg(w.SourceTab->NearbyCount()));
}

void SearchPageTest::ctrlFSelectsTheKeywords() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  KeywordsBox(w)->setText("old words");
  w.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
  QCOMPARE(w.MainPage->currentWidget(), w.SearchSheet);
  QCOMPARE(QApplication::focusWidget(), KeywordsBox(w));
  QCOMPARE(KeywordsBox(w)->selectedText(), QString("old words"));
  // Typing now replaces the keywords.
  QTest::keyClicks(KeywordsBox(w), "gate");
  QCOMPARE(KeywordsBox(w)->text(), QString("gate"));
}

// The window tells the searcher of no change item by item: it relies on the index's version,
// which every stored change raises. A rename, its undo and a new item are found at once.
void SearchPageTest::searchFollowsEveryStoredChange() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.MainPage->setCurrentWidget(w.SearchSheet);
  QCoreApplication::processEvents();
  w.SearchSheet->RunSearch("alpha");
  QCOMPARE(w.SearchSheet->ResultRefs(), QList<int>{RefAlpha});
  w.SelectItem(RefAlpha);
  w.MainPage->setCurrentWidget(w.EditSheet);
  NodeNameOf(w)->setText("Omega");
  w.EditSheet->EditorSave();
  w.SearchSheet->RunSearch("omega");
  QCOMPARE(w.SearchSheet->ResultRefs(), QList<int>{RefAlpha});
  w.SearchSheet->RunSearch("alpha");
  QCOMPARE(w.SearchSheet->ResultRefs(), QList<int>());
  w.UndoClick();
  w.SearchSheet->RunSearch("alpha");
  QCOMPARE(w.SearchSheet->ResultRefs(), QList<int>{RefAlpha});
  w.SelectAt(-100, -100);
  w.EditSheet->NewBtnClick();
  NodeNameOf(w)->setText("Fresh Well");
  w.EditSheet->EditorSave();
  w.SearchSheet->RunSearch("fresh well");
  QCOMPARE(RowTexts(ResultList(w)).size(), 1);
}

REGISTER_TEST(SearchPageTest);
#include "SearchPageTest.moc"
