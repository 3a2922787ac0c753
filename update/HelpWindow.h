#pragma once
// The help viewer: the user guide (HTML pages kept beside the program) in a browser window
// with Back, Forward and Contents; links move between the guide's topics.

#include <QMainWindow>
#include <QUrl>

class QAction;
class QTextBrowser;

class HelpWindow : public QMainWindow {
  Q_OBJECT

 public:
  // contentsFile: the guide's contents page; the other pages lie beside it.
  explicit HelpWindow(const QString& contentsFile, QWidget* parent = nullptr);

  QTextBrowser* Browser = nullptr;
  QAction* BackBtn = nullptr;
  QAction* ForwardBtn = nullptr;
  QAction* ContentsBtn = nullptr;

  void ShowContents();

 private:
  void UpdateTitle();
  QUrl Contents;
};
