# SPDX-License-Identifier: BSL-1.0
# The Debian package as scripts/package makes it: a library-only tree of these sources configured
# with cmake/debian.cmake and this build's settings, packaged by cpack. dpkg-deb must report its
# name, version, architecture and section, and list exactly the package's files under /usr (in
# Debian's multiarch library directory, the licence in the package's documentation directory);
# extracted with dpkg -x into a scratch root, it must be what tests/consumer finds with
# find_package, and pkg-config's file must give its version.
#   cmake -DSETTINGS=FILE -P run.cmake
# FILE: testfloat_project_test in tests/CMakeLists.txt, with DPKG_DEB, PKG_CONFIG and VERSION.
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(tree ${WORK_DIR}/tree)
set(root ${WORK_DIR}/root)
file(REMOVE_RECURSE ${tree} ${root} ${WORK_DIR}/packages)
# Configured, built and packaged by ctest --build-and-test, with the generator and settings of
# this build; cpack is its test step.
list(FIND CONFIGURE_ARGS -G at)
math(EXPR at "${at} + 1")
list(GET CONFIGURE_ARGS ${at} generator)
set(options ${CONFIGURE_ARGS})
list(REMOVE_AT options ${at})
list(REMOVE_ITEM options -G)
set(build_config)
set(cpack_config)
if(CONFIG)
  set(build_config --build-config ${CONFIG})
  set(cpack_config -C ${CONFIG})
endif()
run("making the Debian package" ${CMAKE_CTEST_COMMAND}
    --build-and-test ${SOURCE_ROOT} ${tree} --build-generator ${generator} ${build_config}
    --build-options ${options} -C ${SOURCE_ROOT}/cmake/debian.cmake -DDECIMAL_TEXT_TESTS=OFF
                    -DDECIMAL_TEXT_PROGRAM=OFF
    --test-command ${CMAKE_CPACK_COMMAND} --config ${tree}/CPackConfig.cmake
                   -B ${WORK_DIR}/packages ${cpack_config})
file(GLOB deb ${WORK_DIR}/packages/*.deb)
list(LENGTH deb debs)
if(NOT debs EQUAL 1)
  message(FATAL_ERROR "cpack made ${debs} Debian packages, not 1: ${deb}")
endif()

# dpkg-deb QUERY...: sets `output` to what dpkg-deb says of the package.
macro(dpkg_deb)
  execute_process(COMMAND ${DPKG_DEB} ${ARGN} ${deb} OUTPUT_VARIABLE output
                  COMMAND_ERROR_IS_FATAL ANY)
endmacro()
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE architecture
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(deb_name ${deb} NAME)
if(NOT deb_name STREQUAL "libdecimal-text-dev_${VERSION}_${architecture}.deb")
  message(FATAL_ERROR "the package is ${deb_name}")
endif()
dpkg_deb(--info)
foreach(field "Package: libdecimal-text-dev" "Version: ${VERSION}"
              "Architecture: ${architecture}" "Section: libdevel")
  if(NOT output MATCHES "\n ${field}\n")
    message(FATAL_ERROR "dpkg-deb --info says no \"${field}\":\n${output}")
  endif()
endforeach()
if(output MATCHES "\n (Pre-)?Depends:")
  message(FATAL_ERROR "the package depends on others:\n${output}")
endif()

# The installed package's files, from /usr: the library's in the multiarch directory, the
# licence in the package's own documentation directory.
file(STRINGS ${tree}/CMakeCache.txt libdir REGEX "^CMAKE_INSTALL_LIBDIR:")
string(REGEX REPLACE "^[^=]*=" "" libdir "${libdir}")
set(expected)
foreach(file IN LISTS PACKAGE_FILES LIBRARY_FILE)
  string(REGEX REPLACE "^${LIBDIR}/" "${libdir}/" file ${file})
  string(REGEX REPLACE "^share/doc/[^/]+/" "share/doc/libdecimal-text-dev/" file ${file})
  list(APPEND expected ./usr/${file})
endforeach()
dpkg_deb(--contents)
string(REGEX MATCHALL "[^\n ]+[^/\n]\n" listed "${output}")  # files, not directories
string(REPLACE "\n" "" listed "${listed}")
list(SORT listed)
list(SORT expected)
if(NOT listed STREQUAL expected)
  string(REPLACE ";" "\n  " listed "${listed}")
  string(REPLACE ";" "\n  " expected "${expected}")
  message(FATAL_ERROR "the package holds:\n  ${listed}\nexpected:\n  ${expected}")
endif()

run("dpkg -x" dpkg -x ${deb} ${root})
consumer(debian-package -DCMAKE_PREFIX_PATH=${root}/usr)
file(STRINGS ${WORK_DIR}/debian-package/CMakeCache.txt found REGEX "^DecimalText_DIR:")
if(NOT found MATCHES "=${root}/usr/${libdir}/cmake/DecimalText$")
  message(FATAL_ERROR "the consumer found another package: ${found}")
endif()
set(ENV{PKG_CONFIG_PATH} ${root}/usr/${libdir}/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --modversion decimal_text OUTPUT_VARIABLE pc_version
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT pc_version STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config gives version ${pc_version} of the package, not ${VERSION}")
endif()
message(STATUS "${deb_name}: its fields and files, found by find_package and pkg-config")
