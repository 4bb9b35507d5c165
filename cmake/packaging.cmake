# SPDX-License-Identifier: BSL-1.0
# The release files, made by CPack from a build of the library alone (scripts/package; which
# files: docs/packaging.md): a binary archive of the installed package for each target (.tar.gz,
# .zip for Windows), a source archive of the tree (.tar.gz), and, from a tree configured with
# cmake/debian.cmake, the Debian packages libdecimal-text1 (the shared library) and
# libdecimal-text-dev (the rest: header, static library, the shared one's link, CMake package,
# .pc). Byte for byte the same from the same sources and tools when SOURCE_DATE_EPOCH is set: CPack
# then gives every file in the archives and the packages that time, cmake/cpack-staging.cmake
# gives every file and directory the same mode whatever the umask, and nothing holds a path.

# Files that are no release (scripts/package without --release) are named after their commit:
# VERSION+gCOMMIT, in the archives' names and the Debian packages' version.
set(DECIMAL_TEXT_SNAPSHOT "" CACHE STRING
    "The commit that release files which are no release are named after (VERSION+gCOMMIT)")
set(package_version ${PROJECT_VERSION})
if(DECIMAL_TEXT_SNAPSHOT)
  string(APPEND package_version +g${DECIMAL_TEXT_SNAPSHOT})
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${package_version})
set(CPACK_PACKAGE_VENDOR "the DecimalText authors")
# Debian's Maintainer field, which needs an address: set it to yours in a package of your own.
set(DECIMAL_TEXT_MAINTAINER "the DecimalText authors <decimal-text@example.org>" CACHE STRING
    "Who maintains the packages, with an address: the Debian packages' Maintainer")
set(CPACK_PACKAGE_CONTACT ${DECIMAL_TEXT_MAINTAINER})
set(summary "Decimal text of integers and floating-point values, for C and C++")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The target in the binary archive's name: Linux-x86_64, Windows-x86, Windows-x64 ...
if(WIN32)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(target_name Windows-x64)
  else()
    set(target_name Windows-x86)
  endif()
else()
  set(target_name ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
endif()
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${package_version}-${target_name})
if(NOT CPACK_GENERATOR)
  if(WIN32)
    set(CPACK_GENERATOR ZIP)
  else()
    set(CPACK_GENERATOR TGZ)
  endif()
endif()
# Before each package is made from what CPack installed: the same modes whatever the umask, and
# for ELF targets the libraries stripped as a distribution strips them (no path of the build is
# left in them).
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-staging.cmake)
if(CMAKE_STRIP AND NOT WIN32 AND NOT APPLE)
  set(CPACK_DECIMAL_TEXT_STRIP ${CMAKE_STRIP})
endif()

# The source archive: the source tree but for version control and build trees (matched against
# the files' full paths, so anchored at the tree). scripts/package packs a tree of the committed
# files alone (git archive), which the release check compares with `git ls-files`.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${package_version}-source)
# regex_of(VAR PATH): PATH as a regular expression that matches it alone, its backslashes doubled
# as CPack's configuration file needs them (it writes the value into a quoted argument as it is).
function(regex_of var path)
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\\\\\1" path "${path}")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()
regex_of(source ${PROJECT_SOURCE_DIR})
set(CPACK_SOURCE_IGNORE_FILES "^${source}/\\\\.git(/|$)" "^${source}/build/")
if(NOT PROJECT_BINARY_DIR STREQUAL PROJECT_SOURCE_DIR)
  regex_of(binary ${PROJECT_BINARY_DIR})
  list(APPEND CPACK_SOURCE_IGNORE_FILES "^${binary}/")
endif()

if(NOT DECIMAL_TEXT_DEBIAN)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${summary})
  include(CPack)
  return()
endif()

# ---- The Debian packages ---------------------------------------------------------------------
# One for each component (format/CMakeLists.txt): Runtime, the shared library, and Development,
# which depends on it. Both for the target's architecture (cmake/distribution.cmake), each with
# its documentation directory holding the licence in Debian's machine-readable copyright format and
# the changes of CHANGELOG.md as a Debian changelog (tools/debian_docs.py).
set(runtime_package libdecimal-text${PROJECT_VERSION_MAJOR})
set(development_package libdecimal-text-dev)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE decimal-text)
set(CPACK_DEBIAN_PACKAGE_VERSION ${package_version})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${DECIMAL_TEXT_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${DECIMAL_TEXT_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${development_package})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# Each package's summary is the first line of its description (none of CPack's summary before it).
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(about "The routines of decimal_text.h write integers and floating-point values as
decimal text into the caller's buffer: the same digits from every compiler and
processor, fixed notation exactly as glibc's printf rounds, no allocation, and
the floating-point environment left as it was found. The library needs no other
library, not even the C library.")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "number-to-text routines for C and C++ (development files)
${about}
.
This package holds what a program is built with: the header, the static
library, the link to the shared one, the CMake package (DecimalText) and the
pkg-config file (decimal_text).")
set(packages Development)
if(TARGET decimal_text_shared OR BUILD_SHARED_LIBS)
  list(APPEND packages Runtime)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${runtime_package})
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
  set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "number-to-text routines for C and C++ (shared library)
${about}
.
This package holds the shared library, which programs run with.")
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${runtime_package} (= ${package_version})")
  # Programs built with it need this version or a later one. ldconfig runs by dpkg's trigger, as
  # for every shared library since Debian 10, with no maintainer script.
  set(control ${PROJECT_BINARY_DIR}/debian)
  file(CONFIGURE OUTPUT ${control}/shlibs CONTENT
       "libdecimal_text ${PROJECT_VERSION_MAJOR} ${runtime_package} (>= ${package_version})\n")
  file(CONFIGURE OUTPUT ${control}/triggers CONTENT "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${control}/shlibs ${control}/triggers)
  # lintian takes a shared library that needs no other for one linked wrongly: this one is
  # freestanding by design (tests/deb checks that it has no undefined symbol). The same file for
  # every architecture, as Multi-Arch: same asks.
  file(CONFIGURE OUTPUT ${control}/lintian-overrides CONTENT "\
# Freestanding by design: it needs no library, not even the C library, and has no undefined symbol.
${runtime_package}: shared-library-lacks-prerequisites [usr/lib/*/libdecimal_text.so.*]
")
  install(FILES ${control}/lintian-overrides DESTINATION share/lintian/overrides
          RENAME ${runtime_package} COMPONENT Runtime)
endif()
set(CPACK_COMPONENTS_ALL ${packages})
# dpkg-deb, which adds the Multi-Arch field that CPack does not write (cmake/cpack-debian.cmake).
find_program(DECIMAL_TEXT_DPKG_DEB dpkg-deb REQUIRED)
set(CPACK_DECIMAL_TEXT_DPKG_DEB ${DECIMAL_TEXT_DPKG_DEB})
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/cpack-debian.cmake)

# copyright and changelog.gz, for each package's documentation directory.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
set(docs ${PROJECT_BINARY_DIR}/debian/doc)
set(changelog_args)
if(DECIMAL_TEXT_SNAPSHOT)
  set(changelog_args --snapshot ${DECIMAL_TEXT_SNAPSHOT})
endif()
set(debian_docs ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/debian_docs.py)
add_custom_command(
  OUTPUT ${docs}/copyright ${docs}/changelog.gz
  COMMAND ${debian_docs} copyright ${PROJECT_SOURCE_DIR}/LICENSE ${docs}/copyright
  COMMAND ${debian_docs} changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${docs}/changelog.gz
          --source ${CPACK_DEBIAN_PACKAGE_SOURCE} --version ${PROJECT_VERSION}
          --maintainer ${DECIMAL_TEXT_MAINTAINER} ${changelog_args}
  DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${PROJECT_SOURCE_DIR}/tools/debian_docs.py
  COMMENT "The Debian packages' copyright and changelog.gz" VERBATIM)
add_custom_target(decimal_text_debian_docs ALL DEPENDS ${docs}/copyright ${docs}/changelog.gz)
install(FILES ${docs}/copyright ${docs}/changelog.gz
        DESTINATION share/doc/${development_package} COMPONENT Development)
if(Runtime IN_LIST packages)
  install(FILES ${docs}/copyright ${docs}/changelog.gz
          DESTINATION share/doc/${runtime_package} COMPONENT Runtime)
endif()
include(CPack)
