// TMain: the detail files (town plans) of the File menu: which plan new items go to.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>

#include "MainMap/EditPage.h"
#include "MainMap/TMain.h"
#include "editing/EditPictures.h"
#include "editing/TSelectFileD.h"
#include "platform/Hints.h"

// Puts the town plan entries into the File menu and carries them out while the Edit page is
// current. Creating, choosing and closing a plan are passed to the edit session, while
// Refs.CurDetail names the current plan that the menu state and the display read. File1 and Exit1
// must exist before the entries are built.
void TMain::BuildDetailFilesMenu() {
  const struct {
    QAction** Entry;
    const char* Name;
    const char* Caption;
    const char* Hint;
    EditPicture Picture;
    void (TMain::*Handler)();
  } entries[] = {
      {&NewDetailFile1, "NewDetailFile1", "&New Detail File",
       "|Open a new detail file from the Edit page", EditPicture::NewFile,
       &TMain::NewDetailFile1Click},
      {&OpenDetailFile1, "OpenDetailFile1", "&Open Detail File...",
       "|Open existing detail file from Edit page", EditPicture::OpenFile,
       &TMain::OpenDetailFile1Click},
      {&CloseDetailFile1, "CloseDetailFile1", "&Close Detail File",
       "|Clase and save current details file", EditPicture::CloseFile,
       &TMain::CloseDetailFile1Click},
  };
  for (const auto& e : entries) {
    auto* entry = new QAction(EditIcon(e.Picture), QString::fromLatin1(e.Caption), File1);
    entry->setObjectName(QString::fromLatin1(e.Name));
    SetHint(entry, QString::fromLatin1(e.Hint));
    // Each entry goes directly before Exit1, so the order of the table is the order in the menu.
    File1->insertAction(Exit1, entry);
    // Copied because the lambda outlives the local table that e refers to.
    const auto handler = e.Handler;
    connect(entry, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    *e.Entry = entry;
  }
  File1->insertSeparator(Exit1)->setObjectName(QStringLiteral("N2"));
  connect(File1, &QMenu::aboutToShow, this, [this] { File1Click(); });
  // Outside the open menu the entries stay enabled, so that their handlers decide; they work
  // only while the Edit page shows.
  connect(File1, &QMenu::aboutToHide, this, [this] {
    for (QAction* a : {NewDetailFile1, OpenDetailFile1, CloseDetailFile1}) a->setEnabled(true);
  });
}

void TMain::File1Click() {
  const bool editing = MainPage->currentWidget() == EditSheet;
  NewDetailFile1->setEnabled(editing);
  OpenDetailFile1->setEnabled(editing);
  // A negative CurDetail means that no plan is current, so there is nothing to close.
  CloseDetailFile1->setEnabled(editing && Refs.CurDetail >= 0);
}

void TMain::NewDetailFile1Click() {
  if (MainPage->currentWidget() == EditSheet) Session->NewPlan();
}

void TMain::OpenDetailFile1Click() {
  if (MainPage->currentWidget() != EditSheet) return;
  int result = TSelectFileD::CancelResult;
  int chosen = -1;
  {
    // The inner block destroys the dialog, which was given the world, before the session acts on
    // the choice; only the two numbers outlive it.
    TSelectFileD dialog(world(), this);
    result = dialog.exec();
    chosen = dialog.SelectedPlan();
  }
  if (result == TSelectFileD::OkResult && chosen >= 0) {
    Session->ChoosePlan(chosen);
  } else {
    // Cancel, New, or OK without a chosen plan shows the current plan again.
    ShowDetailFile();
  }
  // New is handled last, after the dialog is gone and the page shows the current plan.
  if (result == TSelectFileD::NewResult) NewDetailFile1Click();
}

void TMain::CloseDetailFile1Click() {
  if (MainPage->currentWidget() == EditSheet) Session->ClosePlan();
}

void TMain::ShowDetailFile() {
  const DetailNode* plan = world().DetailFiles.Get(Refs.CurDetail);
  // A null plan is passed on too, so the page hears that none is current; the map's tab then stays
  // as it is.
  EditSheet->ShowPlan(plan);
  if (!plan) return;
  // The plan's items are shown and picked on the "Detailed" tab (MapPageChange runs).
  if (MapPage->currentIndex() != 2) MapPage->setCurrentIndex(2);
}
