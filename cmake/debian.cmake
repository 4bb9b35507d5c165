# SPDX-License-Identifier: BSL-1.0
# Initial cache (cmake -C) for a tree whose cpack makes the Debian packages, libdecimal-text1 (the
# shared library) and libdecimal-text-dev (everything a program is built with): installed under
# /usr, the library and its CMake and pkg-config packages in the target architecture's multiarch
# directory (lib/x86_64-linux-gnu, lib/i386-linux-gnu ...: cmake/distribution.cmake), both
# libraries from the same objects. cmake/packaging.cmake makes the packages.
set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "")
set(DECIMAL_TEXT_DEBIAN ON CACHE BOOL "")
set(DECIMAL_TEXT_SHARED_AND_STATIC ON CACHE BOOL "")
set(CPACK_GENERATOR DEB CACHE STRING "")
