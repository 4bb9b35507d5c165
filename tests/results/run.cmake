# SPDX-License-Identifier: BSL-1.0
# scripts/test's closing figures are CTest's own results (tools/ctest_results.py reads them from
# ctest --output-junit): a project of six tests, one passing, one failing, one skipped on its
# output, one on its exit code, one disabled and one whose program is missing, run by this CTest;
# the results must say 1 passed, 2 failed and 3 skipped, each skip with its reason. The totals
# that ctest -N lists, which scripts/test once added up, would say 6 passed.
# cmake -DCTEST=... -DPYTHON=... -DRESULTS=tools/ctest_results.py -DWORK_DIR=... -P run.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/source/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(results NONE)
enable_testing()
add_test(NAME passes COMMAND ${CMAKE_COMMAND} -E true)
add_test(NAME fails COMMAND ${CMAKE_COMMAND} -E false)
add_test(NAME skips_on_output COMMAND ${CMAKE_COMMAND} -E echo "no widget here to test")
set_tests_properties(skips_on_output PROPERTIES SKIP_REGULAR_EXPRESSION "no widget")
add_test(NAME skips_on_code COMMAND ${CMAKE_COMMAND} -E echo "not permitted here")
set_tests_properties(skips_on_code PROPERTIES SKIP_RETURN_CODE 0)
add_test(NAME disabled COMMAND ${CMAKE_COMMAND} -E true)
set_tests_properties(disabled PROPERTIES DISABLED ON)
add_test(NAME missing COMMAND ${CMAKE_CURRENT_BINARY_DIR}/no-such-program)
]=])
function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status ${status} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()
run(${CMAKE_COMMAND} -S source -B tree)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the project did not configure:\n${output}")
endif()
run(${CTEST} --test-dir tree --output-junit ${WORK_DIR}/results.xml)  # fails: one test does
run(${PYTHON} ${RESULTS} ${WORK_DIR}/results.xml)
set(expected
    "failed: fails \\(fail\\): no output"
    "skipped: skips_on_output \\([A-Z_=0-9]+\\): no widget here to test"
    "skipped: skips_on_code \\([A-Z_=0-9]+\\): not permitted here"
    "skipped: disabled \\(DISABLED\\)"
    "failed: missing \\(Unable to find executable\\): [^\n]*"
    "1 2 3")
list(JOIN expected "\n" expected)
if(NOT status EQUAL 0 OR NOT output MATCHES "^${expected}\n$")
  message(FATAL_ERROR "ctest_results.py: exit code ${status}, and not these lines:\n${expected}\n"
                      "but these:\n${output}")
endif()
