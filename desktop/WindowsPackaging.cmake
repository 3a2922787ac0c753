# The Windows packages of the installation (cpack in the cross build, as scripts/windows runs
# it): vorlith-<version>-win64.zip, the installed folder to unpack anywhere (bin\vorlith.exe
# starts it), and vorlith-<version>-win64-setup.exe, its installer. The installer puts the
# program in Program Files\Vorlith, makes a Start-menu entry and an uninstaller, which removes
# what it installed and nothing else: the player's files live in their own application data
# folder and stay.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_FILE_NAME vorlith-${PROJECT_VERSION}-win64)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WindowsCPackOptions.cmake)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vorlith)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Vorlith)
set(CPACK_STRIP_FILES ON)
# The Start-menu entry: bin\vorlith.exe as "Vorlith".
set(CPACK_PACKAGE_EXECUTABLES vorlith Vorlith)
set(CPACK_NSIS_PACKAGE_NAME Vorlith)
set(CPACK_NSIS_DISPLAY_NAME "Vorlith ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_MUI_ICON ${VORLITH_ICO})
set(CPACK_NSIS_MUI_UNIICON ${VORLITH_ICO})
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\vorlith.exe")
set(CPACK_NSIS_MUI_FINISHPAGE_RUN vorlith.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
# A 64-bit installer: the default 32-bit one finds no 64-bit Program Files, and on a Windows
# (or Wine) without 32-bit support it does not run at all.
set(CPACK_NSIS_DEFINES "Target amd64-unicode")
# A ZIP holds one folder, vorlith-<version>-win64, with bin\ and share\ in it.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
