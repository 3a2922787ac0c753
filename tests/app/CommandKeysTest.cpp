// The window's command keys with the keyboard in a text box, pressed as a player presses them:
// Ctrl+A selects the text of the box the keyboard is in (and what is typed next replaces it),
// and is New Marker where no text box has the keyboard, or in a location box once Return took
// its location; Ctrl+Z undoes the box's own typing while it has some, and the window's last
// stored change otherwise.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/EditPage.h"
#include "MainMap/SearchPage.h"
#include "MainMap/SourcePage.h"
#include "RouteControls.h"
#include "TestMain.h"
#include "widgets/ItemListView.h"
#include "widgets/PaintBox.h"

namespace {

// Closes every modal dialog as soon as it shows (New Marker asks for a name and a place).
class DialogCloser : public QObject {
 public:
  DialogCloser() {
    Timer.setInterval(10);
    connect(&Timer, &QTimer::timeout, this, [] {
      if (QWidget* d = QApplication::activeModalWidget()) d->close();
    });
    Timer.start();
  }

 private:
  QTimer Timer;
};

enum class Box { Lat, Long, StartP, EndP, SearchStr, NodeName, Map, Nearby };

QWidget* BoxOf(TMain& w, Box box) {
  switch (box) {
    case Box::Lat:
      return LatOf(w);
    case Box::Long:
      return LongOf(w);
    case Box::StartP:
      return StartPOf(w);
    case Box::EndP:
      return EndPOf(w);
    case Box::SearchStr:
      return KeywordsBox(w);
    case Box::NodeName:
      return NodeNameOf(w);
    case Box::Map:
      return w.Canvas->MouseBox;
    case Box::Nearby:
      return NearbyOf(w)->viewport();
  }
  return nullptr;
}

QLineEdit* LineOf(QWidget* box) {
  if (auto* combo = qobject_cast<QComboBox*>(box)) return combo->lineEdit();
  return qobject_cast<QLineEdit*>(box);
}

}  // namespace

class CommandKeysTest : public QObject {
  Q_OBJECT
 private slots:
  void ctrlA_data();
  void ctrlA();
  void ctrlZ_data();
  void ctrlZ();
};

void CommandKeysTest::ctrlA_data() {
  QTest::addColumn<int>("box");  // clicked into with the mouse first
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("taken");      // Return after the typing (the program took the text)
  QTest::addColumn<QString>("again");   // typed after the Return
  QTest::addColumn<bool>("newMarker");  // else the box selects all
  const QString loc = QStringLiteral("(a0a00024, x: 130.0, y: 10.0)");
  QTest::newRow("Lat, clicked into") << int(Box::Lat) << "" << false << "" << false;
  QTest::newRow("Lat while typing") << int(Box::Lat) << "12.3" << false << "" << false;
  QTest::newRow("Lat after a typed /loc and Return") << int(Box::Lat) << loc << true << "" << true;
  QTest::newRow("Lat typed into again after Return")
      << int(Box::Lat) << loc << true << "1" << false;
  QTest::newRow("Long, clicked into") << int(Box::Long) << "" << false << "" << false;
  QTest::newRow("Long after Return") << int(Box::Long) << "2E" << true << "" << true;
  QTest::newRow("StartP while typing") << int(Box::StartP) << "Alp" << false << "" << false;
  QTest::newRow("StartP after Return") << int(Box::StartP) << "Alpha" << true << "" << false;
  QTest::newRow("EndP while typing") << int(Box::EndP) << "bet" << false << "" << false;
  QTest::newRow("SearchStr after a search")
      << int(Box::SearchStr) << "alpha" << true << "" << false;
  QTest::newRow("SearchStr while typing") << int(Box::SearchStr) << "alp" << false << "" << false;
  QTest::newRow("NodeName on the Edit page") << int(Box::NodeName) << "" << false << "" << false;
  QTest::newRow("the map") << int(Box::Map) << "" << false << "" << true;
  QTest::newRow("the Nearby list") << int(Box::Nearby) << "" << false << "" << true;
}

void CommandKeysTest::ctrlA() {
  QFETCH(int, box);
  QFETCH(QString, typed);
  QFETCH(bool, taken);
  QFETCH(QString, again);
  QFETCH(bool, newMarker);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.SelectItem(RefAlpha);  // the Edit page's boxes hold its texts
  QWidget* target = BoxOf(w, Box(box));
  for (QWidget* page :
       std::initializer_list<QWidget*>{w.SourceTab, &RouteOf(w), w.SearchSheet, w.EditSheet})
    if (page->isAncestorOf(target)) w.MainPage->setCurrentWidget(page);
  QLineEdit* line = LineOf(target);
  QWidget* clicked = line ? static_cast<QWidget*>(line) : target;
  QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QVERIFY(clicked->hasFocus() || (box == int(Box::Nearby) && NearbyOf(w)->hasFocus()));
  if (line) line->end(false);
  QTest::keyClicks(QApplication::focusWidget(), typed);
  if (taken) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  if (line && !again.isEmpty()) {
    line->end(false);
    QTest::keyClicks(line, again);
  }
  QSignalSpy commands(w.AddMarker1, &QAction::triggered);
  DialogCloser closer;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(commands.size(), newMarker ? 1 : 0);
  if (!newMarker) {
    QVERIFY(!line->text().isEmpty());
    QCOMPARE(line->selectedText(), line->text());
    // What the player types next replaces the text, in the box.
    QTest::keyClicks(line, "12.3N");
    QCOMPARE(line->text(), QString("12.3N"));
  }
}

void CommandKeysTest::ctrlZ_data() {
  QTest::addColumn<bool>("saved");
  QTest::newRow("notes after Save: the stored change") << true;
  QTest::newRow("notes while typing: the typing") << false;
}

void CommandKeysTest::ctrlZ() {
  QFETCH(bool, saved);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  w.SelectItem(RefMemo);
  w.MainPage->setCurrentWidget(w.EditSheet);
  const QString notes = w.EditSheet->NotesText();
  const QByteArray user = ReadInFolder(folder, "User.dat");
  NodeDescOf(w)->setFocus();
  NodeDescOf(w)->moveCursor(QTextCursor::End);
  QTest::keyClicks(NodeDescOf(w), " more");
  if (saved) {
    QTest::mouseClick(SaveBtnOf(w), Qt::LeftButton);
    QCOMPARE(w.Session->History()->Count(), 1);
    NodeDescOf(w)->setFocus();  // where the keyboard stays after Save
  }
  QTest::keyClick(NodeDescOf(w), Qt::Key_Z, Qt::ControlModifier);
  if (saved) {
    // The window's Undo: the stored change is taken back, file and all.
    QCOMPARE(w.Session->History()->DoneCount(), 0);
    QCOMPARE(ReadInFolder(folder, "User.dat"), user);
    QCOMPARE(w.EditSheet->NotesText(), notes);
  } else {
    // The box's own undo: nothing was stored, nothing goes into the history.
    QCOMPARE(w.Session->History()->Count(), 0);
    QVERIFY(w.EditSheet->NotesText().size() < (notes + " more").size());
  }
}

REGISTER_TEST(CommandKeysTest);
#include "CommandKeysTest.moc"
