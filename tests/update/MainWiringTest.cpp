// The Help menu of the real main window (offscreen): its entries, the download with the reload
// of the world, the About box, the guide, and the location given at start.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "../app/AppFixture.h"
#include "../app/Controls.h"
#include "../app/RouteControls.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "TestServer.h"
#include "UpdateTestData.h"
#include "platform/AppFiles.h"
#include "update/DatabaseDownload.h"
#include "update/HelpWindow.h"
#include "update/HttpFetch.h"
#include "update/TAboutD.h"
#include "widgets/ItemListView.h"
#include "world/Coords.h"

namespace {

// Scans the item list from the front and gives the index of the first item with exactly this name,
// or -1 when there is none. The index is only good until the lists are rebuilt, so look it up
// again after a reload.
int RefNamed(TMain& m, const QString& name) {
  for (int i = 0; i < m.world().Items.Count(); ++i)
    if (m.world().Items.Get(i)->Name == name) return i;
  return -1;
}

// The reverse of RefNamed: from a reference back to a name. A reference that resolves to no item
// gives an empty string, so a comparison fails with a readable message instead of reading through
// a null pointer.
QString Name(TMain& m, int ref) {
  const Node* n = m.ItemByRef(ref, true);
  return n ? QString(n->Name) : QString();
}

}  // namespace

// Each test builds its own sample folder and opens its own main window, so no settings or data
// files carry over. The folder is declared before the window in every test: locals are destroyed
// in reverse order, so the window goes while its folder still exists.
class MainWiringTest : public QObject {
  Q_OBJECT

 private slots:
  void helpMenuEntries_data();
  void helpMenuEntries();
  void downloadReloadsTheWorld();
  void closingTheWindowStopsTheDownload();
  void aboutBoxTellsVersionAndFolder();
  void contentsOpensTheGuide();
  void settingsTooLongForAnInteger();
  void locationText_data();
  void locationText();
};

// Numbers in the settings file too long for an integer: a flag reads non-zero as on (the
// Options menu's and the Route page's alike), a number takes its default.
void MainWiringTest::settingsTooLongForAnInteger() {
  // Twenty nines exceed even an unsigned 64-bit integer, whose largest value is
  // 18446744073709551615, so a plain conversion to any built-in integer type fails.
  const QByteArray huge = "99999999999999999999";
  SampleFolder folder(Picture::Real,
                      "[Settings]\nGrid=" + huge + "\nCaptions=-" + huge +
                          "\nPortalLines=00000000000000000000000\nProxyPort=" + huge +
                          "\nBackcolor=" + huge + "\n\n[Travel]\nUseRecalls=" + huge + "\n");
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QVERIFY(w.Options.ShowGrid);
  QVERIFY(w.Options.ShowCaptions);
  // A long run of zeros is still zero: length alone must not turn a flag on. The minus sign before
  // the Captions value, on the other hand, does not turn that flag off.
  QVERIFY(!w.Options.ShowPortalLines);
  QVERIFY(UseRecallsOf(w)->isChecked());
  QCOMPARE(w.ProxyPort, 1080);
  QCOMPARE(w.Options.TownColor, 1605144);
  // The odd values must be taken silently, without a message box at start.
  QVERIFY2(m.Dialogs->Messages.isEmpty(), qPrintable(m.Dialogs->Messages.join('\n')));
}

void MainWiringTest::helpMenuEntries_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("status");
  QTest::newRow("Contents1") << "Contents1"
                             << "&Contents..."
                             << "Display help file";
  QTest::newRow("Updatedatafiles1") << "Updatedatafiles1"
                                    << "&Update data files..."
                                    << "Update data files from web sites";
  QTest::newRow("About1") << "About1"
                          << "&About..."
                          << "About Vorlith";
}

// Runs once for each row of helpMenuEntries_data; QFETCH finds the values by the column names
// given there.
void MainWiringTest::helpMenuEntries() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, status);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder, false);
  QCOMPARE(m.Main->Help1->title(), QStringLiteral("&Help"));
  auto* entry = m.Main->Help1->findChild<QAction*>(name);
  // findChild sees only objects owned by the menu. An action can be shown in a menu and belong to
  // another parent, so the menu's own action list is searched as well.
  if (!entry)
    for (QAction* a : m.Main->Help1->actions())
      if (a->objectName() == name) entry = a;
  QVERIFY(entry);
  // Needed for the findChild case: a child of the menu need not be one of its listed entries.
  QVERIFY(m.Main->Help1->actions().contains(entry));
  QCOMPARE(entry->text(), caption);
  QCOMPARE(entry->statusTip(), status);
  QVERIFY(!entry->icon().isNull());
}

void MainWiringTest::downloadReloadsTheWorld() {
  TestServer server;
  TestAnswer a;
  a.Body = NewPlaces();
  server.Answer("/places.asp", a);
  SampleFolder folder(Picture::Real,
                      "[Settings]\nDBURL=" + server.Url("/places.asp").toLatin1() + "\n");
  // Must be written before the window opens, so that the old database is the one loaded and the
  // references below point into it.
  WriteBytes(folder.Path() + "/Places.dat", OldPlaces());
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QCOMPARE(w.DBURL, server.Url("/places.asp"));
  // References into the lists as they are before the download: the new database comes first
  // in the lists, has one item more and moves every user item; Old Mill is gone from it.
  w.SelectItem(RefNamed(w, "beta"));
  w.Refs.RouteStart = RefNamed(w, "Old Mill");
  w.Refs.RouteEnd = RefNamed(w, "Alpha");
  QCOMPARE(Name(w, w.Refs.SelItem), QStringLiteral("beta"));
  QCOMPARE(Name(w, w.Refs.RouteStart), QStringLiteral("Old Mill"));
  // Shows that the new town is not listed yet, so that finding it later proves the reload.
  QVERIFY(!w.SourceTab->NearbyTexts().join(u'|').contains("Zephyr Hold"));

  w.Updatedatafiles1->trigger();
  QVERIFY(w.Download->Dialog());
  QTest::mouseClick(w.Download->Dialog()->DownloadBtn, Qt::LeftButton);
  QSignalSpy ended(w.Download.get(), &DatabaseDownload::Ended);
  // Waiting runs the event loop that the transfer needs, for ten seconds at most.
  QVERIFY(ended.wait(10000));

  QCOMPARE(m.Dialogs->Messages,
           QStringList{"Database successfully downloaded\r\nThe previous database was kept as "
                       "Places.bak."});
  QCOMPARE(ReadBytes(folder.Path() + "/Places.dat"), NewPlaces());
  // The new town is listed (portals are hidden on the Full tab at first).
  const QString rows = w.SourceTab->NearbyTexts().join(u'|');
  QVERIFY2(rows.contains("Zephyr Hold (20N,30E)"), qPrintable(rows));
  QVERIFY(!rows.contains("Old Mill"));
  QCOMPARE(w.world().Items.Count(), 2 + 6);  // the two new places and the user's six items
  // Every reference names the item it named before, or nothing when that item is gone.
  QCOMPARE(Name(w, w.Refs.SelItem), QStringLiteral("beta"));
  // Old Mill has no successor in the new lists. Keeping its old index would silently name some
  // other item, so the reference must be cleared to -1.
  QCOMPARE(w.Refs.RouteStart, -1);
  QCOMPARE(Name(w, w.Refs.RouteEnd), QStringLiteral("Alpha"));
  QCOMPARE(w.SourceTab->SelectedText(), w.ItemByRef(w.Refs.SelItem, true)->LabelText());
  // The rows keep references too. Each row's text must begin with the name its reference gives
  // now, which catches rows left over with indexes from the old lists.
  for (int i = 0; i < w.SourceTab->NearbyCount(); ++i)
    QVERIFY(NearbyOf(w)->TextAt(i).startsWith(Name(w, NearbyOf(w)->RefAt(i))));
}

void MainWiringTest::closingTheWindowStopsTheDownload() {
  TestServer server;
  TestAnswer a;
  a.Body = NewPlaces();
  // The server stops after 30 bytes, which holds the download half done for as long as the test
  // needs.
  a.StallAfter = 30;
  server.Answer("/places.asp", a);
  SampleFolder folder(Picture::Real,
                      "[Settings]\nDBURL=" + server.Url("/places.asp").toLatin1() + "\n");
  OpenedMain m = OpenMain(folder);
  m.Main->Updatedatafiles1Click();
  QTest::mouseClick(m.Main->Download->Dialog()->DownloadBtn, Qt::LeftButton);
  // Polls while events are handled, until exactly those 30 bytes have arrived; the temporary file
  // is then known to be in use.
  QTRY_COMPARE(m.Main->Download->Client()->Received(), qint64(30));
  QVERIFY(QFile::exists(folder.Path() + "/_temp.htm"));
  // Destroys the window in mid-transfer. That must remove the partial file and must not turn it
  // into a database.
  m.Main.reset();
  QVERIFY(!QFile::exists(folder.Path() + "/_temp.htm"));
  QVERIFY(!QFile::exists(folder.Path() + "/Places.dat"));
}

void MainWiringTest::aboutBoxTellsVersionAndFolder() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder, false);
  QString version, shownFolder, title;
  bool hasPicture = false;
  // Queued before the box is opened, because trigger() blocks in the box's own event loop and the
  // timer fires inside it. The lambda only copies values out: a failed QCOMPARE there would return
  // from the lambda alone, leaving the box open.
  QTimer::singleShot(0, [&] {
    auto* about = qobject_cast<TAboutD*>(QApplication::activeModalWidget());
    if (!about) return;
    title = about->windowTitle();
    version = about->Vers->text();
    shownFolder = about->FilesFolder->text();
    hasPicture = !about->ProgramIcon->pixmap().isNull();
    QTest::mouseClick(about->OKButton, Qt::LeftButton);
  });
  m.Main->About1->trigger();  // returns when OK has closed the box
  QCOMPARE(title, QStringLiteral("About Vorlith"));
  QCOMPARE(version, QStringLiteral("v2.1"));
  QCOMPARE(shownFolder, QDir::toNativeSeparators(folder.Path()));
  QVERIFY(hasPicture);
  QVERIFY(!m.Main->findChild<TAboutD*>());  // discarded
}

void MainWiringTest::contentsOpensTheGuide() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder, false);
  SetHelpFile(QStringLiteral(VORLITH_HELP_DIR "/index.html"));
  m.Main->Contents1->trigger();
  HelpWindow* help = m.Main->Help;
  QVERIFY(help);
  QVERIFY(help->isVisible());
  const QUrl contents = QUrl::fromLocalFile(QStringLiteral(VORLITH_HELP_DIR "/index.html"));
  QCOMPARE(help->Browser->source(), contents);
  QVERIFY2(help->windowTitle().startsWith("Vorlith Help - "), qPrintable(help->windowTitle()));
  QVERIFY(help->Browser->toPlainText().contains("Contents"));
  QVERIFY(!help->BackBtn->isEnabled());
  // A link to a topic, then back and forward again.
  emit help->Browser->anchorClicked(QUrl("download.html"));
  // The link was relative, so it has to be resolved against the page being shown. The signal is
  // emitted by hand in place of a click on the text.
  QCOMPARE(help->Browser->source().fileName(), QStringLiteral("download.html"));
  QVERIFY(help->Browser->toPlainText().contains("Update data files"));
  QVERIFY(help->BackBtn->isEnabled());
  help->BackBtn->trigger();
  QCOMPARE(help->Browser->source(), contents);
  QVERIFY(help->ForwardBtn->isEnabled());
  help->ForwardBtn->trigger();
  QCOMPARE(help->Browser->source().fileName(), QStringLiteral("download.html"));
  help->ContentsBtn->trigger();
  QCOMPARE(help->Browser->source(), contents);
  // The command again brings the same window back on its contents.
  emit help->Browser->anchorClicked(QUrl("files.html"));
  m.Main->Contents1->trigger();
  // The same pointer means that the open window was reused and no second one made.
  QCOMPARE(m.Main->Help.data(), help);
  QCOMPARE(help->Browser->source(), contents);

  // A missing guide is said so.
  help->close();
  // The folder exists but has no "nothing" subfolder, so the path is sure to be missing.
  SetHelpFile(folder.Path() + "/nothing/index.html");
  m.Main->Contents1->trigger();
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY(m.Dialogs->Messages.front().contains("could not be found"));
}

void MainWiringTest::locationText_data() {
  // For rows with read false, x and y are fillers that the test does not look at.
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("read");
  QTest::addColumn<int>("x");
  QTest::addColumn<int>("y");
  // The offsets refine the place the code gives alone: 2650, -2640 for the bare code below becomes
  // 2654, -2636 here.
  QTest::newRow("a /loc readout") << "(a0a00024, x: 130.0, y: 10.0)" << true << 2654 << -2636;
  QTest::newRow("with blanks around")
      << "  (a0a00024, x: 130.0, y: 10.0) " << true << 2654 << -2636;
  QTest::newRow("a location code") << "a0a00024" << true << 2650 << -2640;
  QTest::newRow("upper case code") << "A0A00024" << true << 2650 << -2640;
  // Coordinates are hundredths of the compass figure, with east and south positive: 45.6E gives x
  // 4560 and 12.3N gives y -1230.
  QTest::newRow("compass text") << "12.3N 45.6E" << true << 4560 << -1230;
  QTest::newRow("a link") << "vorlith:12.3N,45.6E" << true << 4560 << -1230;
  QTest::newRow("a link that does not read") << "vorlith:12.3N" << false << 0 << 0;
  QTest::newRow("not hexadecimal") << "zzzzzzzz" << false << 0 << 0;
  QTest::newRow("a broken offset") << "(a0a00024, x: 1.2.3, y: 0)" << false << 0 << 0;
  // Seven digits, one fewer than the codes accepted above.
  QTest::newRow("too short") << "a0a0002" << false << 0 << 0;
  QTest::newRow("half of a compass pair") << "12.3N" << false << 0 << 0;
  QTest::newRow("empty") << "" << false << 0 << 0;
}

void MainWiringTest::locationText() {
  QFETCH(QString, text);
  QFETCH(bool, read);
  QFETCH(int, x);
  QFETCH(int, y);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // A known start that no readable row leads to, so both a move and the lack of one can be seen.
  w.SelectAt(100, 100);
  QCOMPARE(w.GoToLocationText(text), read);
  if (read) {
    QCOMPARE(w.Selection.CursorX, x);
    QCOMPARE(w.Selection.CursorY, y);
    QCOMPARE(w.SourceTab->LatText(), FormatLat(y));  // LatExit shows the cursor it went to
  } else {
    // Text that does not read must leave the cursor where it was, not half moved or reset to zero.
    QCOMPARE(w.Selection.CursorX, 100);
    QCOMPARE(w.Selection.CursorY, 100);
  }
}

REGISTER_TEST(MainWiringTest);
#include "MainWiringTest.moc"
