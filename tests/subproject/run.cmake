# SPDX-License-Identifier: BSL-1.0
# Configures, builds and installs the project beside this script (a consumer that takes the library
# as a sub-project, WAY add_subdirectory, diamond or FetchContent) with the settings of a build of
# this project, checks that the prefix holds the consumer's program and nothing of the library, and
# runs it: cmake -DSETTINGS=FILE -P run.cmake
# FILE (testfloat_project_test in tests/CMakeLists.txt) sets WAY and LIBRARY_ONLY besides the
# common settings, and SHARED and VERSION for a consumer that builds it shared (natively on Linux:
# the program installed with the shared library beside it, and run from there). FetchContent
# clones the repository of these sources at its current commit: what is committed, not what is
# only in the working tree.
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(build ${WORK_DIR}/build)
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${build} ${prefix})

if(WAY STREQUAL "FetchContent")
  # The test is skipped (tests/CMakeLists.txt: SKIP_REGULAR_EXPRESSION) on sources that are no
  # git clone of their own (a source archive unpacked, or a copy inside another repository), or
  # one that git will not read.
  find_package(Git)
  if(NOT GIT_FOUND)
    message(FATAL_ERROR "no git repository to clone in ${SOURCE_ROOT}: no git installed")
  endif()
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_ROOT} rev-parse --show-toplevel HEAD
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE why
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "no git repository to clone in ${SOURCE_ROOT}: ${why}")
  endif()
  string(REPLACE "\n" ";" output "${output}")
  list(GET output 0 top)
  file(REAL_PATH "${SOURCE_ROOT}" source)
  file(REAL_PATH "${top}" top)
  if(NOT top STREQUAL source)
    message(FATAL_ERROR "no git repository to clone in ${SOURCE_ROOT}: it lies inside ${top}")
  endif()
  list(GET output 1 commit)
  # Only the clone, never a package installed on this machine.
  set(way_args -DDECIMAL_TEXT_GIT=${SOURCE_ROOT} -DDECIMAL_TEXT_TAG=${commit}
               -DFETCHCONTENT_TRY_FIND_PACKAGE_MODE=NEVER)
else()
  set(way_args -DDECIMAL_TEXT_SOURCE=${SOURCE_ROOT})
endif()
if(SHARED)
  list(APPEND way_args -DBUILD_SHARED_LIBS=ON)
endif()
run("configuring the consumer" ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR} -B ${build}
    ${CONFIGURE_ARGS} -DWAY=${WAY} -DLIBRARY_ONLY=${LIBRARY_ONLY} ${way_args})
# The default build: the library and the consumer's program, nothing of the library's project.
run("building the consumer" ${CMAKE_COMMAND} --build ${build} ${config_args})
run("installing the consumer" ${CMAKE_COMMAND} --install ${build} --prefix ${prefix}
    ${config_args})
if(LIBRARY_ONLY)
  expect_files(${prefix})
elseif(SHARED)
  # The shared library with the program, and no more of it: its run-time name and file.
  expect_files(${prefix} bin/subproject_c lib/libdecimal_text.so.1
               lib/libdecimal_text.so.${VERSION})
  run_program(${prefix}/bin/subproject_c "${EXPECTED_OUTPUT}")
else()
  expect_files(${prefix} bin/subproject_c${EXECUTABLE_SUFFIX})
  run_program(${prefix}/bin/subproject_c${EXECUTABLE_SUFFIX} "${EXPECTED_OUTPUT}")
endif()
