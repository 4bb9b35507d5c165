# SPDX-License-Identifier: BSL-1.0
# The release files, made by CPack from a build of the library alone (scripts/package): a binary
# archive of the installed package for each target (.tar.gz, .zip for Windows), a source archive
# of the tree (.tar.gz), and, from a tree configured with cmake/debian.cmake, a Debian package of
# the library for development (static library, header, CMake package, .pc and the licence).
# Byte for byte the same from the same sources and tools when SOURCE_DATE_EPOCH is set: CPack
# then gives every file in the archives and the package that time.

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the DecimalText authors")
set(CPACK_PACKAGE_CONTACT "the DecimalText authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Decimal text of unsigned integers and single-precision values, for C and C++")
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
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${target_name})
if(NOT CPACK_GENERATOR)
  if(WIN32)
    set(CPACK_GENERATOR ZIP)
  else()
    set(CPACK_GENERATOR TGZ)
  endif()
endif()
# The source archive: what the tree holds but build trees and version control.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-source)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/\\\\.git$" "/build/")

# The Debian package: a -dev package, as Debian names libraries' static archives and headers,
# for the architecture dpkg reports; it needs nothing else installed.
set(CPACK_DEBIAN_PACKAGE_NAME libdecimal-text-dev)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# (CPack puts the summary above it.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "UIntToText, IntPow, FloatToText, FloatToFixed and
FloatBitsToFixed (decimal_text.h): a static library that needs no run-time
library, with its CMake package, find_package(DecimalText), and pkg-config
file, decimal_text.")

include(CPack)
