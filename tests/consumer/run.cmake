# SPDX-License-Identifier: BSL-1.0
# Installs a build tree into a fresh prefix, checks that the prefix holds the library's package and
# nothing else, builds the consumer project against it with the same compilers and flags, and runs
# its programs; then the same against the build tree as the package's directory:
#   cmake -DSETTINGS=FILE -P run.cmake
#
# FILE (written by testfloat_project_test in tests/CMakeLists.txt, or by tests/shared/run.cmake)
# sets BUILD_DIR, CONFIG, WORK_DIR, SOURCE_ROOT, PACKAGE_FILES and LIBRARY_FILE (the package
# and the library, relative to the prefix), PACKAGE_DIR (the package's directory, relative),
# CONFIGURE_ARGS, CROSSCOMPILING, EMULATOR, MULTI_CONFIG, EXECUTABLE_SUFFIX and EXPECTED_OUTPUT.
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${prefix})

run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})

# Exactly the package: no test program, no GoogleTest, no tool or program of the project.
expect_files(${prefix} ${PACKAGE_FILES} ${LIBRARY_FILE})

# A toolchain file may confine find_package to its target's root (mingw-w64's does), which would
# re-root CMAKE_PREFIX_PATH; a cross build names the package's directory itself, as users of such
# a toolchain do.
set(find_args -DCMAKE_PREFIX_PATH=${prefix})
if(CROSSCOMPILING)
  list(APPEND find_args -DDecimalText_DIR=${prefix}/${PACKAGE_DIR})
endif()
consumer(installed-package ${find_args})
# The build tree is a package directory as well.
consumer(build-tree -DDecimalText_DIR=${BUILD_DIR}/format)
