# SPDX-License-Identifier: BSL-1.0
# 32-bit Windows with clang-cl and lld-link (MSVC-compatible), with neither Windows SDK nor C
# run-time: the program needs neither, and declares and imports what it uses itself.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(TESTFLOAT_CLANG_CL_TARGET i686-pc-windows-msvc)
include(${CMAKE_CURRENT_LIST_DIR}/clang-cl.cmake)
