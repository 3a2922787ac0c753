/*
 * Builds the whole About box in the constructor: the labels and the button are made first, then
 * nested into layouts, and FormCreate fills in the version last. The one choice made at run time
 * is the line of FilesReason, which shows only when programFolder is the folder FolderInUse
 * reports and there is a reason to give. OK closes the dialog through accept.
 */
#include "update/TAboutD.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Placement.h"
#include "platform/ProgramFolder.h"
#include "update/Emblem.h"

TAboutD::TAboutD(const QString& programFolder, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutD"));
  setWindowTitle(QStringLiteral("About Vorlith"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  KeepWithinScreen(*this);

  ProgramIcon = new QLabel(this);
  ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
  ProgramIcon->setPixmap(QPixmap::fromImage(EmblemImage(64)));
  ProgramIcon->setFixedSize(64, 64);

  ProductName = new QLabel(QStringLiteral("Vorlith"), this);
  ProductName->setObjectName(QStringLiteral("ProductName"));
  QFont big = ProductName->font();
  big.setPointSize(big.pointSize() * 2);
  big.setBold(true);
  ProductName->setFont(big);
  Vers = new QLabel(this);
  Vers->setObjectName(QStringLiteral("Vers"));
  Comments =
      new QLabel(QStringLiteral("Map viewer and route planner for the world of Velmarch"), this);
  Comments->setObjectName(QStringLiteral("Comments"));

  FilesLabel = new QLabel(QStringLiteral("The program's files (data and settings) are in:"), this);
  FilesLabel->setObjectName(QStringLiteral("FilesLabel"));
  FilesFolder = new QLabel(QDir::toNativeSeparators(programFolder), this);
  FilesFolder->setObjectName(QStringLiteral("FilesFolder"));
  FilesFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FilesFolder->setWordWrap(true);
  // Why the files are there: the player may have expected them elsewhere (beside the program).
  FilesReason = new QLabel(this);
  FilesReason->setObjectName(QStringLiteral("FilesReason"));
  FilesReason->setWordWrap(true);
  const ProgramFolderChoice inUse = FolderInUse();
  // The folders are compared as QDir, not as strings, so a trailing slash makes no difference. An
  // empty path must be ruled out first, because QDir takes it as the current directory and could
  // then match programFolder.
  if (!inUse.Folder.isEmpty() && QDir(inUse.Folder) == QDir(programFolder))
    FilesReason->setText(FolderReasonText(inUse));
  // A hidden widget takes no room in a layout, so without a reason no empty line is left under the
  // folder.
  FilesReason->setVisible(!FilesReason->text().isEmpty());

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

  auto* names = new QVBoxLayout;
  names->addWidget(ProductName);
  names->addWidget(Vers);
  names->addWidget(Comments);
  auto* top = new QHBoxLayout;
  top->addWidget(ProgramIcon, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(names, 1);
  auto* buttons = new QHBoxLayout;
  // Equal stretches on both sides keep the button centred.
  buttons->addStretch(1);
  buttons->addWidget(OKButton);
  buttons->addStretch(1);
  auto* all = new QVBoxLayout(this);
  all->addLayout(top);
  all->addSpacing(8);
  all->addWidget(FilesLabel);
  all->addWidget(FilesFolder);
  all->addWidget(FilesReason);
  all->addSpacing(8);
  all->addLayout(buttons);
  // The dialog takes the size its contents ask for and the user cannot resize it.
  all->setSizeConstraint(QLayout::SetFixedSize);

  FormCreate();
}

// Needs Vers to exist, so the constructor calls it at its end.
void TAboutD::FormCreate() { Vers->setText(QStringLiteral("v2.1")); }
