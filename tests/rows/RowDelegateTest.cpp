// The row painter of the item lists, on real list views: a row too long for its list keeps
// its place and leg length in sight at the right edge and tells its whole text as a tool tip;
// a row that fits looks exactly as rows always have.
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QToolTip>
#include <algorithm>
#include <memory>

#include "TestMain.h"
#include "widgets/ItemListView.h"
#include "widgets/ItemRowDelegate.h"
#include "widgets/ItemRowModel.h"

namespace {

const QString LongLeg = QStringLiteral(
    "Stomfield Gate to Fefysh Upper Hall of the Western Reaches (61.8S,82.6W) 1.2km");
const QString LegTail = QStringLiteral(" (61.8S,82.6W) 1.2km");

// Rows as they were always painted, to hold the new painter to: the icon, then the text from
// beside it, cut off by the row's edge.
class PlainRowPainter : public QStyledItemDelegate {
 public:
  explicit PlainRowPainter(const QPixmap* icon) : Icon(icon) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QRect r = option.rect;
    painter->save();
    painter->fillRect(r, selected ? pal.brush(QPalette::Highlight) : pal.brush(QPalette::Base));
    painter->drawPixmap(r.left(), r.top(), *Icon);
    painter->setPen(selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    painter->setFont(option.font);
    painter->setClipRect(r);
    const QFontMetrics fm(option.font);
    painter->drawText(QPoint(r.left() + 18, r.top() + 2 + fm.ascent()),
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.backgroundColor = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
      QApplication::style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter);
    }
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return {option.rect.width(), 16};
  }

 private:
  const QPixmap* Icon;
};

QPixmap TestIcon() {
  QPixmap pm(16, 16);
  pm.fill(QColor(30, 120, 200));
  return pm;
}

// One list as the window has it: a list view over a row model, rows of 16 pixels, the given
// painter, a width of the window's route list.
struct RowList {
  ItemRows Rows;
  ItemRowModel Model{Rows};
  ItemListView View;
  RowList(const ItemRows& rows, QAbstractItemDelegate* painter, int width) {
    Rows = rows;
    View.setModel(&Model);
    View.setItemDelegate(painter);
    View.setFrameShape(QFrame::NoFrame);
    View.resize(width, 120);
    View.show();
  }
  QImage Shot() { return View.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRect Row(int row) const { return View.RowRect(row); }
};

QImage Cut(const QImage& shot, const QRect& r) { return shot.copy(r); }

}  // namespace

// A hidden tip goes after a short delay; the next one must not find the last still shown.
bool HideTip() {
  QToolTip::hideText();
  return QTest::qWaitFor([] { return !QToolTip::isVisible(); });
}

class RowDelegateTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { HideTip(); }

  // How a text fills its room, with the widths of the font the lists use.
  void layOut_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("missing");  // pixels the room is short of the text
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("headStart");
    QTest::addColumn<QString>("headEnd");
    QTest::newRow("fits exactly") << LongLeg << 0 << QString() << QString() << QString();
    QTest::newRow("a pixel short: the leg's place and length kept")
        << LongLeg << 1 << LegTail << "Stomfield"
        << "Reaches";
    QTest::newRow("far too long") << LongLeg << 200 << LegTail << "Sto"
                                  << "es";
    QTest::newRow("a Nearby row: the location kept")
        << "Grand Lifestone of the Amber Glen Crossing (12.3N,45.6E)" << 40 << " (12.3N,45.6E)"
        << "Grand"
        << "Crossing";
    QTest::newRow("brackets in the name: the last ones are the place")
        << "Inn (old) by the long winding river road (1S,2E) 0.5km" << 30 << " (1S,2E) 0.5km"
        << "Inn"
        << "road";
    QTest::newRow("the recall row")
        << "Recall to Lifestone of the Far Eastern Shore (9S,99E) 0km" << 30 << " (9S,99E) 0km"
        << "Recall"
        << "Shore";
  }
  void layOut() {
    QFETCH(QString, text);
    QFETCH(int, missing);
    QFETCH(QString, tail);
    QFETCH(QString, headStart);
    QFETCH(QString, headEnd);
    const QFontMetrics fm(QApplication::font());
    const int width = fm.horizontalAdvance(text) - missing;
    const RowText row = LayOutRowText(fm, text, width);
    if (missing == 0) {
      QVERIFY(row.Fits);
      QCOMPARE(row.Head, text);
      return;
    }
    QVERIFY(!row.Fits);
    QCOMPARE(row.Tail, tail);
    QCOMPARE(row.TailX + fm.horizontalAdvance(row.Tail), width);  // ends at the right edge
    QVERIFY2(fm.horizontalAdvance(row.Head) <= row.TailX, qPrintable(row.Head));
    QVERIFY2(row.Head.startsWith(headStart) && row.Head.endsWith(headEnd), qPrintable(row.Head));
    QVERIFY2(row.Head.contains(QChar(0x2026)), qPrintable(row.Head));  // cut in the middle
    // The name takes its room: one more of its letters would not have fitted.
    int widest = 0;
    for (QChar c : text) widest = std::max(widest, fm.horizontalAdvance(c));
    QVERIFY2(row.TailX - fm.horizontalAdvance(row.Head) <= widest, qPrintable(row.Head));
  }

  // Rows narrower than their place and length alone keep the end, which holds the length.
  void narrowerThanThePlace() {
    const QFontMetrics fm(QApplication::font());
    const RowText row = LayOutRowText(fm, LongLeg, fm.horizontalAdvance(LegTail) - 10);
    QVERIFY(!row.Fits);
    QVERIFY(row.Head.isEmpty());
    QVERIFY2(row.Tail.startsWith(QChar(0x2026)) && row.Tail.endsWith(") 1.2km"),
             qPrintable(row.Tail));
    QCOMPARE(row.TailX + fm.horizontalAdvance(row.Tail), fm.horizontalAdvance(LegTail) - 10);
  }

  // Rows that fit, plain, selected and with the focus, look as they always have.
  void rowsThatFitAreUnchanged_data() {
    QTest::addColumn<int>("selected");
    QTest::newRow("none selected") << -1;
    QTest::newRow("route row selected") << 1;
    QTest::newRow("cursor row selected") << 0;
  }
  void rowsThatFitAreUnchanged() {
    QFETCH(int, selected);
    const QPixmap icon = TestIcon();
    const ItemRows rows = {{QStringLiteral("Start at cursor (12.3N,2.5E)"), -1},
                           {QStringLiteral("Gate (61.8S,82.6W) 1.2km"), 3},
                           {QStringLiteral("Mill (1S,2E)"), 4},
                           {QStringLiteral("Recall to Stone (5S,5E) 0km"), -2}};
    ItemRowDelegate painter([&icon](int) { return &icon; });
    PlainRowPainter plain(&icon);
    RowList now(rows, &painter, 212);
    RowList before(rows, &plain, 212);
    now.View.setCurrentRow(selected);
    before.View.setCurrentRow(selected);
    const QFontMetrics fm(now.View.font());
    for (const ItemRow& r : rows)
      QVERIFY(fm.horizontalAdvance(r.Text) <= 212 - 18);  // the rows do fit
    QCOMPARE(now.Shot(), before.Shot());
  }

  // The leg length stays readable on a route row too long for the list: the place and the
  // length end at the row's right edge, and the name begins as it did.
  void longRowKeepsItsLength() {
    const QPixmap icon = TestIcon();
    const ItemRows rows = {{QStringLiteral("Mill (1S,2E) 0.5km"), 4}, {LongLeg, 7}};
    ItemRowDelegate painter([&icon](int) { return &icon; });
    PlainRowPainter plain(&icon);
    RowList now(rows, &painter, 212);
    RowList before(rows, &plain, 212);
    const QFontMetrics fm(now.View.font());
    QVERIFY(fm.horizontalAdvance(LongLeg) > 212 - 18);  // the row does not fit
    const QRect row = now.Row(1);
    const QImage shot = now.Shot();
    // Expected: the tail alone, drawn so that it ends at the row's right edge.
    QPixmap expected(now.View.viewport()->size());
    expected.fill(now.View.palette().color(QPalette::Base));
    {
      QPainter p(&expected);
      p.setFont(now.View.font());
      p.setPen(now.View.palette().color(QPalette::Text));
      p.drawText(
          QPoint(row.right() + 1 - fm.horizontalAdvance(LegTail), row.top() + 2 + fm.ascent()),
          LegTail);
    }
    const int tailWidth = fm.horizontalAdvance(LegTail);
    const QRect tailRect(row.right() + 1 - tailWidth, row.top(), tailWidth, row.height());
    QCOMPARE(Cut(shot, tailRect),
             Cut(expected.toImage().convertToFormat(QImage::Format_RGB32), tailRect));
    // The icon and the name's first letters are where they always were; the short row is
    // untouched.
    const QRect start(row.left(), row.top(), 18 + fm.horizontalAdvance("St"), row.height());
    const QImage old = before.Shot();
    QCOMPARE(Cut(shot, start), Cut(old, start));
    QCOMPARE(Cut(shot, now.Row(0)), Cut(old, before.Row(0)));
    // Before, the length was cut off: the same place held other pixels.
    QVERIFY(Cut(old, tailRect) != Cut(shot, tailRect));
  }

  // The whole text as a tool tip, only where the row does not show it whole.
  void toolTipHoldsTheWholeText() {
    const QPixmap icon = TestIcon();
    ItemRowDelegate painter([&icon](int) { return &icon; });
    RowList list({{QStringLiteral("Mill (1S,2E) 0.5km"), 4}, {LongLeg, 7}}, &painter, 212);
    QVERIFY(QTest::qWaitForWindowExposed(&list.View));
    auto tipAt = [&list](int row) {
      const QPoint at = list.Row(row).center();
      QHelpEvent help(QEvent::ToolTip, at, list.View.viewport()->mapToGlobal(at));
      QApplication::sendEvent(list.View.viewport(), &help);
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    QCOMPARE(tipAt(1), LongLeg);
    QVERIFY(HideTip());
    QCOMPARE(tipAt(0), QString());
    // Wide enough, the long row shows itself whole and has no tip either.
    list.View.resize(1600, 120);
    QVERIFY(HideTip());
    QCOMPARE(tipAt(1), QString());
  }
};

REGISTER_TEST(RowDelegateTest);
#include "RowDelegateTest.moc"
