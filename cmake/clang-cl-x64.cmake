# SPDX-License-Identifier: BSL-1.0
# 64-bit Windows with clang-cl and lld-link (MSVC-compatible), with neither Windows SDK nor C
# run-time: the library alone, which needs neither (the program is a 32-bit one).
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TESTFLOAT_CLANG_CL_TARGET x86_64-pc-windows-msvc)
include(${CMAKE_CURRENT_LIST_DIR}/clang-cl.cmake)
