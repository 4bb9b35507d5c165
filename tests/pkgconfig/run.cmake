# SPDX-License-Identifier: BSL-1.0
# Installs a build tree (BUILD_DIR) into a fresh prefix, or takes an installed one (PREFIX), and
# builds and runs the C programs of tests/pkgconfig/Makefile against it with make and the flags
# pkg-config gives for decimal_text, whose version must be the header's:
#   cmake -DSETTINGS=FILE -P run.cmake
# FILE sets MAKE, PKG_CONFIG, READELF, C_COMPILER, LINKER_FLAGS and EXPECTED_OUTPUT, and BUILD_DIR,
# WORK_DIR, CONFIG or PREFIX (a shared library's prefix: its programs run with it on the library
# path); SYSROOT, where PREFIX is a root's /usr (pkg-config then gives that root's paths);
# STATIC, to link the static library where the shared one is there too. A program linked with a
# shared library must need it, one linked statically must not.
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(out ${WORK_DIR}/make)
file(REMOVE_RECURSE ${out})
file(MAKE_DIRECTORY ${out})
if(NOT PREFIX)
  set(PREFIX ${WORK_DIR}/prefix)
  file(REMOVE_RECURSE ${PREFIX})
  run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} ${config_args})
endif()
file(GLOB_RECURSE pc_file ${PREFIX}/*/decimal_text.pc)
if(NOT pc_file)
  message(FATAL_ERROR "no decimal_text.pc under ${PREFIX}")
endif()
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
# pkg-config's own system paths stay out of it, so that only this package can be found.
set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
if(SYSROOT)
  set(ENV{PKG_CONFIG_SYSROOT_DIR} ${SYSROOT})
endif()

file(STRINGS ${SOURCE_ROOT}/format/decimal_text.h defines REGEX "#define DECIMAL_TEXT_VERSION_")
string(REGEX REPLACE "[^;]*VERSION_[A-Z]+ +([0-9]+)" "\\1" version "${defines}")
string(REPLACE ";" "." version "${version}")
execute_process(COMMAND ${PKG_CONFIG} --modversion decimal_text OUTPUT_VARIABLE modversion
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT modversion STREQUAL version)
  message(FATAL_ERROR "pkg-config gives version ${modversion}, the header ${version}")
endif()

set(static)
if(STATIC)
  set(static STATIC=1)
endif()
run("make" ${MAKE} -f ${CMAKE_CURRENT_LIST_DIR}/Makefile OUT=${out} CC=${C_COMPILER}
    PKG_CONFIG=${PKG_CONFIG} "LDFLAGS=${LINKER_FLAGS}" ${static})
file(GLOB libraries ${PREFIX}/*/libdecimal_text.so ${PREFIX}/*/*/libdecimal_text.so)
set(needs_library FALSE)
if(libraries)
  get_filename_component(library_dir ${libraries} DIRECTORY)
  set(ENV{LD_LIBRARY_PATH} ${library_dir})
  if(NOT STATIC)
    set(needs_library TRUE)
  endif()
endif()
foreach(program consumer clash)
  expect_needed(${out}/${program} ${needs_library})
  run_program(${out}/${program} "${EXPECTED_OUTPUT}")
endforeach()
