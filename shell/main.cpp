// Vorlith's entry: the command line, the program folder, the splash, then the application's
// title and help file, the main window and the event loop.

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <cstring>
#include <memory>

#include "MainMap/TMain.h"
#include "navigation/LocationCode.h"
#include "platform/AppFiles.h"
#include "platform/FolderChannel.h"
#include "platform/FolderLock.h"
#include "platform/ProgramFolder.h"
#include "platform/WidgetDialogs.h"
#include "shell/Splash.h"
#include "shell/SplashLoadObserver.h"
#include "update/Emblem.h"

namespace {

// "--help" and "--version" only print: they must work without a display.
bool OnlyPrints(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!std::strcmp(a, "--")) return false;
    if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h") || !std::strcmp(a, "-?") ||
        !std::strcmp(a, "--help-all") || !std::strcmp(a, "--version") || !std::strcmp(a, "-v"))
      return true;
  }
  return false;
}

void Complain(const QString& text) { std::fprintf(stderr, "vorlith: %s\n", qPrintable(text)); }

// Why the program cannot start: on stderr and in the box of a failure.
void Refuse(const QString& text) {
  Complain(text);
  WidgetDialogs().ShowError(text);
}

}  // namespace

int main(int argc, char** argv) {
  std::unique_ptr<QCoreApplication> app;
  if (OnlyPrints(argc, argv))
    app = std::make_unique<QCoreApplication>(argc, argv);
  else
    app = std::make_unique<QApplication>(argc, argv);
  QCoreApplication::setApplicationName("Vorlith");
  QCoreApplication::setApplicationVersion("2.1");

  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Map viewer and route planner for the world of Velmarch.\n"
      "The location starts the program with the cursor there: a \"/loc\" readout such as\n"
      "\"(a0a00024, x: 130.0, y: 10.0)\" (in quotes), an 8-character location code, a pair\n"
      "such as 12.3N,45.6W or a link such as vorlith:12.3N,45.6W. While Vorlith runs on the\n"
      "folder, a second start hands the location to it and ends.");
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption dataOption(
      "data",
      "Keep the data files and the settings file in <folder> (given the sample world "
      "when it holds none).",
      "folder");
  parser.addOption(dataOption);
  parser.addPositionalArgument("location", "Where to put the cursor at start.", "[location]");
  parser.process(*app);
  QApplication::setApplicationDisplayName("Vorlith");
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(EmblemImage(256))));

  // The program folder: the build's own, the user's data folder for an installed program (or
  // one whose folder cannot be written, and then for as long as the player's files are kept
  // there), or the one named on the command line. It must be there and writable, and no other
  // program may be using it; a new one gets the sample world. A full disk is no reason not to
  // start: the player can look at the map, and is told that saving cannot work.
  const ProgramFolderChoice choice = ChooseProgramFolder(
      ProgramFolderFactsFor(parser.value(dataOption), parser.isSet(dataOption)));
  if (choice.Folder.isEmpty()) {
    Refuse(EmptyDataOptionText());
    return 2;
  }
  const FolderReady ready = PrepareFolder(choice.Folder);
  if (!ready.Ok) {
    Refuse(ready.Error + QStringLiteral(" Vorlith cannot keep its files there and ends; start it "
                                        "with --data and a folder you may write to."));
    return 2;
  }
  const QString location = parser.positionalArguments().join(u' ');
  QString lockError;
  const std::unique_ptr<FolderLock> lock = LockProgramFolder(choice.Folder, lockError);
  if (!lock) {
    // The program that holds the folder goes to the location instead (or only comes to the
    // front); one that does not answer keeps this one out as before.
    const Handover handed = HandOver(choice.Folder, location);
    if (handed.Answered) {
      if (handed.Answer.Taken) return 0;
      Complain(handed.Answer.Problem);
      return 4;
    }
    Refuse(lockError);
    return 3;
  }
  QString channelError;
  const std::unique_ptr<HandoffServer> channel =
      HandoffServer::Listen(choice.Folder, *lock, channelError);
  if (!channel) Complain(channelError);
  bool seededNow = false;
  if (choice.SeedWhenEmpty && !HoldsWorld(choice.Folder)) {
    const SeedResult seeded =
        SeedFolder(choice.Folder, SampleWorldFolder(QCoreApplication::applicationDirPath()));
    if (!seeded.Ok) Complain(seeded.Error);
    if (!seeded.Changed.isEmpty())
      Complain(QStringLiteral("not part of the sample world, so not copied into %1: %2 (changed "
                              "since the program came with it)")
                   .arg(choice.Folder, seeded.Changed.join(QStringLiteral(", "))));
    seededNow = !seeded.Copied.isEmpty();
  }
  SetFolderInUse(choice);

  OpenSplash();
  SetHelpFile(GuideContentsFile(QCoreApplication::applicationDirPath()));

  int rc = 0;
  {
    auto dialogs = std::make_unique<WidgetDialogs>();
    dialogs->SetOnTopWindow([] { return static_cast<QWidget*>(Splash()); });
    WidgetDialogs& boxes = *dialogs;  // owned by the main window from here on
    SplashLoadObserver progress;      // the load's progress goes to the splash
    TMain main(choice.Folder, std::move(dialogs), nullptr, SettingsFileIn(choice.Folder),
               &progress);
    // Until the main window exists its questions go out without a parent.
    boxes.SetParent(&main);
    RememberFolderInUse(main.Settings(), choice);
    main.show();  // loads the data
    // Said once the window is there, so that the player sees which window it is about.
    for (const QString& note :
         {FirstStartNote(choice, seededNow), FullDiskNote(choice.Folder, ready)}) {
      if (note.isEmpty()) continue;
      Complain(QString(note).replace(QStringLiteral("\n\n"), QStringLiteral(" ")));
      boxes.ShowMessage(note);
    }
    if (!location.isEmpty() && !main.GoToLocationText(location))
      Complain(ReadHandedLocation(location).Problem + QStringLiteral(" Starting without it."));
    // From now on a second start on the folder hands its location to this window.
    if (channel)
      channel->SetReceiver([&main](const QString& text) { return main.TakeHandedLocation(text); });
    rc = app->exec();
    if (channel) channel->SetReceiver({});  // the window goes: nothing is handed to it now
  }
  // Only still there when start-up ended early; it must go before the application object.
  DiscardSplash();
  return rc;
}
