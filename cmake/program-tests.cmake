# SPDX-License-Identifier: BSL-1.0
# testfloat_program_test(NAME <name> EXPECT <regex> COMMAND <target> [<arg>...]): a test that runs
# one of the build's programs. Where the build's programs run under an emulator (Wine, qemu), the
# test goes through scripts/checked-run: it passes only if the program exited with 0 and its last
# line matches EXPECT, the program's own final success line (GoogleTest's summary, the sweep's
# "all" line), so that a run killed, cut short or emulated wrongly fails even with exit code 0 (a
# Wine program whose wineserver is ended exits with 0). Natively, the exit code says it. (CTest's
# PASS_REGULAR_EXPRESSION would ignore the exit code.)
include(${CMAKE_CURRENT_LIST_DIR}/guard.cmake)  # testfloat_test: add_test through the guard
set(TESTFLOAT_CHECKED_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/checked-run)
cmake_path(NORMAL_PATH TESTFLOAT_CHECKED_RUN)
# Under Wine (the emulator is scripts/wine-run PREFIX), the tree's prefix is made by a test of its
# own, the fixture testfloat_wine_prefix, before every test that runs Windows programs
# (testfloat_needs_wine): they then copy it or run in it, and none waits for another making it.
set(TESTFLOAT_WINE_FIXTURE OFF)
if(CMAKE_CROSSCOMPILING_EMULATOR MATCHES "/wine-run;" AND NOT CMAKE_HOST_WIN32)
  set(TESTFLOAT_WINE_FIXTURE ON)
  testfloat_test(NAME testfloat_wine_prefix COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} cmd /c exit 0)
  set_tests_properties(testfloat_wine_prefix PROPERTIES FIXTURES_SETUP testfloat_wine_prefix
                                                        TIMEOUT 300)
endif()
# testfloat_needs_wine(TEST...): those tests run the tree's programs under Wine.
function(testfloat_needs_wine)
  if(TESTFLOAT_WINE_FIXTURE)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED testfloat_wine_prefix)
  endif()
endfunction()

function(testfloat_program_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;EXPECT" "COMMAND")
  list(POP_FRONT arg_COMMAND target)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT CMAKE_HOST_WIN32)
    testfloat_test(NAME ${arg_NAME}
                   COMMAND ${TESTFLOAT_CHECKED_RUN} --expect ${arg_EXPECT}
                           --log ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.log
                           -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>
                           ${arg_COMMAND})
    testfloat_needs_wine(${arg_NAME})
  else()
    testfloat_test(NAME ${arg_NAME} COMMAND ${target} ${arg_COMMAND})
  endif()
endfunction()
