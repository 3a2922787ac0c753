// The text prompt and the Add Marker dialog on the real widgets.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

#include "EditBoxes.h"
#include "TestMain.h"
#include "markers/TAddMarkD.h"
#include "markers/TPrompter.h"
#include "platform/ScriptedDialogs.h"
#include "platform/SettingsStore.h"
#include "world/Coords.h"

namespace {

// Runs act on the modal dialog of type D once it is up (PromptText shows it with exec).
template <class D>
void WhenShown(std::function<void(D&)> act) {
  // The timer fires only once an event loop runs, which for PromptText is the loop inside exec.
  // WhenShown must therefore be called before the blocking call, and act is captured by copy
  // because WhenShown has returned by then. act has to close the dialog, since exec returns only
  // after that.
  QTimer::singleShot(0, [act] {
    // The list of top-level widgets also holds hidden ones, so type alone is not enough and the
    // dialog must be visible too.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
        act(*d);
        // One dialog is served per call. The loop is left at once, as act may just have closed the
        // dialog.
        return;
      }
  });
}

}  // namespace

// Qt Test runs the private slots in the order declared, and a slot ending in _data supplies the
// rows for its namesake. Each test builds its own dialogs, so no state passes from one test to the
// next.
class DialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void oneLineAnswer_data();
  void oneLineAnswer();
  void prompterLayout();
  void prompterWidensForALongLabel();
  void promptTextAnswers_data();
  void promptTextAnswers();
  void addMarkReadsTheLocationCode();
  void addMarkReadsWhatTheMapPageReads_data();
  void addMarkReadsWhatTheMapPageReads();
  void addMarkReopensWhereItWasClosed();
};

void DialogsTest::oneLineAnswer_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  QTest::newRow("plain") << "Camp"
                         << "Camp";
  QTest::newRow("Tab") << "a\tb"
                       << "a,b";
  QTest::newRow("CR LF is one comma") << "a\r\nb"
                                      << "a,b";
  QTest::newRow("CR alone") << "a\rb"
                            << "a,b";
  QTest::newRow("LF alone is a line break too") << "a\nb"
                                                << "a,b";
  // Each line break gives its own comma; neighbouring ones are not merged.
  QTest::newRow("two line breaks") << "a\r\n\r\nb"
                                   << "a,,b";
}

void DialogsTest::oneLineAnswer() {
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  // Each row is checked twice, first on the function alone and then through the prompt's edit box,
  // so a box that is not wired to the function fails here too.
  QCOMPARE(OneLineAnswer(typed), kept);
  // The edit box keeps the answer on one line as it changes.
  TPrompter p;
  p.Edit1->setText(typed);
  QCOMPARE(p.Edit1->text(), kept);
}

void DialogsTest::prompterLayout() {
  TPrompter p;
  p.Prepare("Add Marker", "Name of marker:", "Marker");
  p.show();
  QVERIFY(QTest::qWaitForWindowExposed(&p));
  QCOMPARE(p.windowTitle(), QString("Add Marker"));
  QCOMPARE(p.size(), QSize(342, 94));
  QVERIFY(p.windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY(p.font().bold());
  // Child widgets normally take over their parent's font, so the label and the box need a plain
  // font of their own under the bold form.
  QVERIFY(!p.Label1->font().bold() && !p.Edit1->font().bold());
  QCOMPARE(p.Label1->pos(), QPoint(8, 8));
  // The box ends at 8 + 328 = 336 and Cancel at 259 + 77 = 336, so both leave 6 pixels to the
  // right edge of the 342 wide form.
  QCOMPARE(p.Edit1->geometry(), QRect(8, 32, 328, 21));
  QCOMPARE(p.OKBtn->geometry(), QRect(177, 60, 77, 27));
  QCOMPARE(p.CancelBtn->geometry(), QRect(259, 60, 77, 27));
  // FormShow: the default is selected, to be typed over.
  QCOMPARE(p.focusWidget(), p.Edit1);
  QCOMPARE(p.Edit1->selectedText(), QString("Marker"));
}

void DialogsTest::prompterWidensForALongLabel() {
  TPrompter p;
  const QString label(80, QChar('W'));
  p.Prepare("Save Details", label, QString());
  // The width is measured in the form's own bold font, not in the label's plain one, and 32 pixels
  // are added.
  const int needed = p.fontMetrics().horizontalAdvance(label) + 32;
  // If the label fitted into the usual 342 pixels, the width check below would say nothing about
  // widening.
  QVERIFY(needed > 342);
  QCOMPARE(p.width(), needed);
  p.show();
  // The boxes keep their distance to the right edge.
  QCOMPARE(p.Edit1->geometry().right(), needed - 7);
  // QRect::right() is left + width - 1. In the normal layout that is 259 + 77 - 1 = 335, which is
  // 342 - 7, hence the 7 here for a margin of 6.
  QCOMPARE(p.CancelBtn->geometry().right(), needed - 7);
}

void DialogsTest::promptTextAnswers_data() {
  QTest::addColumn<QString>("typed");  // empty: Cancel
  QTest::addColumn<QString>("answer");
  // The tab comes back as a comma, so the one-line rule reaches the returned answer and not just
  // the box.
  QTest::newRow("OK gives the text") << "North\tcamp"
                                     << "North,camp";
  QTest::newRow("Cancel gives the default") << ""
                                            << "Marker";
}

void DialogsTest::promptTextAnswers() {
  QFETCH(QString, typed);
  QFETCH(QString, answer);
  WhenShown<TPrompter>([typed](TPrompter& p) {
    if (typed.isEmpty()) {
      // The text is changed before Cancel so that the default coming back shows the edit was
      // dropped, not merely that the box was left untouched.
      p.Edit1->setText("ignored");
      QTest::mouseClick(p.CancelBtn, Qt::LeftButton);
    } else {
      p.Edit1->setText(typed);
      QTest::mouseClick(p.OKBtn, Qt::LeftButton);
    }
  });
  // This call blocks until the click queued above closes the prompt.
  QCOMPARE(PromptText(nullptr, "Add Marker", "Name of marker:", "Marker"), answer);
}

void DialogsTest::addMarkReadsTheLocationCode() {
  // A fresh folder for each test means no window position stored earlier can influence the dialog.
  QTemporaryDir dir;
  SettingsStore ini(dir.filePath("vorlith.ini"));
  ini.Open();
  ScriptedDialogs said;
  TAddMarkD d(ini, said);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  QCOMPARE(d.windowTitle(), QString("Add Marker"));
  QCOMPARE(d.size(), QSize(218, 87));
  QCOMPARE(d.Lat->geometry(), QRect(57, 6, 72, 21));
  QCOMPARE(d.Long->geometry(), QRect(136, 6, 73, 21));
  QCOMPARE(d.MarkerName->geometry(), QRect(57, 30, 152, 21));
  QCOMPARE(d.BitBtn1->geometry(), QRect(56, 56, 75, 25));
  QCOMPARE(d.BitBtn2->geometry(), QRect(136, 56, 75, 25));
  QVERIFY(d.Lat->text().isEmpty() && d.Long->text().isEmpty() && d.MarkerName->text().isEmpty());
  // The expected place comes from the parser itself, so the test ties the dialog to ParseLocation
  // instead of to fixed numbers.
  const CoordPair code = ParseLocation("a0a00024");
  d.Lat->setText("a0a00024");
  // The code stands in the latitude box alone, yet leaving that box fills both: Y goes to Lat and
  // X to Long.
  LeaveBox(d.Lat, d.MarkerName);
  QCOMPARE(d.Lat->text(), FormatLat(code.Y));
  QCOMPARE(d.Long->text(), FormatLong(code.X));
  // Other texts stay as typed.
  d.Lat->setText("12.3N");
  d.Long->setText("4E");
  LeaveBox(d.Lat, d.MarkerName);
  QCOMPARE(d.Lat->text(), QString("12.3N"));
  QCOMPARE(d.Long->text(), QString("4E"));
}

// The location typed as a player types it, then OK (Return in the name box): what the Map
// page's boxes read is read here too, and a location that does not read is refused with a
// word, the dialog staying open, never a marker at 0S, 0E. An empty name is "Marker".
void DialogsTest::addMarkReadsWhatTheMapPageReads_data() {
  QTest::addColumn<QString>("lat");
  QTest::addColumn<QString>("lng");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("accepted");
  // Coordinates are in hundredths with east and south positive. The boxes take latitude first,
  // while the expected values are x first.
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  QTest::addColumn<QString>("kept");  // the name given
  const CoordPair readout = ParseLocation("(a0a00024, x: 130.0, y: 10.0)");
  QTest::newRow("the /loc readout") << "(a0a00024, x: 130.0, y: 10.0)"
                                    << ""
                                    << "Hunt" << true << readout.X << readout.Y << "Hunt";
  const CoordPair code = ParseLocation("a0a00024");
  QTest::newRow("the code") << "a0a00024"
                            << ""
                            << "Hunt" << true << code.X << code.Y << "Hunt";
  // 45.6W becomes x = -4560 and 12.3N becomes y = -1230.
  QTest::newRow("two compass values") << "12.3N"
                                      << "45.6W"
                                      << "Camp" << true << -4560 << -1230 << "Camp";
  QTest::newRow("a pair in one box") << "12.3N, 45.6W"
                                     << ""
                                     << "Camp" << true << -4560 << -1230 << "Camp";
  QTest::newRow("an empty name is Marker") << "1S"
                                           << "2E"
                                           << "" << true << 200 << 100 << "Marker";
  // The zeros and the empty name in the refused rows are fillers, as the test returns before it
  // compares them.
  QTest::newRow("empty boxes are refused") << ""
                                           << ""
                                           << "Camp" << false << 0 << 0 << "";
  QTest::newRow("a half location is refused") << "12.3N"
                                              << ""
                                              << "Camp" << false << 0 << 0 << "";
  QTest::newRow("nonsense is refused") << "here"
                                       << "there"
                                       << "Camp" << false << 0 << 0 << "";
  // The code at the front would read on its own, but the malformed x makes the whole readout fail.
  QTest::newRow("an unreadable readout is refused") << "(a0a00024, x: 1.2.3, y: 4)"
                                                    << ""
                                                    << "Camp" << false << 0 << 0 << "";
}

void DialogsTest::addMarkReadsWhatTheMapPageReads() {
  QFETCH(QString, lat);
  QFETCH(QString, lng);
  QFETCH(QString, name);
  QFETCH(bool, accepted);
  QFETCH(int, x);
  QFETCH(int, y);
  QFETCH(QString, kept);
  QTemporaryDir dir;
  SettingsStore ini(dir.filePath("vorlith.ini"));
  ini.Open();
  ScriptedDialogs said;
  TAddMarkD d(ini, said);
  d.show();
  QVERIFY(QTest::qWaitForWindowExposed(&d));
  d.activateWindow();
  QTest::mouseClick(d.Lat, Qt::LeftButton);
  QTest::keyClicks(d.Lat, lat);
  // The boxes are left by real key and mouse events, so whatever the dialog does on leaving a box
  // happens before the next one is typed into.
  QTest::keyClick(d.Lat, Qt::Key_Tab);
  QTest::keyClicks(d.Long, lng);
  QTest::mouseClick(d.MarkerName, Qt::LeftButton);
  QTest::keyClicks(d.MarkerName, name);
  QTest::keyClick(d.MarkerName, Qt::Key_Return);
  if (!accepted) {
    QVERIFY(d.isVisible());
    // Rejected is also the result of a QDialog that was never closed, so only together with the
    // visibility check does this show that OK did not go through.
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(said.Messages.size(), 1);
    QVERIFY(!said.Messages[0].isEmpty());
    // The focus returns to the latitude box, where the location can be corrected.
    QCOMPARE(d.focusWidget(), d.Lat);
    return;
  }
  QVERIFY(!d.isVisible());
  QCOMPARE(d.result(), int(QDialog::Accepted));
  QVERIFY(said.Messages.isEmpty());
  QCOMPARE(d.Location(), (CoordPair{x, y}));
  QCOMPARE(d.Name(), kept);
  // The boxes show the location as the program writes it.
  QCOMPARE(d.Lat->text(), FormatLat(y));
  QCOMPARE(d.Long->text(), FormatLong(x));
}

void DialogsTest::addMarkReopensWhereItWasClosed() {
  QTemporaryDir dir;
  SettingsStore ini(dir.filePath("vorlith.ini"));
  ini.Open();
  QPoint client;  // the corner that is stored: the client area's, inside the frame
  {
    // The inner block destroys the first dialog before the second is made, so the position can
    // reach the second only through ini.
    ScriptedDialogs said;
    TAddMarkD d(ini, said);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.move(100, 50);  // by its frame, as a user drags it
    // Pending window events are handled first, so that the geometry read next reflects the move.
    QCoreApplication::processEvents();
    // QWindow::geometry() leaves out the frame, unlike the position given to move(). It has to be
    // read while the window is still open.
    client = d.windowHandle()->geometry().topLeft();
    QTest::mouseClick(d.BitBtn2, Qt::LeftButton);  // closing, with Cancel too
  }
  // Value gives an optional, so a missing entry fails the comparison instead of passing for some
  // number.
  QCOMPARE(ini.Value(u"AddMark", u"Top"), std::optional<QString>(QString::number(client.y())));
  QCOMPARE(ini.Value(u"AddMark", u"Left"), std::optional<QString>(QString::number(client.x())));
  ScriptedDialogs said;
  TAddMarkD again(ini, said);
  again.show();
  QVERIFY(QTest::qWaitForWindowExposed(&again));
  // pos() includes the frame, so the stored client corner must be converted back. With a title bar
  // 30 pixels high, 80 would be stored as Top and the frame must still return to 50; otherwise the
  // window would creep at every opening.
  QCOMPARE(again.pos(), QPoint(100, 50));
}

REGISTER_TEST(DialogsTest);
#include "DialogsTest.moc"
