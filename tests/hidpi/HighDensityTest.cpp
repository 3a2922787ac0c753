// The map area on a screen of device pixel ratio 2, against the same scene painted at ratio 1:
// the picture's pixels are enlarged, each to a 2 x 2 block, as they must be, while the
// overlay is drawn at the screen's own density: the cursor's rings and a portal's line are as
// thin in the screen's pixels as at ratio 1 (so they take about twice the pixels of a ratio-1
// frame, not the four times an enlargement gives), and icons are drawn anew, not enlarged.
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "AppFixture.h"
#include "CanvasParts.h"
#include "TestMain.h"
#include "mapview/Colors.h"
#include "widgets/MapCanvas.h"
#include "widgets/PaintBox.h"
#include "world/World.h"

namespace {

// A canvas of 300 x 200 at level 7 over a picture of diagonal stripes, with a portal whose
// line runs east across the view, and the cursor at the view's middle.
struct DenseCanvas : CanvasParts {
  DenseCanvas() {
    QImage picture(2048, 2048, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, y, ((x + y) / 3) % 2 ? qRgb(40, 120, 40) : qRgb(60, 90, 160));
    Canvas.SetPicture(picture);
    auto portal = std::make_unique<Node>();
    portal->Kind = KindPortal;
    portal->DestX = 9000;
    Doc.Change({.Lists = {&Data.Items}},
               [&](WorldDocument::Edit& e) { e.Data.Items.Add(std::move(portal)); });
    Options.ShowKinds = 1u << KindPortal;
    Canvas.resize(300, 200);
    Canvas.show();
    QApplication::processEvents();
    Canvas.SetReady(true);
    Canvas.SetZoom(7);
    Canvas.CenterOn(0, 0);
    Selection.CursorX = ScreenToX(View, View.HPos + 150);
    Selection.CursorY = ScreenToY(View, View.VPos + 60);
  }
  // What the screen shows of the map, in its own pixels.
  QImage Shown() {
    Canvas.Refresh();
    return Canvas.Drawer->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // The same scene painted at ratio 1.
  QImage AtRatioOne() {
    QImage frame(Canvas.Drawer->size(), QImage::Format_ARGB32_Premultiplied);
    frame.fill(ColorFromInt(Options.TownColor));
    MapPainter painter(Icons);
    const MapScene scene{.View = View,
                         .Options = Options,
                         .Selection = Selection,
                         .Data = Data,
                         .Buffer = Canvas.Buffer,
                         .SelItem = -1};
    QPainter p(&frame);
    painter.OverlayPaint(p, scene);
    p.end();
    return frame.convertToFormat(QImage::Format_RGB32);
  }
};

int Count(const QImage& img, QRect area, int colour) {
  const QRgb want = qRgb(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
  int n = 0;
  area = area.intersected(img.rect());
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) n += img.pixel(x, y) == want;
  return n;
}

QRect Doubled(const QRect& r) { return QRect(r.topLeft() * 2, r.size() * 2); }

// The window's map as its painter draws it at ratio 1.
QImage WindowAtRatioOne(TMain& w) {
  static const IconSet icons;
  MapPainter painter(icons);
  QImage frame(w.View.BoxWidth, w.View.BoxHeight, QImage::Format_ARGB32_Premultiplied);
  frame.fill(ColorFromInt(w.Options.TownColor));
  const MapScene scene{.View = w.View,
                       .Options = w.Options,
                       .Selection = w.Selection,
                       .Data = w.world(),
                       .Buffer = w.Canvas->Buffer,
                       .SelItem = w.Refs.SelItem};
  QPainter p(&frame);
  painter.OverlayPaint(p, scene);
  p.end();
  return frame.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class HighDensityTest : public QObject {
  Q_OBJECT
 private slots:
  void theScreenIsDense() { QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0); }

  void overlayAtTheScreensDensity() {
    DenseCanvas c;
    const QImage one = c.AtRatioOne();
    const QImage two = c.Shown();
    QCOMPARE(two.size(), one.size() * 2);
    // The picture, away from every item: each of its pixels a 2 x 2 block of the same colour.
    const QRect plain(10, 150, 40, 40);
    for (int y = plain.top(); y <= plain.bottom(); ++y)
      for (int x = plain.left(); x <= plain.right(); ++x)
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
          QCOMPARE(two.pixel(2 * x + d.x(), 2 * y + d.y()), one.pixel(x, y));
    // The cursor's purple ring and the portal's white line: thin at the screen's density.
    const QRect cursor(135, 45, 30, 30);
    const int ringOne = Count(one, cursor, ColorPurple);
    const int ringTwo = Count(two, Doubled(cursor), ColorPurple);
    QVERIFY2(ringOne > 10 && ringTwo > ringOne && ringTwo < 3 * ringOne,
             qPrintable(QString("%1 at ratio 1, %2 at ratio 2").arg(ringOne).arg(ringTwo)));
    const QRect line(200, 80, 60, 40);
    const int lineOne = Count(one, line, ColorWhite);
    const int lineTwo = Count(two, Doubled(line), ColorWhite);
    QVERIFY2(lineOne >= 50 && lineTwo < 3 * lineOne,
             qPrintable(QString("%1 at ratio 1, %2 at ratio 2").arg(lineOne).arg(lineTwo)));
    // The portal's icon is drawn anew at the density, not enlarged from its 16 x 16 pixels.
    const QPoint at = WorldToScreen(c.View, 0, 0);
    const QRect icon(at - QPoint(8, 8), QSize(16, 16));
    bool enlarged = true;
    for (int y = icon.top(); y <= icon.bottom() && enlarged; ++y)
      for (int x = icon.left(); x <= icon.right() && enlarged; ++x)
        for (const QPoint d : {QPoint(1, 0), QPoint(0, 1), QPoint(1, 1)})
          if (two.pixel(2 * x + d.x(), 2 * y + d.y()) != two.pixel(2 * x, 2 * y)) enlarged = false;
    QVERIFY(!enlarged);
  }

  // The real window on the small sample world: the cursor on the Nearby tab.
  void theWindowsMapAtTheScreensDensity() {
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    QCOMPARE(w.Canvas->Drawer->devicePixelRatioF(), 2.0);
    w.MapPage->setCurrentIndex(1);
    w.CenterOn(-2000, 1500);
    w.SelectAt(-2000, 1500);  // nothing lies there: the cursor's rings alone
    const QImage one = WindowAtRatioOne(w);
    const QImage two = GrabMap(w);
    QCOMPARE(two.size(), one.size() * 2);
    const QPoint c = ViewPixelOf(w, -2000, 1500);
    const QRect cursor(c - QPoint(10, 10), QSize(20, 20));
    const int ringOne = Count(one, cursor, ColorPurple);
    const int ringTwo = Count(two, Doubled(cursor), ColorPurple);
    QVERIFY2(ringOne > 10 && ringTwo > ringOne && ringTwo < 3 * ringOne,
             qPrintable(QString("%1 at ratio 1, %2 at ratio 2").arg(ringOne).arg(ringTwo)));
  }
};

REGISTER_TEST(HighDensityTest);
#include "HighDensityTest.moc"
