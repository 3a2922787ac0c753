/*
 * Takes one dialog through two phases told apart by Downloading. At first Download ends it with
 * ResultYes and Cancel rejects it; StartShowing then shows the same window again without blocking,
 * and ShowProgress drives its bar. While Downloading is set, Cancel aborts HttpClient at once,
 * whereas Escape and the close box pass through closeEvent to the question in FormCloseQuery. The
 * transfer is not run here: the dialog only holds a pointer to it, tested for null before an
 * abort.
 */
#include "update/TUpdateFileD.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/Dialogs.h"
#include "platform/Fonts.h"
#include "platform/Placement.h"
#include "update/HelpPictures.h"
#include "update/HttpFetch.h"

namespace {

constexpr int ClientWidth = 447;
constexpr int ClientHeight = 162;

// A label at its place; a face wider than the one the dialog was laid out for would push a
// long line past the right edge, so such a line moves left until it shows whole.
QLabel* Text(QWidget* parent, const char* name, const QString& text, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->adjustSize();
  // With a label 400 wide the rightmost start is 447 - 8 - 400 = 39, so x = 64 becomes 39, while x
  // = 24 stays. At 440 wide that limit is -1 and the outer max holds the label at 8: the left
  // margin wins over the right one.
  label->move(std::max(8, std::min(x, ClientWidth - 8 - label->width())), y);
  return label;
}

}  // namespace

TUpdateFileD::TUpdateFileD(Dialogs& dialogs, QWidget* parent) : QDialog(parent), Ask(dialogs) {
  setObjectName(QStringLiteral("UpdateFileD"));
  setWindowTitle(QStringLiteral("Update Data File"));
  setFixedSize(ClientWidth, ClientHeight);
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), 8));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Label1 = Text(this, "Label1", QStringLiteral("The database used in Vorlith comes from:"), 8, 8);
  // A display only: it looks like a link but opens nothing.
  URL = Text(this, "URL", QString(), 24, 24);
  URL->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
  URL->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The label was sized for an empty text, so it gets its width here: 447 - 24 - 8 = 415, up to
  // the right margin.
  URL->setFixedWidth(ClientWidth - 24 - 8);
  Label2 = Text(this, "Label2", QStringLiteral("This URL can be changed in the Vorlith.INI file."),
                8, 40);
  Label3 =
      Text(this, "Label3",
           QStringLiteral("To download the latest version of this database for use in Vorlith,"),
           64, 72);
  Label4 = Text(this, "Label4", QStringLiteral("click the Download button below."), 136, 86);

  DownloadBtn = new QPushButton(DownloadPicture(), QStringLiteral("Download"), this);
  DownloadBtn->setObjectName(QStringLiteral("DownloadBtn"));
  DownloadBtn->setGeometry(120, 112, 90, 25);
  DownloadBtn->setDefault(true);
  DownloadBtn->setAutoDefault(true);
  // Ends a modal exec with 6 and hides the dialog; StartShowing can show the same object again.
  connect(DownloadBtn, &QPushButton::clicked, this, [this] { done(ResultYes); });

  BitBtn2 = new QPushButton(CancelPicture(), QStringLiteral("Cancel"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(216, 112, 90, 25);
  BitBtn2->setAutoDefault(false);
  connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

  RzStatusBar1 = new QFrame(this);
  RzStatusBar1->setObjectName(QStringLiteral("RzStatusBar1"));
  RzStatusBar1->setFrameShape(QFrame::StyledPanel);
  RzStatusBar1->setGeometry(0, ClientHeight - 19, ClientWidth, 19);
  auto* row = new QHBoxLayout(RzStatusBar1);
  row->setContentsMargins(2, 1, 2, 1);
  row->setSpacing(2);
  StatBar = new QLabel(RzStatusBar1);
  StatBar->setObjectName(QStringLiteral("StatBar"));
  Progress = new QProgressBar(RzStatusBar1);
  Progress->setObjectName(QStringLiteral("Progress"));
  Progress->setFixedWidth(271);
  Progress->setRange(0, 100);
  Progress->setTextVisible(true);
  Progress->setFormat(QStringLiteral("%p%"));
  row->addWidget(StatBar, 1);
  row->addWidget(Progress);

  // Hides the bar, so it must come after Progress is made.
  FormCreate();

  // Centred on the screen, not on the main window.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
  }
  KeepWithinScreen(*this);
}

TUpdateFileD::~TUpdateFileD() = default;

void TUpdateFileD::FormCreate() {
  Downloading = false;
  Progress->setValue(0);
  Progress->hide();
}

void TUpdateFileD::StartShowing() {
  Downloading = true;
  DownloadBtn->setEnabled(false);
  Progress->setRange(0, 100);
  Progress->setValue(0);
  Progress->show();
  StatBar->setText(QStringLiteral("Contacting server..."));
  setModal(false);
  // A window's modality takes effect when it is shown, so it is cleared before show().
  setWindowModality(Qt::NonModal);
  show();
}

void TUpdateFileD::ShowProgress(const ProgressShown& shown) {
  if (shown.Busy) {
    // A range of 0 to 0 turns the bar into a busy indicator without a percentage; the other branch
    // restores 0 to 100 before it sets a value.
    Progress->setRange(0, 0);
  } else {
    Progress->setRange(0, 100);
    Progress->setValue(shown.Percent);
  }
  // Paints at once instead of waiting for the event loop to get to it.
  Progress->repaint();
}

void TUpdateFileD::BitBtn2Click() {
  if (Downloading) {
    // The dialog goes away when the aborted transfer reports its end.
    if (HttpClient) HttpClient->Abort();
    return;
  }
  QDialog::reject();
}

void TUpdateFileD::FormCloseQuery() {
  if (!Downloading) return;
  if (Ask.AskYesNo(QStringLiteral("Cancel download ?"))) {
    // Cleared before the abort, so that a close that follows finds no running download and does
    // not ask again.
    Downloading = false;
    if (HttpClient) HttpClient->Abort();
  }
}

void TUpdateFileD::reject() {
  // Escape and the close box of the running download ask first, like closing does.
  if (Downloading) {
    // Leads to closeEvent, which puts the question.
    close();
    return;
  }
  QDialog::reject();
}

void TUpdateFileD::closeEvent(QCloseEvent* event) {
  if (!Downloading) {
    QDialog::closeEvent(event);
    return;
  }
  FormCloseQuery();
  // QDialog::closeEvent is not used here because it calls reject(), which calls close() again
  // while Downloading is set.
  event->accept();
}
