/*
 * Lets the user pick a loaded plan by file name and reports the answer through the dialog's result
 * code. The constructor builds the widgets once, while each show event refills the list from the
 * world, so plans added between two showings appear. Every line carries its plan's DetailFiles
 * position, which SelectedPlan reads back after the sort has changed the order. The world is held
 * by reference and must outlive the dialog.
 */
#include "editing/TSelectFileD.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "editing/EditPictures.h"
#include "platform/Fonts.h"
#include "platform/Placement.h"
#include "world/World.h"

TSelectFileD::TSelectFileD(const World& world, QWidget* parent) : QDialog(parent), Data(world) {
  setObjectName(QStringLiteral("SelectFileD"));
  TakeWindowFont(this, parent);
  setWindowTitle(QStringLiteral("Select a Detail File"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  KeepWithinScreen(*this);
  // At least as wide as laid out, and wide enough for the window manager to show the whole
  // title (else it reads "Sele… orlith"). The title bar's face is the desktop's: the title is
  // measured in the faces this system falls back to, the application's and the window's.
  const QString title = ShownWindowTitle(windowTitle());
  setFixedSize(
      std::max({183, TitleBarWidth(title, QApplication::font()), TitleBarWidth(title, font())}),
      221);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  DetailList = new QListWidget(this);
  DetailList->setObjectName(QStringLiteral("DetailList"));
  DetailList->setUniformItemSizes(true);
  column->addWidget(DetailList, 1);
  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  Panel1->setFixedHeight(25);
  column->addWidget(Panel1);
  const struct {
    QToolButton** Button;
    const char* Name;
    const char* Caption;
    EditPicture Picture;
    Result Answer;
  } buttons[] = {{&ExplorerButton1, "ExplorerButton1", "OK", EditPicture::Ok, OkResult},
                 {&ExplorerButton2, "ExplorerButton2", "Cancel", EditPicture::Cancel, CancelResult},
                 {&ExplorerButton3, "ExplorerButton3", "New", EditPicture::NewFile, NewResult}};
  int left = 1;
  for (const auto& b : buttons) {
    auto* button = new QToolButton(Panel1);
    button->setObjectName(QString::fromLatin1(b.Name));
    button->setText(QString::fromLatin1(b.Caption));
    button->setIcon(EditIcon(b.Picture));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // The buttons start at 1, 61 and 121, so the last one ends at 181, inside the minimum width of
    // 183.
    button->setGeometry(left, 1, 60, 23);
    left += 60;
    // Copied for the lambda to hold by value: the table b refers to is local and gone by the time
    // a button is clicked.
    const Result answer = b.Answer;
    connect(button, &QToolButton::clicked, this, [this, answer] { done(answer); });
    *b.Button = button;
  }
  // DetailListDblClick
  connect(DetailList, &QListWidget::itemDoubleClicked, this, [this] { done(OkResult); });
}

// QDialog's own reject would end with 0, which is not among the Result values.
void TSelectFileD::reject() { done(CancelResult); }

int TSelectFileD::SelectedPlan() const {
  const QListWidgetItem* line = DetailList->currentItem();
  // Qt keeps the current line and the selection apart, so a line can be current without being
  // selected; that counts as no choice.
  if (!line || !line->isSelected()) return -1;
  return line->data(Qt::UserRole).toInt();
}

void TSelectFileD::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TSelectFileD::FormShow() {
  DetailList->clear();
  std::vector<std::pair<QString, int>> lines;
  for (int i = 0; i < Data.DetailFiles.Count(); ++i)
    if (const DetailNode* d = Data.DetailFiles.Get(i)) lines.emplace_back(d->FileName, i);
  // With "b.dat" at position 0 and "A.dat" at 1, the list shows A.dat first and choosing it still
  // gives 1. Names equal but for case keep their DetailFiles order.
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
  });
  DetailList->setUpdatesEnabled(false);
  for (const auto& [name, index] : lines) {
    auto* line = new QListWidgetItem(name, DetailList);
    line->setData(Qt::UserRole, index);
    line->setSizeHint(QSize(0, 13));
  }
  DetailList->setUpdatesEnabled(true);
  DetailList->setFocus();
}
