# SPDX-License-Identifier: BSL-1.0
# testfloat_test(NAME <name> COMMAND <command> [<arg>...]): add_test, with the command run through
# scripts/guard on a Linux host, so that nothing of the test outlives CTest, whether CTest ends on
# a signal (CTest passes none on to its tests), is killed, or kills the test at its TIMEOUT
# (docs/proof.md#the-harness). A command that is one of the build's executables runs as add_test
# runs it: its file, after its CROSSCOMPILING_EMULATOR. TESTFLOAT_GUARD is the guard's command,
# empty elsewhere.
set(TESTFLOAT_GUARD)
if(CMAKE_HOST_SYSTEM_NAME STREQUAL "Linux")
  find_program(TESTFLOAT_SETPRIV setpriv REQUIRED)  # util-linux: the parent-death signal
  find_program(TESTFLOAT_BASH bash REQUIRED)
  set(guard_script ${CMAKE_CURRENT_LIST_DIR}/../scripts/guard)
  cmake_path(NORMAL_PATH guard_script)
  set(TESTFLOAT_GUARD ${TESTFLOAT_SETPRIV} --pdeathsig KILL -- ${TESTFLOAT_BASH} ${guard_script})
  unset(guard_script)
endif()

function(testfloat_test)
  if(NOT ARGV0 STREQUAL "NAME" OR NOT ARGV2 STREQUAL "COMMAND" OR ARGC LESS 4)
    message(FATAL_ERROR "usage: testfloat_test(NAME <name> COMMAND <command> [<arg>...])")
  endif()
  set(command ${ARGV3})
  if(TARGET ${command})
    get_target_property(type ${command} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(emulator ${command} CROSSCOMPILING_EMULATOR)
      set(command $<TARGET_FILE:${command}>)
      if(emulator)
        list(PREPEND command ${emulator})
      endif()
    endif()
  endif()
  # The arguments one by one, each kept whole: one may be a list ("-DCHECK=a;b").
  set(args)
  if(ARGC GREATER 4)
    math(EXPR last "${ARGC} - 1")
    foreach(index RANGE 4 ${last})
      string(REPLACE ";" "\\;" arg "${ARGV${index}}")
      list(APPEND args "${arg}")
    endforeach()
  endif()
  add_test(NAME ${ARGV1} COMMAND ${TESTFLOAT_GUARD} ${command} ${args})
endfunction()
