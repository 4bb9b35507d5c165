# SPDX-License-Identifier: BSL-1.0
# Windows with mingw-w64, for the processor that the including toolchain file names:
#   TESTFLOAT_MINGW_TRIPLE   i686-w64-mingw32 or x86_64-w64-mingw32
# On Debian: g++-mingw-w64-i686-posix or g++-mingw-w64-x86-64-posix; on Windows, the mingw-w64 g++
# found on PATH (for example MSYS2's mingw32 or mingw64 environment).
set(CMAKE_SYSTEM_NAME Windows)
string(REGEX MATCH "^[^-]+" _testfloat_mingw_cpu ${TESTFLOAT_MINGW_TRIPLE})
string(REPLACE "_" "-" _testfloat_mingw_package_cpu ${_testfloat_mingw_cpu})

if(CMAKE_HOST_WIN32)
  find_program(CMAKE_CXX_COMPILER NAMES ${TESTFLOAT_MINGW_TRIPLE}-g++-posix ${TESTFLOAT_MINGW_TRIPLE}-g++ g++ REQUIRED)
  find_program(CMAKE_C_COMPILER NAMES ${TESTFLOAT_MINGW_TRIPLE}-gcc-posix ${TESTFLOAT_MINGW_TRIPLE}-gcc gcc REQUIRED)
else()
  # Never the host's g++: it would build Linux programs under a Windows name.
  find_program(CMAKE_CXX_COMPILER NAMES ${TESTFLOAT_MINGW_TRIPLE}-g++-posix ${TESTFLOAT_MINGW_TRIPLE}-g++)
  find_program(CMAKE_C_COMPILER NAMES ${TESTFLOAT_MINGW_TRIPLE}-gcc-posix ${TESTFLOAT_MINGW_TRIPLE}-gcc)
  if(NOT CMAKE_CXX_COMPILER OR NOT CMAKE_C_COMPILER)
    message(FATAL_ERROR "no ${_testfloat_mingw_cpu} mingw-w64 compiler (${TESTFLOAT_MINGW_TRIPLE}-g++-posix) "
                        "found: install the Debian package g++-mingw-w64-${_testfloat_mingw_package_cpu}-posix")
  endif()
  set(CMAKE_FIND_ROOT_PATH /usr/${TESTFLOAT_MINGW_TRIPLE})
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()
