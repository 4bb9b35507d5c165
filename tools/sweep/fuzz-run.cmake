# SPDX-License-Identifier: BSL-1.0
# The fuzz target's run of the full plan: SECONDS seconds on every processor (libFuzzer's fork
# mode), its corpus kept in WORK_DIR/corpus from run to run, and what a failing input writes in
# WORK_DIR/crashes; fails on the first mismatch or sanitizer report.
# cmake -DFUZZER=PROGRAM -DWORK_DIR=DIR -DSECONDS=N -P fuzz-run.cmake
cmake_host_system_information(RESULT processors QUERY NUMBER_OF_LOGICAL_CORES)
file(MAKE_DIRECTORY ${WORK_DIR}/corpus ${WORK_DIR}/crashes)
execute_process(COMMAND ${FUZZER} -fork=${processors} -max_total_time=${SECONDS} -max_len=16
                        -timeout=20 -artifact_prefix=${WORK_DIR}/crashes/ ${WORK_DIR}/corpus
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER}: exit code ${result}; the input is in ${WORK_DIR}/crashes")
endif()
file(GLOB corpus ${WORK_DIR}/corpus/*)
list(LENGTH corpus count)
message(STATUS "fuzz_double: ${SECONDS} s on ${processors} processors, no mismatch; "
               "corpus ${count} inputs")
