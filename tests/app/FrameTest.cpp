// The main window's frame: settings, size, hints, the picture, the Show and Options menus.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>

#include "AppFixture.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "mapview/Colors.h"
#include "mapview/HitTest.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowModel.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

// Runs the main window against a throwaway program folder and compares its options, widgets,
// painted pixels and saved settings with expected values. Qt Test calls the private slots as
// tests, and a slot whose name ends in _data supplies the rows for its namesake, which then runs
// once per row. No state passes between tests: each builds its own SampleFolder and opens a window
// on it with OpenMain. The folder has to be ready first, because settings and picture are taken
// from it at opening; as it is declared first, it also outlives the window. After that a test
// triggers menu entries or calls handlers and looks at the result.
class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void settingsAreRead_data();
  void settingsAreRead();
  void closingSavesSettingsAndPlacement();
  void initialSizeShowsWholePictureAtFitLevel();
  void hintsOfTheControls_data();
  void hintsOfTheControls();
  void missingPictureIsReportedAndMapShowsBackground_data();
  void missingPictureIsReportedAndMapShowsBackground();
  void showMenu_data();
  void showMenu();
  void showMenuCheckMarks();
  void menuEntries_data();
  void menuEntries();
  void menusAsThePlayerReadsThem();
  void optionsToggleAndSave();
  void colourDialogs();
};

void FrameTest::settingsAreRead_data() {
  QTest::addColumn<QByteArray>("ini");
  QTest::addColumn<bool>("grid");
  QTest::addColumn<bool>("portalLines");
  QTest::addColumn<bool>("captions");
  QTest::addColumn<int>("townColor");
  QTest::addColumn<int>("proxyPort");
  QTest::addColumn<QString>("dbUrl");  // empty: the built-in address
  // This row fixes the defaults that the later rows lean on: a key missing from a row's text must
  // come out as it does here.
  QTest::newRow("no file: defaults")
      << QByteArray() << false << true << false << 1605144 << 1080 << QString();
  // Both values are the opposite of their defaults, so a reader that ignored the file would fail
  // on each of them.
  QTest::newRow("grid 1, portal lines 0") << QByteArray("[Settings]\nGrid=1\nPortalLines=0\n")
                                          << true << false << false << 1605144 << 1080 << QString();
  // Captions=7 must read as true, not only 1. Backcolor=255 is passed through as a plain number,
  // and Grid and PortalLines keep their defaults because the text does not name them.
  QTest::newRow("any non-zero is true")
      << QByteArray("[Settings]\nCaptions=7\nBackcolor=255\nProxyPort=8080\n") << false << true
      << true << 255 << 8080 << QString();
  // Neither "yes" nor "red" is a number, so each key falls back to its own default: the grid stays
  // off and the colour stays 1605144. One bad value must not stop the window from opening.
  QTest::newRow("damaged numbers fall back")
      << QByteArray("[Settings]\nGrid=yes\nBackcolor=red\n") << false << true << false << 1605144
      << 1080 << QString();
  // A text with commas is one text, not a list that reads as nothing.
  QTest::newRow("address with commas")
      << QByteArray("[Settings]\nDBURL=http://db.example/places.asp?k=1,2,3\n") << false << true
      << false << 1605144 << 1080 << QString("http://db.example/places.asp?k=1,2,3");
}

void FrameTest::settingsAreRead() {
  QFETCH(QByteArray, ini);
  SampleFolder folder(Picture::Real, ini);
  // The columns fetched below are only expectations; the row's ini text has already done its work
  // when the folder was made.
  OpenedMain m = OpenMain(folder, false);
  QFETCH(bool, grid);
  QFETCH(bool, portalLines);
  QFETCH(bool, captions);
  QFETCH(int, townColor);
  QFETCH(int, proxyPort);
  QCOMPARE(m.Main->Options.ShowGrid, grid);
  QCOMPARE(m.Main->Options.ShowPortalLines, portalLines);
  QCOMPARE(m.Main->Options.ShowCaptions, captions);
  QCOMPARE(m.Main->Options.TownColor, townColor);
  // No row sets Buildingcolor, so its default must hold in every row, whatever else the file says.
  QCOMPARE(m.Main->Options.BuildingColor, 5416406);
  QCOMPARE(m.Main->ProxyPort, proxyPort);
  QFETCH(QString, dbUrl);
  // The built-in address is checked only by its start and end, so the part between can change
  // without touching this test.
  if (dbUrl.isEmpty()) {
    QVERIFY(m.Main->DBURL.startsWith("http://"));
    QVERIFY(m.Main->DBURL.endsWith("places.asp"));
  } else {
    QCOMPARE(m.Main->DBURL, dbUrl);
  }
  // The rulers are visible exactly when the grid is on.
  QCOMPARE(m.Main->Canvas->LeftGrid->isVisibleTo(m.Main.get()), m.Main->Options.ShowGrid);
  // isVisibleTo asks whether the ruler would show if the window were shown, so the answer does not
  // depend on the window being on screen.
  QCOMPARE(m.Main->Canvas->BottomGrid->isVisibleTo(m.Main.get()), m.Main->Options.ShowGrid);
}

void FrameTest::closingSavesSettingsAndPlacement() {
  SampleFolder folder;
  {
    // The inner block destroys the first window before the file is read, so the checks see what a
    // finished run leaves behind.
    OpenedMain m = OpenMain(folder);
    m.Main->Options.ShowCaptions = true;
    m.Main->Options.BuildingColor = 123456;
    m.Main->move(100, 50);
    // Lets pending move events reach the window before Exit1 closes it and the position is saved.
    QCoreApplication::processEvents();
    m.Main->Exit1->trigger();
  }
  QSettings ini(folder.IniPath(), QSettings::IniFormat);
  ini.beginGroup("Settings");
  // Ten keys in total, and the loop below finds ten different names, so together they prove that
  // the group holds nothing else. A new setting has to be added in both places.
  QCOMPARE(ini.childKeys().size(), 10);
  for (const char* key : {"Grid", "PortalLines", "Captions", "Overview", "Backcolor",
                          "Buildingcolor", "DBURL", "ProxyServer", "ProxyPort", "FollowClipboard"})
    QVERIFY2(ini.contains(key), key);
  // Switches are stored as the texts 1 and 0, not as true and false, so the raw text is compared.
  QCOMPARE(ini.value("Captions").toString(), QString("1"));
  QCOMPARE(ini.value("Grid").toString(), QString("0"));
  QCOMPARE(ini.value("Buildingcolor").toInt(), 123456);
  ini.endGroup();
  ini.beginGroup("Main");
  for (const char* key : {"IsMaxed", "Top", "Left", "Width", "Height", "Scale2"})
    QVERIFY2(ini.contains(key), key);
  QCOMPARE(ini.value("IsMaxed").toInt(), 0);

  // The next run reads them back and reopens where the window was.
  OpenedMain again = OpenMain(folder);
  QVERIFY(again.Main->Options.ShowCaptions);
  QCOMPARE(again.Main->Options.BuildingColor, 123456);
  // The group "Main" is still open, so these keys are read from it. The comparison is with the
  // saved numbers and not with 100 and 50, because move() places the outer frame while geometry()
  // leaves the frame out.
  QCOMPARE(again.Main->geometry().topLeft(),
           QPoint(ini.value("Left").toInt(), ini.value("Top").toInt()));
}

void FrameTest::initialSizeShowsWholePictureAtFitLevel() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  QCOMPARE(w.View.FitLevel, 2);  // the offscreen screen is wider than 700 pixels
  QCOMPARE(w.View.ZoomLevel, 2);
  QCOMPARE(w.Canvas->Box->contentsRect().size(), QSize(512, 512));
  QCOMPARE(w.Canvas->Drawer->size(), QSize(512, 512));
  QCOMPARE(w.Canvas->MouseBox->size(), QSize(512, 512));
  // Beside the 512 pixels of the map at least 300 must remain for the rest of the window, 812 in
  // all.
  QVERIFY(w.width() >= 512 + 300);
  QVERIFY(!w.Canvas->HScrollPanel->isVisible());
  QVERIFY(!w.Canvas->VScroll->isVisible());
  QCOMPARE(w.Canvas->HScroll->value(), 0);
  // The buffer is exactly as large as the view, since the whole picture fits and nothing is
  // scrolled.
  QCOMPARE(w.View.BufWidth, 512);
  QCOMPARE(w.Canvas->Buffer.size(), QSize(512, 512));
  QCOMPARE(w.CountPanel->width(), 70);
  QCOMPARE(w.PointerPanel->width(), 100);
  QCOMPARE(w.MapPage->currentIndex(), 0);
  QCOMPARE(w.MainPage->currentIndex(), 0);
  // The tab strip: the zoom buttons at its right end, "Zoom Out" rightmost.
  QCOMPARE(w.TabPanel->height(), 21);
  QCOMPARE(w.ZoomOutBtn->size(), QSize(21, 21));
  QCOMPARE(w.ZoomInBtn->size(), QSize(21, 21));
  // QRect::right() is x + width - 1, so a button flush with the edge of a panel 400 wide would end
  // at 399.
  QCOMPARE(w.ZoomOutBtn->geometry().right(), w.TabPanel->width() - 1);
  // The last column of one button is directly before the first column of the other: no gap and no
  // overlap.
  QCOMPARE(w.ZoomInBtn->geometry().right(), w.ZoomOutBtn->x() - 1);
  QCOMPARE(w.Toolbar->height(), 0);
  // Zoomed in, the bars take 16 pixels at the right and bottom, with the square between.
  w.ZoomInBtn->click();
  // The bars appear through a new layout, so pending events are handled before anything is
  // measured.
  QCoreApplication::processEvents();
  QCOMPARE(w.Canvas->VScroll->width(), 16);
  QCOMPARE(w.Canvas->HScrollPanel->height(), 16);
  QCOMPARE(w.Canvas->Panel11->size(), QSize(16, 16));
  // Both positions are mapped to BoxPanel, because x() alone is relative to each widget's own
  // parent and could not be compared.
  QCOMPARE(w.Canvas->Panel11->mapTo(w.BoxPanel, QPoint(0, 0)).x(),
           w.Canvas->VScroll->mapTo(w.BoxPanel, QPoint(0, 0)).x());
  // The horizontal bar ends where the map box ends, which leaves the corner to the square.
  QCOMPARE(w.Canvas->HScroll->width(), w.Canvas->Box->width());
}

// Hints "short|long": the short part is the tool tip, the long part goes to the first status
// panel while the pointer is over the control.
void FrameTest::hintsOfTheControls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("tip");
  QTest::addColumn<QString>("status");
  QTest::newRow("ZoomInBtn") << "ZoomInBtn"
                             << "Zoom In"
                             << "Zoom In";
  QTest::newRow("ZoomOutBtn") << "ZoomOutBtn"
                              << "Zoom Out"
                              << "Zoom Out";
  QTest::newRow("Lat") << "Lat"
                       << ""
                       << "Current cursor Latitude (N/S). (or /loc location)";
  QTest::newRow("Long") << "Long"
                        << ""
                        << "Current cursor Longitude (E/W).";
  QTest::newRow("Loc") << "Loc"
                       << ""
                       << "Name of selected item";
  QTest::newRow("SourceMemo") << "SourceMemo"
                              << ""
                              << "Notes about selected item";
  QTest::newRow("Nearby") << "Nearby"
                          << ""
                          << "List of items around the selected item.  Click on item to select "
                             "it on map.  Right click for more.";
  // From here on the rows name menu entries. For these only the status text is compared; the tip
  // column plays no part.
  QTest::newRow("Exit1") << "Exit1"
                         << ""
                         << "Exit Vorlith";
  QTest::newRow("All1") << "All1"
                        << ""
                        << "Show all item types";
  QTest::newRow("None1") << "None1"
                         << ""
                         << "Turn off all items";
  QTest::newRow("TownBackgroundColor1")
      << "TownBackgroundColor1"
      << ""
      << "Change the default background color of map in Town mode";
  QTest::newRow("BuildingColor1") << "BuildingColor1"
                                  << ""
                                  << "Fill color for buildings in Town mode";
}

void FrameTest::hintsOfTheControls() {
  QFETCH(QString, name);
  QFETCH(QString, tip);
  QFETCH(QString, status);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // An action is not a widget, so this lookup fails for menu entries and they take the other
  // branch. A misspelt name fails in both and is reported there.
  if (auto* control = w.findChild<QWidget*>(name)) {
    QCOMPARE(control->toolTip(), tip);
    QCOMPARE(control->statusTip(), status);
    // Entering the control shows the long part in the first status panel.
    QEvent enter(QEvent::Enter);
    // The event is sent directly and handled before the call returns, so no real pointer movement
    // is needed.
    QApplication::sendEvent(control, &enter);
    QCOMPARE(w.statusBar()->currentMessage(), status);
  } else {
    auto* entry = w.findChild<QAction*>(name);
    QVERIFY2(entry, qPrintable(name));
    QCOMPARE(entry->statusTip(), status);
    // Shows the entry's status text on the window's status bar without opening the menu.
    entry->showStatusText(&w);
    QCOMPARE(w.statusBar()->currentMessage(), status);
  }
}

void FrameTest::missingPictureIsReportedAndMapShowsBackground_data() {
  QTest::addColumn<bool>("damaged");
  QTest::newRow("missing") << false;
  QTest::newRow("not a picture") << true;
}

void FrameTest::missingPictureIsReportedAndMapShowsBackground() {
  QFETCH(bool, damaged);
  SampleFolder folder(damaged ? Picture::Damaged : Picture::None);
  OpenedMain m = OpenMain(folder);
  // Exactly one message: the fault must be reported, but not repeated for each use of the picture.
  QCOMPARE(m.Dialogs->Messages.size(), 1);
  QVERIFY(m.Dialogs->Messages.first().contains("velmarch.bmp"));
  TMain& w = *m.Main;
  QVERIFY(w.Loaded);
  QCOMPARE(w.Canvas->Box->contentsRect().size(), QSize(512, 512));  // geometry as with the picture
  const QImage img = GrabMap(w);
  QCOMPARE(At(img, 10, 10), Rgb(w.Options.TownColor));
  QCOMPARE(At(img, 500, 20), Rgb(w.Options.TownColor));
  // Items are still drawn: the town "beta" is a white mark on black.
  const QPoint beta = ViewPixelOf(w, -5000, 3000);
  QCOMPARE(At(img, beta.x(), beta.y()), Rgb(ColorWhite));
  QCOMPARE(w.SourceTab->NearbyCount(), 3);
}

void FrameTest::showMenu_data() {
  QTest::addColumn<uint>("before");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<bool>("shift");
  QTest::addColumn<uint>("after");
  // Each kind owns the bit 1 << kind, so kind 0 is 1, kind 1 is 2 and markers, kind 20, are
  // 0x100000. The mask 0x1FF covers kinds 0 to 8, everything except markers.
  const uint town = 1u, portal = 2u, marker = 1u << 20, world = 0x1FFu;
  // 0x100001 becomes 0x1001FF: the nine lower bits are filled and bit 20 is left alone.
  QTest::newRow("All keeps markers") << (town | marker) << "All1" << false << (world | marker);
  QTest::newRow("None keeps markers") << (world | marker) << "None1" << false << marker;
  // A plain click replaces the whole set, markers included: 0x100001 becomes 2.
  QTest::newRow("plain click: one kind") << (town | marker) << "Portals1" << false << portal;
  // A plain click on a kind already shown does not turn it off; it leaves that kind alone on the
  // map, so 0x100001 becomes 1.
  QTest::newRow("plain click on the shown kind") << (town | marker) << "Towns1" << false << town;
  QTest::newRow("Shift adds") << town << "Markers1" << true << (town | marker);
  // With Shift only the clicked kind's bit flips, so 0x100001 loses bit 0 and 0x100000 remains.
  QTest::newRow("Shift removes") << (town | marker) << "Towns1" << true << marker;
}

void FrameTest::showMenu() {
  QFETCH(uint, before);
  QFETCH(QString, entry);
  QFETCH(bool, shift);
  QFETCH(uint, after);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Options.ShowKinds = before;
  auto* action = w.findChild<QAction*>(entry);
  QVERIFY(action);
  // The handler is called directly because the modifier can be passed in this way;
  // QAction::trigger() has no argument for one.
  w.TownBtnClick(action, shift ? Qt::ShiftModifier : Qt::NoModifier);
  QCOMPARE(uint(w.Options.ShowKinds), after);
  // The list follows at once.
  for (int ref : w.SourceTab->NearbyRefs()) QVERIFY(KindShown(after, w.ItemByRef(ref, true)->Kind));
}

void FrameTest::showMenuCheckMarks() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Options.ShowKinds = (1u << 3) | (1u << 20);
  // ShowKinds was assigned directly, which moves no check mark; this handler brings the marks in
  // line with the mask.
  w.View1Click();
  for (QAction* a : w.KindEntries) {
    const int kind = a->data().toInt();
    QCOMPARE(a->isChecked(), kind == 3 || kind == 20);
  }
  // The real entry, triggered like a click without Shift.
  w.findChild<QAction*>("Towns1")->trigger();
  QCOMPARE(uint(w.Options.ShowKinds), 1u);
  // No View1Click comes between, so the click itself must have updated the marks, also on the
  // entries that were not clicked.
  QVERIFY(w.findChild<QAction*>("Towns1")->isChecked());
  QVERIFY(!w.findChild<QAction*>("Markers1")->isChecked());
  QCOMPARE(w.findChild<QAction*>("Other1")->statusTip(),
           QString("Hold down the shift key to select multiple items"));
}

void FrameTest::menuEntries_data() {
  // What the player reads in the menus.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  // The ampersand stands before the accelerator letter: "Othe&r" answers to R, as O already
  // belongs to "&Outposts".
  for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"All1", "&All"},
           {"None1", "&None"},
           {"Towns1", "&Towns"},
           {"Lifestones1", "&Lifestones"},
           {"Portals1", "&Portals"},
           {"Dungeons1", "&Dungeons"},
           {"InterestPoints1", "&Interest Points"},
           {"Shops1", "&Shops"},
           {"FestivalStones1", "&Festival Stones"},
           {"Outposts1", "&Outposts"},
           {"Other1", "Othe&r"},
           {"Markers1", "&Markers"},
           {"Gridlines1", "&Gridlines"},
           {"PortalLines1", "Portal &Lines"},
           {"Captions1", "Captions"},
           {"Overview1", "&Overview"},
           {"TownBackgroundColor1", "Town Background Color"},
           {"BuildingColor1", "Building Color"},
           {"Exit1", "E&xit"}})
    QTest::newRow(name) << name << caption;
}

void FrameTest::menuEntries() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  SampleFolder folder;
  OpenedMain m = OpenMain(folder, false);
  TMain& w = *m.Main;
  auto* entry = w.findChild<QAction*>(name);
  QVERIFY(entry);
  // text() keeps the ampersand, so a moved accelerator fails here as well as a changed word.
  QCOMPARE(entry->text(), caption);
}

// The menus as built, read as the player reads them: in each menu every accelerator letter
// leads to one entry; the Show menu offers All and None, then below a line every kind it can
// show once, each with a check mark and the very icon the map draws for that kind.
void FrameTest::menusAsThePlayerReadsThem() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder, false);
  TMain& w = *m.Main;
  for (QAction* top : w.menuBar()->actions()) {
    QMenu* menu = top->menu();
    QVERIFY(menu);
    // The map is new for each menu, so a letter may be used again in another menu.
    QMap<QChar, QString> letters;
    for (const QAction* a : menu->actions()) {
      const qsizetype amp = a->text().indexOf(u'&');
      // Skips entries without an accelerator, where indexOf gives -1, and texts that end in an
      // ampersand. For "E&xit" amp is 1 and the letter is at 2.
      if (amp < 0 || amp + 1 >= a->text().size()) continue;
      // Accelerators ignore case, so "&Towns" and "&towns" would clash.
      const QChar letter = a->text().at(amp + 1).toLower();
      QVERIFY2(!letters.contains(letter),
               qPrintable(QStringLiteral("%1 and %2").arg(letters.value(letter), a->text())));
      letters.insert(letter, a->text());
    }
  }
  const QList<QAction*> show = w.Show1->actions();
  QCOMPARE(show.at(0), w.All1);
  QCOMPARE(show.at(1), w.None1);
  QVERIFY(show.at(2)->isSeparator());
  QVERIFY(!w.All1->isCheckable() && !w.None1->isCheckable());
  QSet<int> kinds;
  // Places 0 to 2 are All, None and the separator, so the kinds start at 3.
  for (int i = 3; i < show.size(); ++i) {
    QAction* entry = show.at(i);
    QVERIFY(entry->isCheckable());
    const int kind = entry->data().toInt();
    // The range is checked before the number is used to fetch the kind's picture below.
    QVERIFY(kind >= 0 && kind < KindCount);
    QVERIFY(!kinds.contains(kind));
    kinds.insert(kind);
    // Both pictures are brought to one format first, because QImage's == treats images of
    // different formats as unequal.
    const QImage shown =
        entry->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown, w.KindPixmap(kind).toImage().convertToFormat(QImage::Format_ARGB32));
  }
  QCOMPARE(kinds, (QSet<int>{KindTown, KindLifestone, KindPortal, KindDungeon, KindInterest,
                             KindShop, KindFestival, KindOutpost, KindOther, KindMarker}));
  // KindEntries must cover the same entries as the menu: 13 actions less the first three are the
  // ten kinds. An entry missing from it would escape the check mark test above.
  QCOMPARE(show.size() - 3, w.KindEntries.size());
}

void FrameTest::optionsToggleAndSave() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  w.Gridlines1->trigger();
  w.PortalLines1->trigger();
  w.Captions1->trigger();
  QVERIFY(w.Options.ShowGrid);
  QVERIFY(!w.Options.ShowPortalLines);
  QVERIFY(w.Options.ShowCaptions);
  QVERIFY(w.Canvas->LeftGrid->isVisible());
  QVERIFY(w.Canvas->BottomGrid->isVisible());
  // Checks that the marks still agree with the options after the menu's own handler has run.
  w.Options1Click();
  QVERIFY(w.Gridlines1->isChecked() && !w.PortalLines1->isChecked() && w.Captions1->isChecked());
  // The file is read while the window is still open, so each toggle must have saved at once and
  // not only at exit.
  QSettings ini(folder.IniPath(), QSettings::IniFormat);
  QCOMPARE(ini.value("Settings/Grid").toString(), QString("1"));
  QCOMPARE(ini.value("Settings/PortalLines").toString(), QString("0"));
  w.Gridlines1->trigger();
  QVERIFY(!w.Canvas->LeftGrid->isVisible());
  QVERIFY(!w.Canvas->BottomGrid->isVisible());
  QCOMPARE(w.Gridlines1->statusTip(), QString("Toggle gridline display on map"));
}

void FrameTest::colourDialogs() {
  SampleFolder folder;
  OpenedMain m = OpenMain(folder);
  TMain& w = *m.Main;
  // The answer is queued before the entry is triggered, since trigger() runs the handler, and with
  // it the dialog, before it returns.
  m.Dialogs->QueueColor(QColor(10, 20, 30));
  w.TownBackgroundColor1->trigger();
  // The dialog must have been offered the colour in use, here still the default.
  QCOMPARE(m.Dialogs->ColorPresets.last(), ColorFromInt(1605144));
  // The option keeps blue in the high byte and red in the low one: 10, 20, 30 gives 1966080 + 5120
  // + 10 = 1971210.
  QCOMPARE(w.Options.TownColor, 30 * 65536 + 20 * 256 + 10);
  QCOMPARE(w.Canvas->Box->palette().color(QPalette::Window), QColor(10, 20, 30));
  m.Dialogs->QueueColor(std::nullopt);  // cancelled
  w.BuildingColor1->trigger();
  // A cancelled dialog leaves the old value in place.
  QCOMPARE(w.Options.BuildingColor, 5416406);
  m.Dialogs->QueueColor(QColor(1, 2, 3));
  w.BuildingColor1->trigger();
  QCOMPARE(w.Options.BuildingColor, 3 * 65536 + 2 * 256 + 1);
  // The Town tab shows the new background everywhere but on the items.
  w.MapPage->setCurrentIndex(3);
  const QImage img = GrabMap(w);
  // qRgb puts red in the high byte, the reverse of the option's order, and sets full alpha; the
  // mask drops the alpha and leaves 0x0A141E.
  QCOMPARE(At(img, 3, 3), qRgb(10, 20, 30) & 0xFFFFFF);
}

REGISTER_TEST(FrameTest);
#include "FrameTest.moc"
