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
  void geometry() {
    TestScene s;
    const QFontMetrics m(RulerFont());
    const RulerGeometry g = ComputeRulers(s.View, RulerFont());
    QCOMPARE(g.BottomGrid, QRect(0, 200 - m.height(), 200, m.height()));
    QCOMPARE(g.LeftGrid,
             QRect(0, 0, m.horizontalAdvance(QStringLiteral("99.99N")), 200 - m.height() - 4));
  }

  // Level 4 around the origin: grid lines every 500, the ones at 0 on pixel 100.
  void labelsOnTheGridLines() {
    TestScene s;
    s.Options.ShowGrid = true;
    const QFontMetrics m(RulerFont());
    const int h = m.height() / 2;

    QImage left = Blank(QSize(60, 200));
    {
      QPainter p(&left);
      LeftGridPaint(p, s.View, s.Options, RulerFont());
    }
    QImage want = Blank(left.size());
    for (const int y : {-1500, -1000, -500, 0, 500, 1000})
      ExpectedLabel(want, 0, 100 + y / 10 - h, FormatLat(y));
    QCOMPARE(left, want);

    QImage bottom = Blank(QSize(200, m.height()));
    {
      QPainter p(&bottom);
      BottomGridPaint(p, s.View, s.Options, RulerFont());
    }
    want = Blank(bottom.size());
    for (const int x : {-1500, -1000, -500, 0, 500, 1000}) {
      const QString text = FormatLong(x);
      ExpectedLabel(want, 100 + x / 10 - m.horizontalAdvance(text) / 2, 0, text);
    }
    QCOMPARE(bottom, want);
    QCOMPARE(FormatLong(0), QStringLiteral("0E"));  // the label at x = 0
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
