# SPDX-License-Identifier: BSL-1.0
# Options for the MSVC-compatible compilers, clang-cl (tested here, under Wine) and Microsoft's
# cl (the msvc-x86 preset, for Windows hosts): one list for both, so that the two builds cannot
# drift apart.

# No default libraries are named in objects (and no SDK import library is linked into the image:
# testfloat_image_directory).
set(CMAKE_MSVC_RUNTIME_LIBRARY "")
# CMake's defaults ask for exceptions, RTTI and /O2; the options below say otherwise, and cl would
# warn about every override.
string(REGEX REPLACE "/EHsc|/GR" "" CMAKE_CXX_FLAGS "${CMAKE_CXX_FLAGS}")
string(REGEX REPLACE "/O2|/Ob[0-3]" "" CMAKE_CXX_FLAGS_RELEASE "${CMAKE_CXX_FLAGS_RELEASE}")

# The plain Pentium's instruction set with x87 floating point, as Windows 2000 runs on it: no CMOV,
# FCMOV or FCOMI (they came with the Pentium Pro), no MMX or SSE.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # clang-cl names the processor through the clang driver: /arch:IA32 would only choose i386, and
  # with a -march it is unused, which /WX makes an error. The Pentium has no SSE, so x87 it is.
  # -Oz: Clang's smallest code, beyond /O1 (which is -Os).
  # FloatToText on the x87 (format/float_to_text.cpp): a third of the integer method's size.
  target_compile_options(testfloat_options INTERFACE /clang:-march=pentium /clang:-Oz
                                                     /DDECIMAL_TEXT_X87_METHOD=1)
else()
  # cl has no option for the processor (/G5 went with Visual C++ 2005). /arch:IA32 keeps it to x87
  # with no SSE or SSE2; Microsoft names CMOV among what /arch:SSE and above bring, but does not
  # promise that /arch:IA32 code has no Pentium Pro instruction. Nothing checks a cl image here:
  # tools/cpucheck.py (with GNU objdump) does, before it is shipped.
  # cl takes no GNU assembly: FloatToText's integer method (format/float_to_text.cpp).
  target_compile_options(testfloat_options INTERFACE /arch:IA32 /DDECIMAL_TEXT_X87_METHOD=0)
endif()

target_compile_options(testfloat_options INTERFACE
  /W4
  # No C run-time: no default library names, no security cookie, no exceptions or RTTI.
  /Zl /GS- /EHs-c- /GR-
  # Size: optimise for it, each function and object in its own section for /OPT:REF.
  /O1 /Gy /Gw
  # No time of compilation in the objects.
  /Brepro)

# The program's image: entry ProgramEntry, GUI subsystem and OS version 5.0, nothing linked but the
# import libraries made from app/imports, _fltused defined by the program itself (app/fltused.cpp),
# one read-only executable section for code, constants and import tables, no base relocations,
# the linker's standard alignments (file 0x200, sections 0x1000), and a map for the image check.
# An unresolved symbol (a run-time helper such as _ftol2, __allmul or __chkstk) fails the link.
function(testfloat_bare_image target)
  set(imports)
  foreach(dll user32 kernel32)
    set(def ${PROJECT_SOURCE_DIR}/app/imports/${dll}.def)
    set(lib ${CMAKE_CURRENT_BINARY_DIR}/${dll}.lib)
    if(TESTFLOAT_DLLTOOL)
      # -k: the import names lose their @N, as the DLLs export them; -m i386: 32-bit x86.
      set(make_lib ${TESTFLOAT_DLLTOOL} -m i386 -k -d ${def} -l ${lib})
    else()
      set(make_lib ${CMAKE_AR} /NOLOGO /MACHINE:X86 /DEF:${def} /OUT:${lib})
    endif()
    add_custom_command(OUTPUT ${lib} COMMAND ${make_lib} DEPENDS ${def}
                       COMMENT "Import library ${dll}.lib from ${dll}.def" VERBATIM)
    list(APPEND imports ${lib})
  endforeach()
  add_custom_target(${target}_imports DEPENDS ${imports})
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app/fltused.cpp)
  add_dependencies(${target} ${target}_imports)
  target_link_libraries(${target} PRIVATE ${imports})

  target_link_options(${target} PRIVATE
    /NODEFAULTLIB /ENTRY:ProgramEntry /SUBSYSTEM:WINDOWS,5.0 /OSVERSION:5.0
    /FIXED /DYNAMICBASE:NO /NXCOMPAT
    /MERGE:.rdata=.text /SECTION:.text,ER
    /OPT:REF /OPT:ICF /INCREMENTAL:NO /MANIFEST:NO /DEBUG:NONE
    /WX /MAP:$<TARGET_FILE_DIR:${target}>/${target}.map
    # The same bytes from the same sources and tools, whenever and wherever built: lld-link writes
    # a zero TimeDateStamp (/timestamp:0) and no debug directory; link has no such option and takes
    # /Brepro (undocumented), a hash of the image where the time would go, said so in a debug
    # directory entry (28 bytes). The CheckSum stays zero, as without /RELEASE, which lld-link 14
    # does not have; the loader reads it for drivers only.
    $<IF:$<STREQUAL:${CMAKE_CXX_COMPILER_ID},Clang>,/timestamp:0,/Brepro>)
endfunction()
