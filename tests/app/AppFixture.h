#pragma once
// A temporary program folder with a small world (records, one town plan, a generated map
// picture whose every pixel tells its own position), and the real main window opened on it.

#include <QImage>
#include <QList>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "MainMap/TMain.h"
#include "RouteControls.h"
#include "platform/ScriptedDialogs.h"
#include "widgets/MapCanvas.h"
#include "widgets/MapInput.h"

// Items of the small world, in Items order (so the index is the ItemRef).
enum SampleRef {
  RefAlpha = 0,    // Town at 0,0
  RefGate = 1,     // Portal at 10.0E 5.0S to 30.0W 20.0N
  RefBeta = 2,     // Town at 50.0W 30.0S ("beta", lower case)
  RefCrypt = 3,    // Dungeon at 2.0E 1.0S
  RefFlag = 4,     // Marker at 40.0E 40.0N
  RefMemo = 5,     // Note at 3.0E 1.5N with notes
  RefHall = 10000  // Building of the plan "town.map" at 1.0E 2.0S, with a shape
};

// Colour of picture pixel (x, y) in the generated picture.
QRgb PicturePixel(int x, int y);

enum class Picture { Real, None, Damaged };

class SampleFolder {
 public:
  // picture: what "velmarch.bmp" is; iniText: contents of "vorlith.ini" (none when empty).
  explicit SampleFolder(Picture picture = Picture::Real, const QByteArray& iniText = {});
  QString Path() const { return Dir.path(); }
  QString IniPath() const { return Dir.filePath(QStringLiteral("vorlith.ini")); }

 private:
  QTemporaryDir Dir;
};

// The main window on folder, shown (so the data are loaded) and with scripted dialogs.
struct OpenedMain {
  std::unique_ptr<TMain> Main;
  ScriptedDialogs* Dialogs = nullptr;  // owned by Main
};
OpenedMain OpenMain(const SampleFolder& folder, bool show = true);

// Moves the pointer over view pixel (vx, vy) of the map area.
void PointAtView(TMain& m, int vx, int vy);
// View pixel of a world location at the window's current view.
QPoint ViewPixelOf(const TMain& m, int x, int y);
// The map area as painted now.
QImage GrabMap(TMain& m);

class ItemListView;
class QComboBox;

// Row texts and references of an item list, in row order.
QStringList RowTexts(const ItemListView* list);
QList<int> RowRefs(const ItemListView* list);
// The references of a route box's choices.
QList<int> ChoiceRefs(const QComboBox* box);
// Picks the entry at row of a drop-down box as the player does: opens the drop-down and clicks
// the entry. false when the drop-down did not open, or did not close on the click.
bool PickChoice(QComboBox* box, int row);
// LabelText of the item ref names.
QString Label(TMain& m, int ref);
// A click (press and release) at view pixel (vx, vy) of the map area.
void Press(TMain& m, int vx, int vy, Qt::MouseButton button = Qt::LeftButton);
// A pixel without its alpha, and a stored colour as such a pixel.
QRgb At(const QImage& img, int x, int y);
QRgb Rgb(int colourInt);

// Files of the folder, for the tests that add places, markers or plans before the window
// opens and look at what it wrote.
void WriteInFolder(const SampleFolder& folder, const QString& name, const QByteArray& bytes);
QByteArray ReadInFolder(const SampleFolder& folder, const QString& name);  // empty: none
bool ExistsInFolder(const SampleFolder& folder, const QString& name);
// The Nearby rows whose reference names another item than the one their text shows.
QStringList RowsNamingOthers(TMain& m);
// The ref of the first item named name (world items first, then the plans), or -1.
// A click on the notebook's tab of page.
void ShowPage(TMain& w, QWidget* page);
int RefNamed(const TMain& m, const QString& name);
// Adds n at the end of the world's items, or takes the world item ref out, as a change of the
// program does it (through the world document, which everything that shows items follows).
// The ref of the item added.
int AddWorldItem(TMain& m, std::unique_ptr<Node> n);
void TakeWorldItem(TMain& m, int ref);
// Makes the window the active one, so that the keyboard reaches its controls.
void ActivateWindow(TMain& w);
// The Nearby rows' texts a fresh build gives for the view as it is now.
QStringList NearbyTextsOfTheView(const TMain& w);
// A drag with the left button: pressed at view pixel from, moved through steps, released.
void Drag(TMain& m, QPoint from, const QList<QPoint>& steps);

class QAbstractButton;
// Routes are planned off the interface thread: a wait, from when it is made, until the window
// shows a plan (the Route page's RouteShown). A plan that needs no search shows at once, before the
// wait is asked.
class RouteWait {
 public:
  explicit RouteWait(TMain& w) : Spy(&RouteOf(w), &RoutePage::RouteShown) {}
  // The window showed a plan since (or does within a long while).
  bool Shown() { return !Spy.isEmpty() || Spy.wait(30000); }

 private:
  QSignalSpy Spy;
};
// A click on button (Find Shortest Path, From Cursor), then the wait for the plan it shows.
bool ClickForRoute(TMain& w, QAbstractButton* button);
