# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (POSIX threads, gcc 12).
# Used both for Qt for Windows (scripts/qt-windows.sh) and for Ohmbrel's own
# `windows` preset; OHMBREL_QT_WINDOWS names the Qt for Windows prefix when there is one.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OHMBREL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OHMBREL_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OHMBREL_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${OHMBREL_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OHMBREL_MINGW_TRIPLET})
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OHMBREL_QT_WINDOWS)
if(OHMBREL_QT_WINDOWS)
  list(APPEND CMAKE_FIND_ROOT_PATH "${OHMBREL_QT_WINDOWS}")
  list(APPEND CMAKE_PREFIX_PATH "${OHMBREL_QT_WINDOWS}")
  # Qt's host tools (moc, uic, rcc) are Debian's own build of the same Qt version.
  set(QT_HOST_PATH /usr CACHE PATH "Host Qt")
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Host Qt's CMake packages")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
