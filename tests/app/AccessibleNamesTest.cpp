// The window's controls as a screen reader meets them: walked once through the accessibility
// tree, every control the player can reach with the keyboard or the pointer has a name.
#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "TestMain.h"

namespace {

// Roles of the controls a player works with (not the panels and labels around them).
bool IsControl(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::PageTabList:
    case QAccessible::ScrollBar:
    case QAccessible::Slider:
    case QAccessible::Graphic:
    case QAccessible::Canvas:
      return true;
    default:
      return false;
  }
}

// The controls below iface whose name is empty, by object name and role.
void Unnamed(QAccessibleInterface* iface, QStringList& out, int depth = 0) {
  if (!iface || depth > 40) return;
  if (iface->isValid() && !iface->state().invisible && IsControl(iface->role()) &&
      iface->text(QAccessible::Name).trimmed().isEmpty()) {
    const QObject* o = iface->object();
    out << QString("%1 (role %2)").arg(o ? o->objectName() : QString("?")).arg(int(iface->role()));
  }
  for (int i = 0; i < iface->childCount(); ++i) Unnamed(iface->child(i), out, depth + 1);
}

}  // namespace

class AccessibleNamesTest : public QObject {
  Q_OBJECT
 private slots:
  void everyControlHasAName_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("Map page") << 0;
    QTest::newRow("Route page") << 1;
    QTest::newRow("Search page") << 2;
    QTest::newRow("Edit page") << 3;
  }
  void everyControlHasAName() {
    QFETCH(int, page);
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    w.MapPage->setCurrentIndex(1);  // the scroll bars show
    w.MainPage->setCurrentIndex(page);
    QCoreApplication::processEvents();
    QStringList unnamed;
    Unnamed(QAccessible::queryAccessibleInterface(&w), unnamed);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
  }
};

REGISTER_TEST(AccessibleNamesTest);
#include "AccessibleNamesTest.moc"
