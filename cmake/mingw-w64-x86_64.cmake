# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads compilers, whose
# C++ library has std::thread and std::jthread). Used for the Windows Qt and for Vorlith;
# programs are looked for on the build machine, libraries and headers only in the target's
# folders and in CMAKE_FIND_ROOT_PATH (the Windows Qt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(VORLITH_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORLITH_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORLITH_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VORLITH_MINGW}-windres)
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${VORLITH_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_STRIP ${VORLITH_MINGW}-strip)
