# The Debian package: `cpack -G DEB` in the build folder (or scripts/package) makes
# vorlith_<version>_<arch>.deb of the installation under /usr: the program in /usr/bin, the
# desktop entry, the icons, the guide and the sample world under /usr/share. Its Depends come
# from dpkg-shlibdeps (the libraries the program links), plus what the program loads at run
# time that no library names. `apt install ./vorlith_*.deb` installs it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorlith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vorlith developers")
set(CPACK_PACKAGE_CONTACT "Vorlith developers <developers@vorlith.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "map viewer and route planner for the world of Velmarch")
# The package's long description, in lines short enough for the package tools.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vorlith shows a zoomable topographic map of the world of Velmarch with the"
  "towns, portals, lifestones, dungeons, shops and other places of a"
  "downloadable places database drawn over it. It turns the game's /loc"
  "readout into a point on the map, searches the places by keyword or by"
  "date, finds the shortest way between two places through the portals, lets"
  "the player correct places and draw town plans, keeps their own markers and"
  "fetches a fresh database.")
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsPackaging.cmake)
  include(CPack)
  return()
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Readable by everyone, whatever the umask of whoever builds the package.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds the windowing system's plugin (xcb, wayland) at run time: no library depends on it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")

include(CPack)
