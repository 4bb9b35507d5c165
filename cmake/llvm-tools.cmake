# SPDX-License-Identifier: BSL-1.0
# Finds LLVM's tools whatever Clang version a Debian or Ubuntu machine has: the unversioned name
# first, then the versioned names, newest first. Once the compiler is found, the other tools of its
# version come before those of any other, so that one build uses one LLVM.
#   testfloat_find_llvm_tool(VAR TOOL [PACKAGE package]) sets VAR (a cached path) to TOOL; with
#   PACKAGE, a tool that is not found fails the configuration, naming the package to install.
set(TESTFLOAT_LLVM_VERSIONS 19 18 17 16 15 14)

function(testfloat_find_llvm_tool var tool)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "PACKAGE" "")
  set(names)
  if(TESTFLOAT_LLVM_SUFFIX)
    list(APPEND names ${tool}${TESTFLOAT_LLVM_SUFFIX})
  endif()
  list(APPEND names ${tool})
  foreach(version IN LISTS TESTFLOAT_LLVM_VERSIONS)
    list(APPEND names ${tool}-${version})
  endforeach()
  list(REMOVE_DUPLICATES names)
  find_program(${var} NAMES ${names})
  if(NOT ${var} AND arg_PACKAGE)
    list(JOIN names ", " tried)
    message(FATAL_ERROR "${tool} not found (tried ${tried}): install the Debian package "
                        "${arg_PACKAGE}")
  endif()
endfunction()

# testfloat_llvm_suffix(PATH): the version suffix ("-14", or none) of the tool at PATH becomes the
# preferred one for the tools found after it.
macro(testfloat_llvm_suffix path)
  get_filename_component(_testfloat_tool_name "${path}" NAME)
  string(REGEX MATCH "-[0-9]+$" TESTFLOAT_LLVM_SUFFIX "${_testfloat_tool_name}")
endmacro()
