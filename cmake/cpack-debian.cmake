# SPDX-License-Identifier: BSL-1.0
# CPack's post-build script for the Debian packages (CPACK_POST_BUILD_SCRIPTS,
# cmake/packaging.cmake): CPack's DEB generator has no Multi-Arch field, so each package is
# unpacked and packed again by dpkg-deb with "Multi-Arch: same" added to its control file (every
# file of it is the architecture's own, or the same bytes in every architecture's package, so that
# packages of two architectures can be installed side by side). dpkg-deb gives every file
# SOURCE_DATE_EPOCH's time, at most, and root's ownership, and keeps each file's mode: the
# unpacked tree gets the package's modes whatever the builder's umask (022 while it is unpacked).
cmake_policy(VERSION 3.25)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND sh -c "umask 022 && exec \"$0\" --raw-extract \"$1\" \"$2\""
                          ${CPACK_DECIMAL_TEXT_DPKG_DEB} ${package} ${tree}
                  COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${tree}/DEBIAN/control control)
  string(REGEX REPLACE "\n+$" "\n" control "${control}")
  if(control MATCHES "\nMulti-Arch:")
    message(FATAL_ERROR "${package} has a Multi-Arch field already:\n${control}")
  endif()
  file(WRITE ${tree}/DEBIAN/control "${control}Multi-Arch: same\n")
  file(CHMOD ${tree}/DEBIAN/control PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  execute_process(COMMAND ${CPACK_DECIMAL_TEXT_DPKG_DEB} --root-owner-group -Zxz --build
                          ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
