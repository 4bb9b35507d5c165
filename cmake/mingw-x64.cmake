# SPDX-License-Identifier: BSL-1.0
# 64-bit Windows with mingw-w64 (x86-64). On Debian: g++-mingw-w64-x86-64-posix; on Windows, the
# x86-64 mingw-w64 g++ found on PATH (for example MSYS2's mingw64 environment).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TESTFLOAT_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
