# SPDX-License-Identifier: BSL-1.0
# The sweep refuses, with its usage and exit code 2, every command line it cannot take whole:
# cmake -DSWEEP=PROGRAM -P refuses.cmake
# Each case is one command line, its words separated by "|".
set(cases
  "--step|-1" "--step|18446744073709551615" "--step|4294967297" "--step|0" "--step|1e3"
  "--step| 5" "--step|5 " "--step|+5" "--from|-5" "--from|abc" "--from|0x3F800000junk"
  "--from|0x" "--to|xyz" "--to|0x100000001" "--threads|0" "--threads|4294967295"
  "--threads|100000" "--only|floats" "--rounding|nearer" "--x87-precision|32" "--step" "--frm|1"
  # ranges without an input: the float encodings end below 0x4F800000, 2^32
  "--from|0x4F800000" "--only|float|--from|0x4F800000" "--from|0x40000000|--to|0x3F000000"
  "--only|uint|--from|7|--to|7"
  # pow checks IntPow's whole table: a range would be ignored
  "--only|pow|--from|10|--to|5" "--only|pow|--to|5" "--from|0|--only|pow"

  # FloatToFixed's sweeps: their names, and the seed below 2^64
  "--only|fixeds" "--seed|-1" "--seed|18446744073709551616" "--seed|0x1p3" "--seed"
  # the doubles' sweeps: their names, and their ranges (65,536 halves; the structured doubles;
  # the draws, 2^26 unless --to says, and at most 2^32)
  "--only|doubles" "--only|binary64" "--only|binary16|--from|65536"
  "--only|double|--from|84442" "--only|double-random|--from|67108864"
  "--only|double-random|--to|0x100000001")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" args "${case}")
  execute_process(COMMAND ${SWEEP} ${args} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors)
  if(NOT result EQUAL 2 OR NOT errors MATCHES "\nusage: " OR NOT output STREQUAL "")
    message(SEND_ERROR "sweep ${args}: exit code ${result}, printed \"${output}\", \"${errors}\"")
  endif()
endforeach()
