// The rulers: their geometry and the labels of the grid lines.
#include <QTest>

#include "TestMain.h"
#include "TestWorld.h"
#include "mapview/MapFonts.h"
#include "mapview/Rulers.h"
#include "world/Coords.h"

namespace {

QImage Blank(QSize size) {
  QImage img(size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// Black text at (x+1, y+1) in a white halo, drawn the way a label is expected to look.
void ExpectedLabel(QImage& img, int x, int y, const QString& text) {
  QPainter p(&img);
  const QFont f = RulerFont();
  p.setFont(f);
  const int a = QFontMetrics(f).ascent();
  p.setPen(Qt::white);
  for (const QPoint d : {QPoint(0, 0), QPoint(2, 2), QPoint(0, 2), QPoint(2, 0)})
    p.drawText(x + d.x(), y + d.y() + a, text);
  p.setPen(Qt::black);
  p.drawText(x + 1, y + 1 + a, text);
}

bool Inked(const QImage& img, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qAlpha(img.pixel(x, y)) != 0) return true;
  return false;
}

}  // namespace

class RulerTest : public QObject {
  Q_OBJECT

 private slots:
  // Each ruler holds its labels with their two-pixel halo.
  void geometry() {
    TestScene s;
    const QFontMetrics m(RulerFont());
    const int h = m.height() + 2;
    const RulerGeometry g = ComputeRulers(s.View, RulerFont());
    QCOMPARE(g.BottomGrid, QRect(0, 200 - h, 200, h));
    QCOMPARE(g.LeftGrid,
             QRect(0, 0, m.horizontalAdvance(QStringLiteral("99.99N")) + 2, 200 - h - 4));
  }

  // The whole world centred in a wider and in a taller area: the rulers stand at the picture's
  // left and bottom edges, and label the grid lines where they meet the picture.
  void atThePicturesEdges_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QRect>("picture");
    QTest::newRow("wider") << QSize(700, 512) << QPoint(-94, 0) << QRect(94, 0, 512, 512);
    QTest::newRow("taller") << QSize(512, 700) << QPoint(0, -94) << QRect(0, 94, 512, 512);
  }
  void atThePicturesEdges() {
    QFETCH(QSize, area);
    QFETCH(QPoint, scroll);
    QFETCH(QRect, picture);
    TestScene s;
    s.Options.ShowGrid = true;
    s.View.BoxWidth = area.width();
    s.View.BoxHeight = area.height();
    SetZoomLevel(s.View, 2);
    ComputeView(s.View, scroll.x(), scroll.y());
    QCOMPARE(RulerArea(s.View), picture);
    const QFontMetrics m(RulerFont());
    const int h = m.height() + 2;
    const RulerGeometry g = ComputeRulers(s.View, RulerFont());
    QCOMPARE(g.BottomGrid, QRect(picture.left(), picture.bottom() + 1 - h, picture.width(), h));
    QCOMPARE(g.LeftGrid.topLeft(), picture.topLeft());
    QCOMPARE(g.LeftGrid.height(), picture.height() - h - 4);
    // The label of the line at 0E centred on it, in the ruler's own coordinates.
    QImage bottom = Blank(g.BottomGrid.size());
    {
      QPainter p(&bottom);
      BottomGridPaint(p, s.View, s.Options, RulerFont());
    }
    const int x0 = WorldToScreen(s.View, 0, 0).x() - g.BottomGrid.left();
    QImage want = Blank(bottom.size());
    ExpectedLabel(want, x0 - m.horizontalAdvance(QStringLiteral("0E")) / 2, 0,
                  QStringLiteral("0E"));
    const QRect near(x0 - 20, 0, 40, bottom.height());
    QCOMPARE(bottom.copy(near), want.copy(near));
    QImage left = Blank(g.LeftGrid.size());
    {
      QPainter p(&left);
      LeftGridPaint(p, s.View, s.Options, RulerFont());
    }
    const int y0 = WorldToScreen(s.View, 0, 0).y() - g.LeftGrid.top();
    want = Blank(left.size());
    ExpectedLabel(want, 0, y0 - m.height() / 2, QStringLiteral("0S"));
    const QRect beside(0, y0 - 15, left.width(), 30);
    QCOMPARE(left.copy(beside), want.copy(beside));
  }

  // Level 4 around the origin: grid lines every 500, the ones at 0 on pixel 100. Labels cut by
  // the edges (at -1500, -1000 and 1000) are left out.
  void labelsOnTheGridLines() {
    TestScene s;
    s.Options.ShowGrid = true;
    const QFontMetrics m(RulerFont());
    const int h = m.height() / 2;
    const RulerGeometry g = ComputeRulers(s.View, RulerFont());

    QImage left = Blank(g.LeftGrid.size());
    {
      QPainter p(&left);
      LeftGridPaint(p, s.View, s.Options, RulerFont());
    }
    QImage want = Blank(left.size());
    for (const int y : {-500, 0, 500}) ExpectedLabel(want, 0, 100 + y / 10 - h, FormatLat(y));
    QCOMPARE(left, want);

    QImage bottom = Blank(g.BottomGrid.size());
    {
      QPainter p(&bottom);
      BottomGridPaint(p, s.View, s.Options, RulerFont());
    }
    want = Blank(bottom.size());
    for (const int x : {-500, 0, 500}) {
      const QString text = FormatLong(x);
      ExpectedLabel(want, 100 + x / 10 - m.horizontalAdvance(text) / 2, 0, text);
    }
    QCOMPARE(bottom, want);
    QCOMPARE(FormatLong(0), QStringLiteral("0E"));  // the label at x = 0
  }

  // The label of the grid line at 2000 ("20E", "20S") with the line at a pixel near an edge
  // of its ruler: drawn only when it fits whole, halo included, else the ruler stays blank
  // there (a cut "20E" would read "0E").
  void onlyWholeLabels_data() {
    QTest::addColumn<bool>("bottom");
    QTest::addColumn<int>("pixel");  // where the line at 2000 is on the ruler
    QTest::addColumn<bool>("drawn");
    const QFontMetrics m(RulerFont());
    const int w = m.horizontalAdvance(QStringLiteral("20E"));
    const int leftEnd = ComputeRulers(TestScene().View, RulerFont()).LeftGrid.height();
    const int half = m.height() / 2;
    QTest::newRow("bottom: cut by the left edge") << true << w / 2 - 1 << false;
    QTest::newRow("bottom: just inside the left edge") << true << w / 2 << true;
    QTest::newRow("bottom: cut by the right edge") << true << 200 - w - 2 + w / 2 + 1 << false;
    QTest::newRow("bottom: just inside the right edge") << true << 200 - w - 2 + w / 2 << true;
    QTest::newRow("left: cut by the top edge") << false << half - 1 << false;
    QTest::newRow("left: just inside the top edge") << false << half << true;
    QTest::newRow("left: cut by the ruler's end")
        << false << leftEnd - m.height() - 2 + half + 1 << false;
    QTest::newRow("left: just above the ruler's end")
        << false << leftEnd - m.height() - 2 + half << true;
  }
  void onlyWholeLabels() {
    QFETCH(bool, bottom);
    QFETCH(int, pixel);
    QFETCH(bool, drawn);
    TestScene s;
    s.Options.ShowGrid = true;
    // At level 4 world 2000 is map pixel 1220 across and 1229 down.
    ComputeView(s.View, bottom ? 1220 - pixel : 920, bottom ? 929 : 1229 - pixel);
    const RulerGeometry g = ComputeRulers(s.View, RulerFont());
    QImage ruler = Blank(bottom ? g.BottomGrid.size() : g.LeftGrid.size());
    {
      QPainter p(&ruler);
      if (bottom)
        BottomGridPaint(p, s.View, s.Options, RulerFont());
      else
        LeftGridPaint(p, s.View, s.Options, RulerFont());
    }
    // The neighbouring labels lie 50 pixels away: only the one at 2000 can ink near pixel.
    const QRect near = bottom ? QRect(pixel - 20, 0, 40, ruler.height()).intersected(ruler.rect())
                              : QRect(0, pixel - 15, ruler.width(), 30).intersected(ruler.rect());
    QCOMPARE(Inked(ruler, near), drawn);
    if (!drawn) return;
    QImage want = Blank(ruler.size());
    const QFontMetrics m(RulerFont());
    const QString text = bottom ? FormatLong(2000) : FormatLat(2000);
    if (bottom)
      ExpectedLabel(want, pixel - m.horizontalAdvance(text) / 2, 0, text);
    else
      ExpectedLabel(want, 0, pixel - m.height() / 2, text);
    QCOMPARE(ruler.copy(near), want.copy(near));
  }

  void noLabelsBeyondTheWorld() {
    TestScene s;
    s.Options.ShowGrid = true;
    s.View.BoxWidth = 512;
    s.View.BoxHeight = 512;
    SetZoomLevel(s.View, 2);
    ComputeView(s.View, 0, 0);  // lines every 2000; 10000 falls on row 507, 8000 on 457
    QImage left = Blank(QSize(60, 530));
    {
      QPainter p(&left);
      LeftGridPaint(p, s.View, s.Options, RulerFont());
    }
    QVERIFY(Inked(left, QRect(0, 450, 60, 15)));
    QVERIFY(!Inked(left, QRect(0, 495, 60, 30)));
  }

  void nothingWithoutTheGrid() {
    TestScene s;
    QImage img = Blank(QSize(200, 200));
    {
      QPainter p(&img);
      LeftGridPaint(p, s.View, s.Options, RulerFont());
      BottomGridPaint(p, s.View, s.Options, RulerFont());
    }
    QVERIFY(!Inked(img, img.rect()));
  }
};

REGISTER_TEST(RulerTest);
#include "RulerTest.moc"
