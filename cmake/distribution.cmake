# SPDX-License-Identifier: BSL-1.0
# A build as a Debian package's is made, after project(): for the target's Debian architecture
# (dpkg-architecture's, from the compiler's GNU triple: i686-linux-gnu is i386, in
# lib/i386-linux-gnu), with
#   DECIMAL_TEXT_DEBIAN      the library in that architecture's multiarch directory, as a Debian
#                            package installs it (cmake/debian.cmake; the packages:
#                            cmake/packaging.cmake);
#   DECIMAL_TEXT_BUILDFLAGS  the compiler and linker flags that dpkg-buildflags gives a package of
#                            that architecture, ahead of the build's own, for every target of the
#                            project (the preset host-package, whose objects the release files
#                            ship), and -fcf-protection on x86 (the CET property note, which
#                            Debian 13's flags give and Debian 12's do not).
# The library's own options come after them on every command line: -fno-stack-protector, whose
# checks would call the C library (format/CMakeLists.txt).

# The target's GNU triple: Clang's --target, else what the compiler says it makes code for.
if(CMAKE_CXX_COMPILER_TARGET)
  set(triple ${CMAKE_CXX_COMPILER_TARGET})
else()
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE triple
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
find_program(DECIMAL_TEXT_DPKG_ARCHITECTURE dpkg-architecture)
if(NOT DECIMAL_TEXT_DPKG_ARCHITECTURE)
  message(FATAL_ERROR "DECIMAL_TEXT_DEBIAN and DECIMAL_TEXT_BUILDFLAGS need dpkg-architecture and "
                      "dpkg-buildflags: install the Debian package dpkg-dev")
endif()
foreach(variable DEB_HOST_ARCH DEB_HOST_MULTIARCH)
  # (It notes on its error output when the triple is not the host C compiler's, as here for every
  # cross build.)
  execute_process(COMMAND ${DECIMAL_TEXT_DPKG_ARCHITECTURE} -t ${triple} -q ${variable}
                  OUTPUT_VARIABLE value ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0 OR value STREQUAL "")
    message(FATAL_ERROR "dpkg-architecture knows no Debian architecture of ${triple}, the "
                        "compiler's target")
  endif()
  set(${variable} ${value})
endforeach()
set(DECIMAL_TEXT_DEB_ARCH ${DEB_HOST_ARCH})
set(DECIMAL_TEXT_DEB_MULTIARCH ${DEB_HOST_MULTIARCH})

if(DECIMAL_TEXT_DEBIAN)
  # Before GNUInstallDirs (format/), which gives plain lib to a cross build.
  set(CMAKE_INSTALL_LIBDIR lib/${DECIMAL_TEXT_DEB_MULTIARCH} CACHE PATH
      "Object code libraries (lib/MULTIARCH in a Debian package)")
endif()

if(DECIMAL_TEXT_BUILDFLAGS)
  find_program(DECIMAL_TEXT_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  # From the source directory, which its -ffile-prefix-map maps to ".".
  foreach(name CPPFLAGS CFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_HOST_ARCH=${DECIMAL_TEXT_DEB_ARCH}
                            ${DECIMAL_TEXT_DPKG_BUILDFLAGS} --get ${name}
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE dpkg_${name}
                    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  if(DECIMAL_TEXT_DEB_ARCH MATCHES "^(amd64|i386)$" AND NOT dpkg_CXXFLAGS MATCHES "-fcf-protection")
    string(APPEND dpkg_CFLAGS " -fcf-protection")
    string(APPEND dpkg_CXXFLAGS " -fcf-protection")
  endif()
  # As a Debian package's build passes them (debhelper puts CPPFLAGS into CFLAGS and CXXFLAGS).
  set(CMAKE_C_FLAGS "${dpkg_CPPFLAGS} ${dpkg_CFLAGS} ${CMAKE_C_FLAGS}")
  set(CMAKE_CXX_FLAGS "${dpkg_CPPFLAGS} ${dpkg_CXXFLAGS} ${CMAKE_CXX_FLAGS}")
  foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS "${dpkg_LDFLAGS} ${CMAKE_${kind}_LINKER_FLAGS}")
  endforeach()
  message(STATUS "DecimalText: dpkg-buildflags for ${DECIMAL_TEXT_DEB_ARCH}: ${CMAKE_CXX_FLAGS}")
endif()
