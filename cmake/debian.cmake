# SPDX-License-Identifier: BSL-1.0
# Initial cache (cmake -C) for the tree whose cpack makes the Debian package: installed under
# /usr, so that the library and its packages go to Debian's multiarch directory
# (lib/x86_64-linux-gnu), and the licence to the package's own documentation directory.
set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "")
set(CMAKE_INSTALL_DOCDIR share/doc/libdecimal-text-dev CACHE PATH "")
set(CPACK_GENERATOR DEB CACHE STRING "")
