// The window benchmark's reference: an empty Qt Widgets window of about the program's size,
// with the few menu entries the benchmark's keys reach (Show > All, Options > the third entry,
// File > Exit). It does no work of its own: every input the benchmark sends (a wheel step, a
// drag step, a key, a menu entry) only paints the area in another colour, so its figures are
// what the toolkit, the X server and this machine cost for an input and a paint.
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QWheelEvent>

namespace {

class Area : public QWidget {
 public:
  void Next() {
    ++Shade;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), QColor::fromHsv((Shade * 47) % 360, 160, 200));
  }
  void wheelEvent(QWheelEvent* e) override {
    e->accept();
    Next();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (e->buttons() != Qt::NoButton) Next();
  }
  void keyPressEvent(QKeyEvent*) override { Next(); }

 private:
  int Shade = 0;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Empty window"));
  auto* area = new Area;
  area->setFocusPolicy(Qt::StrongFocus);
  window.setCentralWidget(area);
  QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
  QObject::connect(file->addAction(QStringLiteral("E&xit")), &QAction::triggered, &app,
                   &QApplication::quit);
  QMenu* options = window.menuBar()->addMenu(QStringLiteral("&Options"));
  QMenu* show = window.menuBar()->addMenu(QStringLiteral("&Show"));
  for (const char* caption : {"First", "Second", "Third"})
    QObject::connect(options->addAction(QString::fromLatin1(caption)), &QAction::triggered, area,
                     [area] { area->Next(); });
  QObject::connect(show->addAction(QStringLiteral("&All")), &QAction::triggered, area,
                   [area] { area->Next(); });
  // The program's Ctrl+F and page keys land here as plain key presses of the area.
  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), &window);
  QObject::connect(find, &QShortcut::activated, area, [area] { area->Next(); });
  window.resize(900, 640);
  window.show();
  area->setFocus();
  return app.exec();
}
