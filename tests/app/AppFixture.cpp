/*
 * Writes the sample world into a temporary folder, opens the window on it, and supplies the
 * player's steps: clicks, drags, tab and drop-down choices. The SampleFolder must outlive the
 * window, because its QTemporaryDir removes the files when destroyed. World coordinates are
 * hundredths, x growing eastward and y southward, while mouse steps take pixels of the map area.
 * Changes to world items go through the document's Change, not straight into the lists.
 */
#include "AppFixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "Controls.h"
#include "MainMap/SourcePage.h"
#include "TestSystem.h"
#include "mapview/Colors.h"
#include "widgets/ItemListView.h"
#include "widgets/PaintBox.h"
#include "world/Coords.h"

namespace {

// Takes x before y, but the line holds latitude (y) first: Gate's 1000, 500 becomes 5S,10E. Notes
// come last and may hold commas, as Hall's shape does.
QByteArray Record(int id, const char* name, const char* kind, int x, int y, int dx, int dy,
                  const QByteArray& notes = {}) {
  return "!" + QByteArray::number(id) + "," + name + "," + kind + "," + FormatLat(y).toLatin1() +
         "," + FormatLong(x).toLatin1() + "," + FormatLat(dy).toLatin1() + "," +
         FormatLong(dx).toLatin1() + "," + notes + "\r\n";
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
  f.write(bytes);
}

// The picture is the same for every test: write it once and link it into each folder.
QString SharedPicture() {
  static QTemporaryDir dir;
  static QString path;
  // The path is empty on the first call alone; a failed save ends the program, so no later call
  // returns a bad path.
  if (path.isEmpty()) {
    QImage img(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < 2048; ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < 2048; ++x) line[x] = PicturePixel(x, y);
    }
    path = dir.filePath(QStringLiteral("picture.bmp"));
    if (!img.save(path, "BMP")) qFatal("cannot write the test picture");
  }
  return path;
}

}  // namespace

// Red and green hold the low eight bits of x and y, blue the bits above them. Pixel (300, 1000)
// gives red 44, green 232 and blue 1 << 4 | 3 = 19, and no two pixels below 2048 share a colour.
QRgb PicturePixel(int x, int y) { return qRgb(x & 255, y & 255, ((x >> 8) << 4 | (y >> 8)) & 255); }

// The order of the records gives the SampleRef values, so a new one belongs after Memo. Damaged
// writes a file that begins like a bitmap but holds no image; None writes no picture.
SampleFolder::SampleFolder(Picture picture, const QByteArray& iniText) {
  QByteArray user;
  user += Record(9001, "Alpha", "Town", 0, 0, 0, 0);
  user += Record(9002, "Gate", "Portal", 1000, 500, -3000, -2000);
  user += Record(9003, "beta", "Town", -5000, 3000, 0, 0);
  user += Record(9004, "Crypt", "Dungeon", 200, 100, 0, 0);
  user += Record(9005, "Flag", "Marker", 4000, -4000, 0, 0);
  user += Record(9006, "Memo", "Note", 300, -150, 0, 0, "Hidden note");
  WriteFile(Dir.filePath(QStringLiteral("User.dat")), user);
  WriteFile(Dir.filePath(QStringLiteral("town.map")),
            Record(1, "Hall", "Building", 100, 200, 0, 0, "=1.5S,1E 1.5S,1.5E 2S,1.5E"));
  if (picture == Picture::Real)
    testsystem::LinkOrCopy(SharedPicture(), Dir.filePath(QStringLiteral("velmarch.bmp")));
  if (picture == Picture::Damaged)
    WriteFile(Dir.filePath(QStringLiteral("VELMARCH.BMP")), QByteArray("BM not a picture"));
  if (!iniText.isEmpty()) WriteFile(IniPath(), iniText);
}

// The raw pointer is taken before the move, which leaves the local unique_ptr empty while the
// object stays in place.
OpenedMain OpenMain(const SampleFolder& folder, bool show) {
  auto dialogs = std::make_unique<ScriptedDialogs>();
  OpenedMain m;
  m.Dialogs = dialogs.get();
  m.Main = std::make_unique<TMain>(folder.Path(), std::move(dialogs));
  if (show) {
    m.Main->show();
    if (!QTest::qWaitForWindowExposed(m.Main.get())) qWarning("window not exposed");
    QCoreApplication::processEvents();
  }
  return m;
}

void PointAtView(TMain& m, int vx, int vy) {
  QCursor::setPos(m.Canvas->Drawer->mapToGlobal(QPoint(vx, vy)));
}

QPoint ViewPixelOf(const TMain& m, int x, int y) { return WorldToScreen(m.View, x, y); }

QImage GrabMap(TMain& m) {
  QCoreApplication::processEvents();
  return m.Canvas->Drawer->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList RowTexts(const ItemListView* list) { return list->Texts(); }

QList<int> RowRefs(const ItemListView* list) { return list->Refs(); }

QList<int> ChoiceRefs(const QComboBox* box) {
  QList<int> refs;
  for (int i = 0; i < box->count(); ++i) refs << box->itemData(i).toInt();
  return refs;
}

// A row outside the list gives false without opening anything. The entry is scrolled into view
// before its rectangle is taken, since the click needs a point inside the viewport.
bool PickChoice(QComboBox* box, int row) {
  if (row < 0 || row >= box->count()) return false;
  box->showPopup();
  QAbstractItemView* view = box->view();
  if (!view->isVisible()) return false;
  const QModelIndex index = view->model()->index(row, box->modelColumn());
  view->scrollTo(index);
  const QPoint at = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  return !view->isVisible();
}

QString Label(TMain& m, int ref) { return m.ItemByRef(ref, true)->LabelText(); }

// The cursor is placed through Drawer and the events go to MouseBox, so both must cover the same
// area.
void Press(TMain& m, int vx, int vy, Qt::MouseButton button) {
  PointAtView(m, vx, vy);
  QTest::mousePress(m.Canvas->MouseBox, button, Qt::NoModifier, QPoint(vx, vy));
  QTest::mouseRelease(m.Canvas->MouseBox, button, Qt::NoModifier, QPoint(vx, vy));
}

// Both functions clear the alpha byte, so their results can be compared directly.
QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
QRgb Rgb(int colourInt) { return ColorFromInt(colourInt).rgb() & 0xFFFFFF; }

void WriteInFolder(const SampleFolder& folder, const QString& name, const QByteArray& bytes) {
  WriteFile(QDir(folder.Path()).filePath(name), bytes);
}

QByteArray ReadInFolder(const SampleFolder& folder, const QString& name) {
  QFile f(QDir(folder.Path()).filePath(name));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ExistsInFolder(const SampleFolder& folder, const QString& name) {
  return QFile::exists(QDir(folder.Path()).filePath(name));
}

// A ref that finds no item counts as wrong too.
QStringList RowsNamingOthers(TMain& m) {
  QStringList wrong;
  for (int i = 0; i < m.SourceTab->NearbyCount(); ++i) {
    const Node* n = m.ItemByRef(NearbyOf(m)->RefAt(i), true);
    if (!n || n->LabelText() != NearbyOf(m)->TextAt(i)) wrong << NearbyOf(m)->TextAt(i);
  }
  return wrong;
}

void ShowPage(TMain& w, QWidget* page) {
  QTabBar* tabs = w.MainPage->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                    tabs->tabRect(w.MainPage->indexOf(page)).center());
}

// The item is appended inside the change, so its index is the count afterwards less one: 6 for the
// first addition to the sample world.
int AddWorldItem(TMain& m, std::unique_ptr<Node> n) {
  const pList<Node>& items = m.world().Items;
  m.Doc->Change({.Lists = {&items}},
                [&](WorldDocument::Edit& e) { e.Data.Items.Add(std::move(n)); });
  return WorldRef(items.Count() - 1);
}

// ref serves directly as the index in Items, so a plan ref such as RefHall (10000) must not be
// passed.
void TakeWorldItem(TMain& m, int ref) {
  const pList<Node>& items = m.world().Items;
  m.Doc->Change({.Lists = {&items}},
                [&](WorldDocument::Edit& e) { e.Taken.push_back(e.Data.Items.Take(ref)); });
}

int RefNamed(const TMain& m, const QString& name) {
  const World& w = m.world();
  for (int i = 0; i < w.Items.Count(); ++i)
    if (w.Items.Get(i)->Name == name) return WorldRef(i);
  for (const DetailNode* d : w.DetailFiles)
    for (int i = 0; i < d->Items.Count(); ++i)
      if (d->Items.Get(i)->Name == name) return DetailRef(d->BaseId, i);
  return -1;
}

void Drag(TMain& m, QPoint from, const QList<QPoint>& steps) {
  PointAtView(m, from.x(), from.y());
  QTest::mousePress(m.Canvas->MouseBox, Qt::LeftButton, Qt::NoModifier, from);
  for (const QPoint& at : steps) {
    PointAtView(m, at.x(), at.y());
    // Built by hand to name the left button as held and no button as the cause, as Qt reports a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), m.Canvas->MouseBox->mapToGlobal(QPointF(at)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m.Canvas->MouseBox, &move);
  }
  const QPoint last = steps.isEmpty() ? from : steps.back();
  QTest::mouseRelease(m.Canvas->MouseBox, Qt::LeftButton, Qt::NoModifier, last);
}

void ActivateWindow(TMain& w) {
  w.activateWindow();
  if (!QTest::qWaitForWindowActive(&w)) qWarning("window not active");
}

// Walks the document anew with the window's present view and options, without reading the list on
// screen, so the two can be compared.
QStringList NearbyTextsOfTheView(const TMain& w) {
  NearbyFilter filter;
  filter.View = ViewRect(w.View);
  filter.ShowKinds = w.Options.ShowKinds;
  filter.Zoomed = w.View.Zoomed;
  filter.ShowDetails = w.View.ShowDetails;
  QStringList texts;
  for (const ItemId id : WalkNearby(*w.Doc, filter).Nearby) texts << w.Doc->ItemOf(id)->LabelText();
  return texts;
}

// The wait must exist before the click: a plan shown during the click would otherwise be missed
// and Shown would run into its time limit.
bool ClickForRoute(TMain& w, QAbstractButton* button) {
  RouteWait shown(w);
  QTest::mouseClick(button, Qt::LeftButton);
  return shown.Shown();
}
