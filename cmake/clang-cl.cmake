# SPDX-License-Identifier: BSL-1.0
# Windows with clang-cl and lld-link (MSVC-compatible), with neither Windows SDK nor C run-time,
# for the target that the including toolchain file names:
#   TESTFLOAT_CLANG_CL_TARGET   i686-pc-windows-msvc or x86_64-pc-windows-msvc
set(CMAKE_SYSTEM_NAME Windows)

include(${CMAKE_CURRENT_LIST_DIR}/llvm-tools.cmake)
testfloat_find_llvm_tool(CMAKE_C_COMPILER clang-cl PACKAGE clang-tools)
testfloat_llvm_suffix(${CMAKE_C_COMPILER})
set(CMAKE_CXX_COMPILER ${CMAKE_C_COMPILER})
set(CMAKE_C_COMPILER_TARGET ${TESTFLOAT_CLANG_CL_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${TESTFLOAT_CLANG_CL_TARGET})
testfloat_find_llvm_tool(CMAKE_LINKER lld-link PACKAGE lld)
testfloat_find_llvm_tool(CMAKE_AR llvm-lib PACKAGE llvm)
testfloat_find_llvm_tool(CMAKE_MT llvm-mt)
testfloat_find_llvm_tool(TESTFLOAT_DLLTOOL llvm-dlltool PACKAGE llvm)

# There is no C run-time to link a test program against: check the compiler by compiling only.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# Objects without the time of compilation in them (a COFF header's TimeDateStamp): the same bytes
# from every build of the same sources, as the release archives need (scripts/package).
set(CMAKE_C_FLAGS_INIT /Brepro)
set(CMAKE_CXX_FLAGS_INIT /Brepro)
