# The tests that need what only Linux gives them here, each with the reason; the Windows build
# (scripts/windows) leaves them out, and where the behaviour matters on Windows a test of its
# own stands beside them (tests/world/AtomicFileWindowsTest.cpp: a full disk, a kill during a
# save, a file held by another program, a read-only file).
#
# Whole areas and script tests (CMake leaves them out of the Windows build):
#   smoke, hostile, folders (install/), markers_xvfb, update-download: drive the Linux program's
#     X11 window under Xvfb with xdotool and a window manager; under Wine the installed
#     program's start is tested instead (scripts/windows, tests/windows/installed.sh)
#   install, package: the installation under a Unix prefix and the Debian package
#   handoff (shell/): a second start of the installed Linux program handing over to the first
#     under Xvfb and a window manager
#   test-tools: the tools of the Linux tests
# Test files (tests/world/CMakeLists.txt):
#   AtomicFileTest.cpp: its failures are the process's file size limit (setrlimit), /dev/full,
#     fork with a second user, named pipes, symbolic links and Unix permissions
# (tests/platform/CMakeLists.txt):
#   FolderLockTest.cpp: a second program as a forked child, lock files as links, pipes and
#     folders of another user's; on Windows the lock is held as ProgramFolderTest's second
#     lock and ended program show it
#   KillDuringSaveTest.cpp: kills that land mid-write through the file size limit (setrlimit)
#     and fork; on Windows AtomicFileWindowsTest kills a save with TerminateProcess
#   FolderChannelTest.cpp, its functions of a socket file left behind and of another user's
#     peer (fork with a second user): a pipe of Windows goes with its program, and admits the
#     user alone
#
# Test functions, by test program: vorlith_linux_only(PROGRAM Class::function "reason").
function(vorlith_linux_only program function reason)
  if(WIN32)
    set_property(TARGET ${program} APPEND PROPERTY VORLITH_LEFT_OUT ${function})
  endif()
endfunction()

set(fifo "named pipes in a folder: Windows has none")
set(rlimit "a full disk as the process's file size limit (setrlimit): Windows has none")
set(link "a symbolic link: on Windows one needs the administrator's right, and QFile::link makes a shortcut")

set(device "a link to a device (/dev/zero)")

vorlith_linux_only(tst_world WorldFilesTest::specialFilesAreNoDataFiles "${fifo}")
vorlith_linux_only(tst_world WorldFilesTest::failedSaveKeepsOldFile "${rlimit}")
vorlith_linux_only(tst_world WorldFilesTest::entryThatIsNoFileIsToldAndKept "${fifo}; ${link}")
vorlith_linux_only(tst_world WorldFilesTest::saveLeftoversRemoved "${link}")
vorlith_linux_only(tst_platform SettingsStoreTest::notAFileIsLeftAsItIs "${fifo}; ${link}; ${device}")
vorlith_linux_only(tst_platform SettingsStoreTest::linkToAFileStaysALink "${link}")
vorlith_linux_only(tst_platform SettingsStoreTest::fullDiskKeepsTheFile "${rlimit}")
vorlith_linux_only(tst_platform SettingsStoreTest::fileReplacedDuringTheRunIsNotOverwritten "${fifo}")
vorlith_linux_only(tst_app HostileFilesTest::settingsFileThatCannotBeKept "${fifo}; ${link}; ${device}")
vorlith_linux_only(tst_app HostileFilesTest::refusedPicture "${fifo}")
vorlith_linux_only(tst_update ProgramFolderTest::prepareFolderBehindLinkOrPipe "${fifo}; ${link}")
vorlith_linux_only(tst_update DownloadTest::fullDiskDuringADownloadSaysSo "${rlimit}")
vorlith_linux_only(tst_update ProgramFolderTest::fullDiskIsNoRefusal "${rlimit}; on Windows AtomicFileWindowsTest::fullDiskIsToldAtTheStart")
vorlith_linux_only(tst_app SharingTest::savingThatFailsIsTold "${rlimit}; on Windows AtomicFileWindowsTest::fullDiskKeepsTheOldFile")
vorlith_linux_only(tst_update DownloadTest::receivedFileIsMadeFresh "${fifo}; ${link}")
vorlith_linux_only(tst_update DownloadLogicTest::replaceInstallsOnlyARegularFile "${link}")

# Each program's list as one definition its test main reads (tests/support/TestMain.h).
foreach(program tst_world tst_platform tst_update tst_app tst_editing tst_markers tst_mapview
                tst_navigation tst_index tst_rows tst_hidpi)
  if(TARGET ${program})
    get_property(out TARGET ${program} PROPERTY VORLITH_LEFT_OUT)
    if(out)
      list(JOIN out " " out)
      target_compile_definitions(${program} PRIVATE "VORLITH_LEFT_OUT=\"${out}\"")
    endif()
  endif()
endforeach()
