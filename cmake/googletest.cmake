# SPDX-License-Identifier: BSL-1.0
# GoogleTest for the unit tests: the installed package where there is one for the target, otherwise
# built from its sources (Debian ships them in /usr/src/googletest, usable for the cross builds and
# for i386 builds on an x86-64 host, where the installed package is the x86-64 one). Sets
# DECIMAL_TEXT_GTEST when either is there; GTest::gtest is then the target to link, with the
# project's own main (tests/gtest/main.cpp), not gtest_main.
option(DECIMAL_TEXT_GTEST_FROM_SOURCE "Build GoogleTest from its sources, not the installed one"
       OFF)
set(DECIMAL_TEXT_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(DECIMAL_TEXT_GTEST OFF)
if(NOT DECIMAL_TEXT_GTEST_FROM_SOURCE)
  find_package(GTest CONFIG QUIET)
endif()
if(GTest_FOUND)
  set(DECIMAL_TEXT_GTEST ON)
elseif(EXISTS ${DECIMAL_TEXT_GTEST_SOURCE_DIR}/CMakeLists.txt)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${DECIMAL_TEXT_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # Its own warnings are not ours to fix; some compilers and sanitizers find some (GCC's
  # -Wformat-overflow under UBSan, for one).
  set_target_properties(gtest gtest_main PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
  # The framework, not the code under test: optimised less, it builds in 6 s of a core, not 10 to
  # 12 (gtest-all.cc, in every tree that builds it), and its share of a test run stays small.
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(gtest PRIVATE -O1)
  endif()
  set(DECIMAL_TEXT_GTEST ON)
endif()
