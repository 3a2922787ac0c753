// The window's item references through a removal of items or a reload of the world.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <QTextEdit>

#include "AppFixture.h"
#include "Controls.h"
#include "MainMap/SourcePage.h"
#include "TestMain.h"
#include "widgets/ItemListView.h"

class ItemRefsAppTest : public QObject {
  Q_OBJECT

 private slots:
  void removalBeforeTheSelectionKeepsIt() {
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    w.SelectItem(RefBeta);
    w.Refs.RouteStart = RefCrypt;
    w.Refs.RouteEnd = RefGate;
    const QString label = Label(w, RefBeta);
    const int rows = w.SourceTab->NearbyCount();
    const RenewedRefs done = w.ChangeItems([&] { TakeWorldItem(w, RefAlpha); });
    QVERIFY(done.SelItem);
    QCOMPARE(w.Refs.SelItem, RefBeta - 1);
    QCOMPARE(Label(w, w.Refs.SelItem), label);
    QCOMPARE(w.SourceTab->SelectedText(), label);
    QCOMPARE(w.Refs.RouteStart, RefCrypt - 1);
    QCOMPARE(w.Refs.RouteEnd, RefGate - 1);
    // The Alpha row is gone; the highlighted row is still the one of beta.
    QCOMPARE(w.SourceTab->NearbyCount(), rows - 1);
    QCOMPARE(w.SourceTab->ChosenItem(), RefBeta - 1);
    QVERIFY(!w.SourceTab->NearbyTexts().contains(QStringLiteral("Alpha (0S,0E)")));
    QCOMPARE(RowsNamingOthers(w), QStringList());
  }

  void removingTheSelectionClearsTheDetails() {
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    w.SelectItem(RefGate);
    w.Refs.RouteEnd = RefGate;
    w.ChangeItems([&] { TakeWorldItem(w, RefGate); });
    QCOMPARE(w.Refs.SelItem, -1);
    QCOMPARE(w.Refs.RouteEnd, -1);
    QVERIFY(w.SourceTab->SelectedText().isEmpty());
    QVERIFY(w.SourceTab->SelectedNotes().isEmpty());
    QCOMPARE(NearbyOf(w)->currentRow(), -1);
  }

  void reloadKeepsTheSelectedItem() {
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    w.SelectItem(RefFlag);
    // A record in front of the flag's makes every item after it one position later.
    QFile user(folder.Path() + QStringLiteral("/User.dat"));
    QVERIFY(user.open(QIODevice::ReadOnly));
    const QByteArray old = user.readAll();
    user.close();
    QVERIFY(user.open(QIODevice::WriteOnly | QIODevice::Truncate));
    user.write("!9000,Inn,Shop,5S,5E,0S,0E,\r\n" + old);
    user.close();
    w.ChangeItems([&] { w.Doc->Load(false); });
    QCOMPARE(w.Refs.SelItem, RefFlag + 1);
    QCOMPARE(Label(w, w.Refs.SelItem), QStringLiteral("Flag (40N,40E)"));
    QCOMPARE(RowsNamingOthers(w), QStringList());
  }

  // On a zoomed tab the Nearby list is not rebuilt while the view stays; after a removal it
  // must be, or its rows would keep items that are gone.
  void zoomedListIsRebuiltAfterARemoval() {
    SampleFolder folder;
    OpenedMain m = OpenMain(folder);
    TMain& w = *m.Main;
    w.MapPage->setCurrentIndex(1);
    QVERIFY(w.SourceTab->NearbyRefs().contains(RefCrypt));
    w.ChangeItems([&] { TakeWorldItem(w, RefCrypt); });
    w.ShowNearby();
    QCOMPARE(RowsNamingOthers(w), QStringList());
    QVERIFY(!w.SourceTab->NearbyTexts().contains(QStringLiteral("Crypt (1S,2E)")));
  }
};

REGISTER_TEST(ItemRefsAppTest);
#include "ItemRefsTest.moc"
