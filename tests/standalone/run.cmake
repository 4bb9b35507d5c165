# SPDX-License-Identifier: BSL-1.0
# This project configured as a user without GoogleTest would (no GTest package, no GoogleTest
# sources) builds and installs the library, and says once that the tests are off; a configuration
# that requires GoogleTest (DECIMAL_TEXT_GTEST_REQUIRED, as the presets do) fails instead; and
# CTest's BUILD_TESTING=OFF turns the tests off (in a Debug build, whose library is
# decimal_textd); no build type is Release; Debug and Release installed into one prefix keep a
# pkg-config file each.
#   cmake -DSETTINGS=FILE -P run.cmake
# FILE: testfloat_project_test in tests/CMakeLists.txt.
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(no_gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
             -DDECIMAL_TEXT_GTEST_SOURCE_DIR=${WORK_DIR}/no-googletest-here)

# configure NAME ARGS...: configures these sources in WORK_DIR/NAME with this build's settings;
# sets result and output.
macro(configure name)
  set(build ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${build})
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_ROOT} -B ${build} ${CONFIGURE_ARGS} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
endmacro()

# expect_no_tests: the last configured tree has no test.
macro(expect_no_tests)
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${build} -N OUTPUT_VARIABLE tests
                  COMMAND_ERROR_IS_FATAL ANY)
  if(NOT tests MATCHES "Total Tests: 0\n")
    message(FATAL_ERROR "${build} has tests:\n${tests}")
  endif()
endmacro()

set(message_text "GoogleTest not found \\(no GTest package, no sources in [^)]*\\): the tests are off")
configure(without-gtest ${no_gtest})
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring without GoogleTest failed (${result}):\n${output}")
endif()
string(REGEX MATCHALL "${message_text}" said "${output}")
list(LENGTH said times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "configuring without GoogleTest said ${times} times that the tests are "
                      "off, not once:\n${output}")
endif()
expect_no_tests()
run("building without GoogleTest" ${CMAKE_COMMAND} --build ${build} ${config_args})
run("installing without GoogleTest" ${CMAKE_COMMAND} --install ${build}
    --prefix ${WORK_DIR}/prefix ${config_args})
expect_files(${WORK_DIR}/prefix ${PACKAGE_FILES} ${LIBRARY_FILE})

configure(gtest-required ${no_gtest} -DDECIMAL_TEXT_GTEST_REQUIRED=ON)
if(result EQUAL 0 OR NOT output MATCHES "GoogleTest not found")
  message(FATAL_ERROR "configuring with GoogleTest required but missing did not fail on it "
                      "(${result}):\n${output}")
endif()

# In Debug, so that the Debug library's name shows too: decimal_textd, beside a release one.
configure(build-testing-off -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=Debug)
# (Not among the variables that CMake warns were not used by the project.)
if(NOT result EQUAL 0 OR output MATCHES "\n +BUILD_TESTING\n")
  message(FATAL_ERROR "configuring with BUILD_TESTING=OFF (${result}):\n${output}")
endif()
expect_no_tests()
run("building in Debug" ${CMAKE_COMMAND} --build ${build})
run("installing the Debug build" ${CMAKE_COMMAND} --install ${build} --prefix ${WORK_DIR}/debug)
string(REGEX REPLACE "decimal_text(\\.[a-z]+)$" "decimal_textd\\1" debug_library ${LIBRARY_FILE})
string(REGEX REPLACE "-[a-z]+\\.cmake" "-debug.cmake" debug_package "${PACKAGE_FILES}")
string(REPLACE "decimal_text.pc" "decimal_textd.pc" debug_package "${debug_package}")
expect_files(${WORK_DIR}/debug ${debug_package} ${debug_library})

# expect_pc PREFIX NAME LIBRARY: PREFIX holds the pkg-config file NAME.pc, which links LIBRARY.
function(expect_pc prefix name library)
  file(GLOB_RECURSE pc_file ${prefix}/*/${name}.pc)
  file(READ ${pc_file} pc)
  if(NOT pc MATCHES "\nLibs: [^\n]* -l${library}\n")
    message(FATAL_ERROR "${pc_file} does not name ${library}:\n${pc}")
  endif()
endfunction()
expect_pc(${WORK_DIR}/debug decimal_textd decimal_textd)

# No build type at the top level is a Release build (optimised, the release library and package).
configure(no-build-type -DDECIMAL_TEXT_TESTS=OFF -DCMAKE_BUILD_TYPE=)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with no build type failed (${result}):\n${output}")
endif()
file(STRINGS ${build}/CMakeCache.txt build_type REGEX "^CMAKE_BUILD_TYPE:")
if(NOT build_type MATCHES "=Release$")
  message(FATAL_ERROR "configuring with no build type gave ${build_type}, not Release")
endif()

# Debug, then Release, installed from one multi-configuration tree into one prefix: each
# configuration's library, package file and pkg-config file side by side, each naming its own.
if(NOT MULTI_CONFIG AND NOT CROSSCOMPILING)
  set(build ${WORK_DIR}/multi-config)
  set(prefix ${WORK_DIR}/side-by-side)
  file(REMOVE_RECURSE ${build} ${prefix})
  run("configuring with Ninja Multi-Config" ${CMAKE_COMMAND} -S ${SOURCE_ROOT} -B ${build}
      -G "Ninja Multi-Config" -DDECIMAL_TEXT_TESTS=OFF)
  foreach(config Debug Release)
    run("building ${config}" ${CMAKE_COMMAND} --build ${build} --config ${config})
    run("installing ${config}" ${CMAKE_COMMAND} --install ${build} --config ${config}
        --prefix ${prefix})
  endforeach()
  expect_pc(${prefix} decimal_textd decimal_textd)
  expect_pc(${prefix} decimal_text decimal_text)
endif()
message(STATUS "without GoogleTest: the library built and installed, the tests off; required: "
               "an error; BUILD_TESTING=OFF: no tests; Debug: decimal_textd; no build type: "
               "Release; Debug and Release side by side: a pkg-config file each")
