# SPDX-License-Identifier: BSL-1.0
# Compiler and linker options in one place, for the project's own targets (a consumer that builds
# the library as a sub-project gets none of them). testfloat_options carries the warnings for
# every build and, in a build of the 32-bit Windows program, the code generation it needs: the
# plain Pentium's instruction set with x87 floating point (Windows 2000 runs on a Pentium, which
# has no CMOV, FCOMI, MMX or SSE) and nothing that calls into a C run-time. The library is
# compiled with the same options there, so that the image holds the very code of the archive that
# the sweep and the image checks read.

add_library(testfloat_options INTERFACE)
# The warnings alone, for code that is no part of the program and needs a C run-time: the sweep
# built for Windows, which links the library compiled as the image has it.
add_library(testfloat_warnings INTERFACE)
target_link_libraries(testfloat_options INTERFACE testfloat_warnings)

if(CMAKE_CXX_COMPILER_FRONTEND_VARIANT STREQUAL "MSVC")
  if(decimal_text_program)
    include(${CMAKE_CURRENT_LIST_DIR}/msvc-options.cmake)
  else()
    target_compile_options(testfloat_warnings INTERFACE /W4)
  endif()
else()
  target_compile_options(testfloat_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                                      -Wsign-conversion -Wcast-qual -Wold-style-cast)
  if(decimal_text_program)
    target_compile_options(testfloat_options INTERFACE
      # The plain Pentium (i586): no CMOV, FCMOV or FCOMI (Pentium Pro), no MMX, SSE or 3DNow!.
      # The assembler is told too, so that it refuses a newer instruction, in inline assembly
      # included, and pads with no long NOP (a Pentium Pro instruction).
      -march=pentium -mfpmath=387 -mno-mmx -mno-sse -mno-3dnow -Wa,-march=pentium
      # No C run-time: no exceptions, unwind tables or stack protector, no stack probe helper
      # (___chkstk_ms), and no loops turned into memset or memcpy calls.
      -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
      -fno-stack-protector -mno-stack-arg-probe -fno-tree-loop-distribute-patterns
      # Size: -Oz (smaller than -Os: pushes and pops for constants, no alignment of the stack to
      # 16 bytes, which no instruction the Pentium has needs), every function and object in its own
      # section for the linker to drop, no padding, no compiler identification string.
      -Oz -mpreferred-stack-boundary=2 -fomit-frame-pointer -ffunction-sections -fdata-sections -fno-ident
      -falign-functions=1 -falign-jumps=1 -falign-loops=1 -falign-labels=1
      # FloatToText on the x87 (format/float_to_text.cpp): a third of the integer method's size.
      -DDECIMAL_TEXT_X87_METHOD=1)
  endif()

  # The program's image: the entry is ProgramEntry itself, nothing but the two import libraries is
  # linked, and any warning (an entry the linker cannot find, for one) fails the link, so that
  # an image that would start elsewhere, or pull in a helper, never gets built.
  function(testfloat_bare_image target)
    set(script ${PROJECT_SOURCE_DIR}/cmake/bare-image.ld)
    target_link_options(${target} PRIVATE
      -nostdlib -nostartfiles -s
      LINKER:--entry=_ProgramEntry@0
      LINKER:--subsystem,windows:5.0 LINKER:--major-os-version,5 LINKER:--minor-os-version,0
      LINKER:--file-alignment,0x200 LINKER:--section-alignment,0x1000
      LINKER:--disable-dynamicbase LINKER:--disable-reloc-section LINKER:--nxcompat
      # The same bytes from the same sources and tools, whenever and wherever built: a zero
      # TimeDateStamp (the loader does not read it), and so the same, valid, CheckSum.
      LINKER:--no-insert-timestamp
      LINKER:--fatal-warnings LINKER:--no-undefined LINKER:--gc-sections
      LINKER:-T,${script} LINKER:-Map,$<TARGET_FILE_DIR:${target}>/${target}.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    # Only these two: a link that needs anything else fails on an unresolved symbol.
    target_link_libraries(${target} PRIVATE user32 kernel32)
  endfunction()
endif()

# testfloat_image_directory(): the programs of the calling directory link none of the libraries
# CMake names for every Windows link by default (kernel32.lib user32.lib gdi32.lib ... for MSVC,
# -lkernel32 -luser32 ... for MinGW): an image takes only its two import libraries, and there is no
# SDK to find the others in. Variables of that directory alone, never the cache, where a consumer
# keeps its own.
macro(testfloat_image_directory)
  set(CMAKE_C_STANDARD_LIBRARIES "")
  set(CMAKE_CXX_STANDARD_LIBRARIES "")
endmacro()
