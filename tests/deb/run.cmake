# SPDX-License-Identifier: BSL-1.0
# The Debian packages as scripts/package makes them: a library-only tree of these sources
# configured with cmake/debian.cmake and this build's settings, packed by cpack into
# libdecimal-text1 and libdecimal-text-dev. Each must have its fields (dpkg-deb --info), exactly
# its files, directories 0755 and files 0644 of root's (tools/releasecheck.py, which scripts/package
# runs on every release file), and pass lintian (no error or
# warning, and no other tag than LINTIAN_ALLOWED); the shared library exports the header's
# routines, needs nothing and has no undefined symbol (and on x86 the CET property note). Then
# both are installed with dpkg into a scratch root with a database of its own, and the consumer
# projects are built against it, with find_package and with pkg-config, static and shared; and
# removed, which must leave only dpkg's database. Last the packages of a cross build
# (CROSS_TRIPLE, CROSS_ARCH: i686-linux-gnu, i386) must have that architecture and multiarch
# directory, and install beside the first (Multi-Arch: same).
#   cmake -DSETTINGS=FILE -P run.cmake
# FILE: testfloat_project_test in tests/CMakeLists.txt, with DPKG, DPKG_DEB, LINTIAN,
# LINTIAN_ALLOWED (tags, comma-separated), READELF, NM, PYTHON, MAKE, PKG_CONFIG, C_COMPILER,
# LINKER_FLAGS, VERSION, ARCH and MULTIARCH (this build's Debian architecture and its directory),
# CROSS_TRIPLE, CROSS_ARCH and CROSS_MULTIARCH.
cmake_policy(VERSION 3.25)
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(root ${WORK_DIR}/root)
file(REMOVE_RECURSE ${root} ${WORK_DIR}/packages ${WORK_DIR}/cross-packages)

# make_packages NAME OPTION...: in VAR NAME_debs the packages of a tree NAME configured with this
# build's settings and OPTION..., built and packed by ctest --build-and-test (cpack is its test
# step), two of them: the run-time package first.
list(FIND CONFIGURE_ARGS -G at)
math(EXPR at "${at} + 1")
list(GET CONFIGURE_ARGS ${at} generator)
set(options ${CONFIGURE_ARGS})
list(REMOVE_AT options ${at})
list(REMOVE_ITEM options -G)
function(make_packages name)
  set(tree ${WORK_DIR}/${name})
  set(packages ${WORK_DIR}/${name}-packages)
  file(REMOVE_RECURSE ${tree} ${packages})
  set(build_config)
  set(cpack_config)
  if(CONFIG)
    set(build_config --build-config ${CONFIG})
    set(cpack_config -C ${CONFIG})
  endif()
  run("making the Debian packages (${name})" ${CMAKE_CTEST_COMMAND}
      --build-and-test ${SOURCE_ROOT} ${tree} --build-generator ${generator} ${build_config}
      --build-options ${ARGN} -C ${SOURCE_ROOT}/cmake/debian.cmake -DDECIMAL_TEXT_TESTS=OFF
                      -DDECIMAL_TEXT_PROGRAM=OFF
      --test-command ${CMAKE_CPACK_COMMAND} --config ${tree}/CPackConfig.cmake -B ${packages}
                     ${cpack_config})
  file(GLOB debs ${packages}/*.deb)
  list(LENGTH debs count)
  if(NOT count EQUAL 2)
    message(FATAL_ERROR "cpack made ${count} Debian packages, not 2: ${debs}")
  endif()
  list(SORT debs ORDER DESCENDING)  # libdecimal-text1 before libdecimal-text-dev
  set(${name}_debs ${debs} PARENT_SCOPE)
endfunction()

# dpkg_deb VAR QUERY... PACKAGE: in VAR what dpkg-deb says of the package.
function(dpkg_deb var)
  execute_process(COMMAND ${DPKG_DEB} ${ARGN} OUTPUT_VARIABLE output COMMAND_ERROR_IS_FATAL ANY)
  set(${var} "${output}" PARENT_SCOPE)
endfunction()

# check_package DEB NAME FIELD...: the package's control fields, each FIELD a whole line, a
# maintainer with an address, no Depends but those given, and no maintainer script.
function(check_package deb name)
  get_filename_component(file_name ${deb} NAME)
  dpkg_deb(info --info ${deb})
  foreach(field "Package: ${name}" "Priority: optional" "Source: decimal-text" ${ARGN})
    string(FIND "${info}" "\n ${field}\n" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "dpkg-deb --info says no \"${field}\" of ${file_name}:\n${info}")
    endif()
  endforeach()
  if(NOT info MATCHES "\n Maintainer: [^\n<]+ <[^@\n]+@[^.\n]+\\.[^\n]+>\n")
    message(FATAL_ERROR "${file_name} has no maintainer with an address:\n${info}")
  endif()
  if(info MATCHES "\n (Pre-)?Depends: ([^\n]*)")
    if(NOT "Depends: ${CMAKE_MATCH_2}" IN_LIST ARGN)
      message(FATAL_ERROR "${file_name} depends on ${CMAKE_MATCH_2}")
    endif()
  endif()
  # No maintainer script: ldconfig runs by dpkg's trigger.
  if(info MATCHES " (preinst|postinst|prerm|postrm) ")
    message(FATAL_ERROR "${file_name} has a maintainer script, ${CMAKE_MATCH_1}:\n${info}")
  endif()
endfunction()

# check_packages DEBS ARCH MULTIARCH: both packages of one architecture: their names, versions,
# architecture and Multi-Arch field, and exactly their files with their modes, the header as in
# these sources (tools/releasecheck.py); their other fields, and the run-time package's shlibs
# and triggers.
function(check_packages debs arch multiarch)
  run("tools/releasecheck.py (${arch})" ${PYTHON} ${SOURCE_ROOT}/tools/releasecheck.py ${debs}
      --git ${SOURCE_ROOT} --version ${VERSION} --package-version ${VERSION} --deb-arch ${arch}
      --multiarch ${multiarch})
  list(GET debs 0 runtime)
  list(GET debs 1 development)
  check_package(${runtime} libdecimal-text1 "Section: libs")
  check_package(${development} libdecimal-text-dev "Section: libdevel"
                "Depends: libdecimal-text1 (= ${VERSION})")
  dpkg_deb(shlibs --info ${runtime} shlibs)
  if(NOT shlibs STREQUAL "libdecimal_text 1 libdecimal-text1 (>= ${VERSION})\n")
    message(FATAL_ERROR "the run-time package's shlibs file says \"${shlibs}\"")
  endif()
  dpkg_deb(triggers --info ${runtime} triggers)
  if(NOT triggers STREQUAL "activate-noawait ldconfig\n")
    message(FATAL_ERROR "the run-time package's triggers file says \"${triggers}\"")
  endif()
endfunction()

# ---- This build's packages -------------------------------------------------------------------
make_packages(native ${options})
check_packages("${native_debs}" ${ARCH} ${MULTIARCH})

# lintian, at its default level and at its most pedantic: nothing but the tags allowed.
execute_process(COMMAND ${LINTIAN} --display-info --pedantic --suppress-tags ${LINTIAN_ALLOWED}
                        --fail-on error,warning,info,pedantic ${native_debs}
                RESULT_VARIABLE result OUTPUT_VARIABLE tags ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lintian (${result}):\n${tags}${errors}")
endif()

# The shared library: the header's routines exported and nothing else, no undefined symbol, no
# library needed, and on x86 the CET property note (its objects' and no start file's).
list(GET native_debs 0 runtime)
set(unpacked ${WORK_DIR}/runtime-unpacked)
file(REMOVE_RECURSE ${unpacked})
run("dpkg-deb --extract" ${DPKG_DEB} --extract ${runtime} ${unpacked})
set(library ${unpacked}/usr/lib/${MULTIARCH}/libdecimal_text.so.${VERSION})
execute_process(COMMAND ${NM} --dynamic --defined-only --extern-only ${library}
                OUTPUT_VARIABLE defined COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\n" exported "${defined}")
string(REPLACE "\n" "" exported "${exported}")
list(SORT exported)
header_routines(routines ${SOURCE_ROOT}/format/decimal_text.h)
if(NOT exported STREQUAL routines)
  message(FATAL_ERROR "${library} exports \"${exported}\", not the header's \"${routines}\"")
endif()
execute_process(COMMAND ${NM} --dynamic --undefined-only ${library} OUTPUT_VARIABLE undefined
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${READELF} --dynamic --notes ${library} OUTPUT_VARIABLE dynamic
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT undefined STREQUAL "" OR dynamic MATCHES "\\(NEEDED\\)")
  message(FATAL_ERROR "${library} needs a library or a symbol:\n${undefined}${dynamic}")
endif()
if(ARCH MATCHES "^(amd64|i386)$" AND NOT dynamic MATCHES "x86 feature: IBT, SHSTK")
  message(FATAL_ERROR "${library} has no CET property note (IBT, SHSTK):\n${dynamic}")
endif()

# ---- Installed into a scratch root, used, removed --------------------------------------------
# dpkg ROOT_ARGS...: dpkg on the scratch root's database, never the machine's.
set(dpkg ${DPKG} --root=${root} --log=/dev/null)
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT uid STREQUAL "0")
  list(APPEND dpkg --force-not-root)
endif()
file(MAKE_DIRECTORY ${root}/var/lib/dpkg/info ${root}/var/lib/dpkg/updates)
file(TOUCH ${root}/var/lib/dpkg/status)
run("dpkg --install" ${dpkg} --install ${native_debs})

set(usr ${root}/usr)
set(lib ${usr}/lib/${MULTIARCH})
# find_package: the static library by default, the shared one as the component shared.
foreach(kind static shared)
  set(components)
  if(kind STREQUAL "shared")
    set(components -DCONSUMER_COMPONENTS=shared)
  endif()
  consumer(installed-${kind} -DCMAKE_PREFIX_PATH=${usr} ${components})
  file(STRINGS ${WORK_DIR}/installed-${kind}/CMakeCache.txt found REGEX "^DecimalText_DIR:")
  if(NOT found MATCHES "=${lib}/cmake/DecimalText$")
    message(FATAL_ERROR "the consumer found another package: ${found}")
  endif()
  foreach(program consumer_cpp consumer_c clash)
    if(kind STREQUAL "shared")
      expect_needed(${WORK_DIR}/installed-${kind}/${program} TRUE)
    else()
      expect_needed(${WORK_DIR}/installed-${kind}/${program} FALSE)
    endif()
  endforeach()
endforeach()
# pkg-config: for /usr only the library's name, where the system's directories go without saying;
# then, with the scratch root as pkg-config's sysroot, the programs built shared and static.
set(ENV{PKG_CONFIG_LIBDIR} ${lib}/pkgconfig)
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs decimal_text OUTPUT_VARIABLE flags
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
if(NOT flags STREQUAL "-ldecimal_text")
  message(FATAL_ERROR "pkg-config --cflags --libs decimal_text gives \"${flags}\" for /usr, not "
                      "-ldecimal_text alone")
endif()
unset(ENV{PKG_CONFIG_LIBDIR})
foreach(static OFF ON)
  set(settings ${WORK_DIR}/pkgconfig-${static}.cmake)
  file(READ ${SETTINGS} common)
  file(WRITE ${settings} "${common}
set(PREFIX [==[${usr}]==])
set(SYSROOT [==[${root}]==])
set(STATIC ${static})
set(WORK_DIR [==[${WORK_DIR}/pkgconfig-${static}]==])
")
  run("the pkg-config consumer (static: ${static})" ${CMAKE_COMMAND} -DSETTINGS=${settings}
      -P ${CMAKE_CURRENT_LIST_DIR}/../pkgconfig/run.cmake)
endforeach()

# ---- A cross build's packages, beside these ----------------------------------------------------
make_packages(cross -DCMAKE_TOOLCHAIN_FILE=${SOURCE_ROOT}/cmake/linux-cross.cmake
              -DTESTFLOAT_TARGET_TRIPLE=${CROSS_TRIPLE} -DCMAKE_BUILD_TYPE=${CONFIG})
check_packages("${cross_debs}" ${CROSS_ARCH} ${CROSS_MULTIARCH})
run("dpkg --add-architecture" ${dpkg} --add-architecture ${CROSS_ARCH})
run("dpkg --install (${CROSS_ARCH})" ${dpkg} --install ${cross_debs})

run("dpkg --remove" ${dpkg} --remove libdecimal-text-dev:${ARCH} libdecimal-text1:${ARCH}
    libdecimal-text-dev:${CROSS_ARCH} libdecimal-text1:${CROSS_ARCH})
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
list(FILTER left EXCLUDE REGEX "^var(/lib(/dpkg(/.*)?)?)?$")
if(left)
  string(REPLACE ";" "\n  " left "${left}")
  message(FATAL_ERROR "dpkg --remove left in the scratch root:\n  ${left}")
endif()
message(STATUS "the Debian packages for ${ARCH} and ${CROSS_ARCH}: their fields and files, "
               "lintian, installed, used by find_package and pkg-config, static and shared, and "
               "removed")
