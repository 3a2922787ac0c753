// The window's command keys with the keyboard in a text box, pressed as a player presses them:
// Ctrl+A is New Marker unless the player is typing in the box (then it selects all there),
// Ctrl+Z undoes the box's own typing while it has some, and the window's last stored change
// otherwise.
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
#include "TestMain.h"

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

enum class Box { Lat, StartP, SearchStr };

QWidget* BoxOf(TMain& w, Box box) {
  switch (box) {
    case Box::Lat:
      return w.Lat;
    case Box::StartP:
      return w.StartP;
    case Box::SearchStr:
      return w.SearchStr;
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
  QTest::addColumn<int>("box");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("taken");      // Return after the typing (the program took the text)
  QTest::addColumn<bool>("newMarker");  // else the box selects all
  QTest::newRow("Lat after a typed /loc") << int(Box::Lat) << "(a0a00024, x: 130.0, y: 10.0)"
                                          << true << true;
  QTest::newRow("Lat while typing") << int(Box::Lat) << "12.3" << false << false;
  QTest::newRow("StartP, nothing typed") << int(Box::StartP) << "" << false << true;
  QTest::newRow("StartP while typing") << int(Box::StartP) << "Alp" << false << false;
  QTest::newRow("SearchStr after a search") << int(Box::SearchStr) << "alpha" << true << true;
  QTest::newRow("SearchStr while typing") << int(Box::SearchStr) << "alp" << false << false;
}

void CommandKeysTest::ctrlA() {
  QFETCH(int, box);
  QFETCH(QString, typed);
  QFETCH(bool, taken);
  QFETCH(bool, newMarker);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  ActivateWindow(w);
  QWidget* target = BoxOf(w, Box(box));
  for (QWidget* page : {w.SourceTab, w.RouteSheet, w.SearchSheet})
    if (page->isAncestorOf(target)) w.MainPage->setCurrentWidget(page);
  target->setFocus();
  QVERIFY(target->hasFocus());
  QTest::keyClicks(target, typed);
  if (taken) QTest::keyClick(target, Qt::Key_Return);
  QSignalSpy commands(w.AddMarker1, &QAction::triggered);
  DialogCloser closer;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(commands.size(), newMarker ? 1 : 0);
  if (!newMarker) {
    QLineEdit* line = LineOf(target);
    QVERIFY(!line->text().isEmpty());
    QCOMPARE(line->selectedText(), line->text());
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
  const QString notes = w.NodeDesc->toPlainText();
  const QByteArray user = ReadInFolder(folder, "User.dat");
  w.NodeDesc->setFocus();
  w.NodeDesc->moveCursor(QTextCursor::End);
  QTest::keyClicks(w.NodeDesc, " more");
  if (saved) {
    QTest::mouseClick(w.SaveBtn, Qt::LeftButton);
    QCOMPARE(w.Session->History()->Count(), 1);
    w.NodeDesc->setFocus();  // where the keyboard stays after Save
  }
  QTest::keyClick(w.NodeDesc, Qt::Key_Z, Qt::ControlModifier);
  if (saved) {
    // The window's Undo: the stored change is taken back, file and all.
    QCOMPARE(w.Session->History()->DoneCount(), 0);
    QCOMPARE(ReadInFolder(folder, "User.dat"), user);
    QCOMPARE(w.NodeDesc->toPlainText(), notes);
  } else {
    // The box's own undo: nothing was stored, nothing goes into the history.
    QCOMPARE(w.Session->History()->Count(), 0);
    QVERIFY(w.NodeDesc->toPlainText().size() < (notes + " more").size());
  }
}

REGISTER_TEST(CommandKeysTest);
#include "CommandKeysTest.moc"
