# SPDX-License-Identifier: BSL-1.0
# Linux on another processor, with Debian's cross compilers: one file for every target, driven by
#   TESTFLOAT_TARGET_TRIPLE  the GNU triple: aarch64-linux-gnu, arm-linux-gnueabihf, i686-linux-gnu ...
#   TESTFLOAT_COMPILER       GNU (the triple's g++, the default) or Clang (clang++ --target=TRIPLE,
#                            which takes its headers, libraries and linker from the same cross GCC)
# Programs the host cannot run itself (everything but i686 on x86-64) run under qemu-user, with
# the target's loader and libraries from the cross packages' tree /usr/TRIPLE.
set(CMAKE_SYSTEM_NAME Linux)
# try_compile's projects read this file again, without the cache.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESTFLOAT_TARGET_TRIPLE TESTFLOAT_COMPILER)

if(NOT TESTFLOAT_TARGET_TRIPLE)
  message(FATAL_ERROR "linux-cross.cmake needs TESTFLOAT_TARGET_TRIPLE (e.g. aarch64-linux-gnu)")
endif()
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR ${TESTFLOAT_TARGET_TRIPLE})
if(NOT TESTFLOAT_COMPILER)
  set(TESTFLOAT_COMPILER GNU)
endif()

# Debian names the cross compiler's package after the triple; Clang needs it too, for libstdc++,
# the C library and binutils.
set(TESTFLOAT_CROSS_GXX_NAMES ${TESTFLOAT_TARGET_TRIPLE}-g++ ${TESTFLOAT_TARGET_TRIPLE}-g++-12)
find_program(TESTFLOAT_CROSS_GXX NAMES ${TESTFLOAT_CROSS_GXX_NAMES})
if(NOT TESTFLOAT_CROSS_GXX)
  message(FATAL_ERROR "no cross compiler ${TESTFLOAT_TARGET_TRIPLE}-g++ found: install the Debian "
                      "package g++-${TESTFLOAT_TARGET_TRIPLE}")
endif()

if(TESTFLOAT_COMPILER STREQUAL "GNU")
  set(CMAKE_CXX_COMPILER ${TESTFLOAT_CROSS_GXX})
  string(REPLACE "-g++" "-gcc" CMAKE_C_COMPILER ${TESTFLOAT_CROSS_GXX})
elseif(TESTFLOAT_COMPILER STREQUAL "Clang")
  include(${CMAKE_CURRENT_LIST_DIR}/llvm-tools.cmake)
  testfloat_find_llvm_tool(TESTFLOAT_CLANGXX clang++ PACKAGE clang)
  testfloat_llvm_suffix(${TESTFLOAT_CLANGXX})
  testfloat_find_llvm_tool(TESTFLOAT_CLANG clang PACKAGE clang)
  set(CMAKE_CXX_COMPILER ${TESTFLOAT_CLANGXX})
  set(CMAKE_C_COMPILER ${TESTFLOAT_CLANG})
  set(CMAKE_CXX_COMPILER_TARGET ${TESTFLOAT_TARGET_TRIPLE})
  set(CMAKE_C_COMPILER_TARGET ${TESTFLOAT_TARGET_TRIPLE})
else()
  message(FATAL_ERROR "TESTFLOAT_COMPILER is GNU or Clang, not '${TESTFLOAT_COMPILER}'")
endif()

# qemu-user's name for the processor, where it differs from the triple's.
set(TESTFLOAT_QEMU_CPU ${CMAKE_SYSTEM_PROCESSOR})
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "i686")
  set(TESTFLOAT_QEMU_CPU i386)
elseif(CMAKE_SYSTEM_PROCESSOR STREQUAL "powerpc64le")
  set(TESTFLOAT_QEMU_CPU ppc64le)
endif()
if(CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL CMAKE_SYSTEM_PROCESSOR OR
   (CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64" AND TESTFLOAT_QEMU_CPU STREQUAL "i386"))
  # The host runs these programs itself: i386 ones with the loader and run-time of the multiarch
  # packages libc6:i386, libstdc++6:i386 and libgcc-s1:i386.
  unset(CMAKE_CROSSCOMPILING_EMULATOR)
  if(TESTFLOAT_QEMU_CPU STREQUAL "i386" AND NOT EXISTS /usr/lib/i386-linux-gnu/libstdc++.so.6)
    message(FATAL_ERROR "no i386 run-time to run the tests with: install the Debian packages "
                        "libc6:i386 libstdc++6:i386 libgcc-s1:i386")
  endif()
else()
  find_program(TESTFLOAT_QEMU NAMES qemu-${TESTFLOAT_QEMU_CPU})
  if(NOT TESTFLOAT_QEMU)
    message(FATAL_ERROR "qemu-${TESTFLOAT_QEMU_CPU} not found, which runs the "
                        "${CMAKE_SYSTEM_PROCESSOR} tests: install the Debian package qemu-user")
  endif()
  # In the cache, where scripts/sweep reads how to run the tree's programs.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${TESTFLOAT_QEMU};-L;/usr/${TESTFLOAT_TARGET_TRIPLE}"
      CACHE STRING "Runs the tree's programs: qemu-user with the target's libraries")
endif()
