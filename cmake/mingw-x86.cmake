# SPDX-License-Identifier: BSL-1.0
# 32-bit Windows with mingw-w64 (i686). On Debian: g++-mingw-w64-i686-posix; on Windows, the
# i686 mingw-w64 g++ found on PATH (for example MSYS2's mingw32 environment).
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TESTFLOAT_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
