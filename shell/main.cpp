// Vorlith's entry: the splash first, then the application's title and help file, the main
// window and the event loop.

#include <QApplication>
#include <QDir>

#include "MainMap/TMain.h"
#include "platform/AppFiles.h"
#include "platform/WidgetDialogs.h"
#include "shell/Splash.h"
#include "shell/SplashLoadObserver.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  OpenSplash();

  QApplication::setApplicationName("Vorlith");
  QApplication::setApplicationDisplayName("Vorlith");
  SetHelpFile(QDir(ProgramFolder()).filePath("Vorlith.hlp"));

  int rc = 0;
  {
    auto dialogs = std::make_unique<WidgetDialogs>();
    dialogs->SetOnTopWindow([] { return static_cast<QWidget*>(Splash()); });
    WidgetDialogs& boxes = *dialogs;  // owned by the main window from here on
    SplashLoadObserver progress;      // the load's progress goes to the splash
    TMain main(ProgramFolder(), std::move(dialogs), nullptr, SettingsFilePath(), &progress);
    // Until the main window exists its questions go out without a parent.
    boxes.SetParent(&main);
    main.show();
    rc = app.exec();
  }
  // Only still there when start-up ended early; it must go before the application object.
  DiscardSplash();
  return rc;
}
