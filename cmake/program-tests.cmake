# SPDX-License-Identifier: BSL-1.0
# testfloat_program_test(NAME <name> EXPECT <regex> COMMAND <target> [<arg>...]): a test that runs
# one of the build's programs. Where the build's programs run under an emulator (Wine, qemu), the
# test goes through scripts/checked-run: it passes only if the program exited with 0 and its last
# line matches EXPECT, the program's own final success line (GoogleTest's summary, the sweep's
# "all" line), so that a run killed, cut short or emulated wrongly fails even with exit code 0 (a
# Wine program whose wineserver is ended exits with 0). Natively, the exit code says it. (CTest's
# PASS_REGULAR_EXPRESSION would ignore the exit code.)
set(TESTFLOAT_CHECKED_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/checked-run)
cmake_path(NORMAL_PATH TESTFLOAT_CHECKED_RUN)
function(testfloat_program_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;EXPECT" "COMMAND")
  list(POP_FRONT arg_COMMAND target)
  if(CMAKE_CROSSCOMPILING_EMULATOR AND NOT CMAKE_HOST_WIN32)
    add_test(NAME ${arg_NAME}
             COMMAND ${TESTFLOAT_CHECKED_RUN} --expect ${arg_EXPECT}
                     --log ${CMAKE_CURRENT_BINARY_DIR}/${arg_NAME}.log
                     -- ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}> ${arg_COMMAND})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${target} ${arg_COMMAND})
  endif()
endfunction()
