/*
 * Shows the user guide in a window of its own. The constructor builds the browser and toolbar,
 * connects them and only then loads the contents page, so that the first load already drives the
 * buttons and the title. Clicked links pass through one handler, which chooses between this window
 * and the desktop.
 */
#include "update/HelpWindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>

#include "platform/Placement.h"
#include "update/HelpPictures.h"

HelpWindow::HelpWindow(const QString& contentsFile, QWidget* parent)
    : QMainWindow(parent), Contents(QUrl::fromLocalFile(contentsFile)) {
  setObjectName(QStringLiteral("HelpWindow"));
  // Closing destroys the window, so a pointer kept elsewhere dangles unless it is a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  // A window of its own beside the map, not a dialog over it.
  setWindowFlag(Qt::Window);
  resize(760, 620);
  KeepWithinScreen(*this);

  Browser = new QTextBrowser(this);
  Browser->setObjectName(QStringLiteral("Browser"));
  // Left on, the browser would follow links by itself, before the anchorClicked handler could sort
  // them.
  Browser->setOpenLinks(false);
  Browser->setSearchPaths(
      {QUrl::fromLocalFile(contentsFile).adjusted(QUrl::RemoveFilename).toLocalFile()});
  setCentralWidget(Browser);

  QToolBar* bar = addToolBar(QStringLiteral("Help"));
  bar->setObjectName(QStringLiteral("HelpBar"));
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  BackBtn = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("&Back"));
  BackBtn->setObjectName(QStringLiteral("BackBtn"));
  BackBtn->setShortcut(QKeySequence::Back);
  ForwardBtn =
      bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QStringLiteral("&Forward"));
  ForwardBtn->setObjectName(QStringLiteral("ForwardBtn"));
  ForwardBtn->setShortcut(QKeySequence::Forward);
  ContentsBtn = bar->addAction(ContentsPicture(), QStringLiteral("&Contents"));
  ContentsBtn->setObjectName(QStringLiteral("ContentsBtn"));
  // There is no history yet; the two availability signals take over from here.
  BackBtn->setEnabled(false);
  ForwardBtn->setEnabled(false);

  connect(BackBtn, &QAction::triggered, Browser, &QTextBrowser::backward);
  connect(ForwardBtn, &QAction::triggered, Browser, &QTextBrowser::forward);
  connect(ContentsBtn, &QAction::triggered, this, &HelpWindow::ShowContents);
  connect(Browser, &QTextBrowser::backwardAvailable, BackBtn, &QAction::setEnabled);
  connect(Browser, &QTextBrowser::forwardAvailable, ForwardBtn, &QAction::setEnabled);
  connect(Browser, &QTextBrowser::sourceChanged, this, &HelpWindow::UpdateTitle);
  // The guide's pages open here; an address outside it goes to the desktop's browser.
  connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
    const QUrl target = Browser->source().resolved(link);
    if (target.isLocalFile())
      Browser->setSource(target);
    else
      QDesktopServices::openUrl(target);
  });
  Browser->setSource(Contents);
  UpdateTitle();
}

// Does nothing on the contents page itself, but a source with a fragment, such as index.html#keys,
// differs from Contents and is replaced.
void HelpWindow::ShowContents() {
  if (Browser->source() != Contents) Browser->setSource(Contents);
}

void HelpWindow::UpdateTitle() {
  // Empty when the page has no title; the window then shows the plain name.
  const QString topic = Browser->documentTitle();
  setWindowTitle(topic.isEmpty() ? QStringLiteral("Vorlith Help")
                                 : QStringLiteral("Vorlith Help - %1").arg(topic));
}
