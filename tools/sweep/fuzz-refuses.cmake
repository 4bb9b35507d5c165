# SPDX-License-Identifier: BSL-1.0
# The fuzz target sees each fault of the planted DoubleBitsToFixed (double_planted.cpp): run on one
# input for each, it must stop with that input's report.
# cmake -DFUZZER=PROGRAM -DWORK_DIR=DIR -P fuzz-refuses.cmake
# Each case: the input's bytes (fuzz_double.cpp says what they give), then what the run must say.
set(cases
  # 1e23 (0x44B52D02C7E14AF6) at 7 decimals (0x4007), nearest, exactly the room: a byte past it
  "246 74 225 199 2 45 181 68 7 64 1" "ERROR: AddressSanitizer: heap-buffer-overflow"
  # 9.995 (0x4023FD70A3D70A3D) at 3 decimals, upward, exactly the room: a wrong digit
  "61 10 215 163 112 253 35 64 3 64 2"
  "DoubleBitsToFixed\\(0x4023fd70a3d70a3d, capacity 6, 3 decimals, rounding 2\\): wrote another"
  # 0.9999999999999999 (0x3FEFFFFFFFFFFFFF) at 3 decimals, toward zero (4), one byte short: a
  # text where the call must fail
  "255 255 255 255 255 255 239 63 3 64 4 255"
  "DoubleBitsToFixed\\(0x3fefffffffffffff, capacity 5, 3 decimals, rounding 0\\): did not fail")
file(MAKE_DIRECTORY ${WORK_DIR})
set(index 0)
while(cases)
  list(POP_FRONT cases bytes expected)
  separate_arguments(codes UNIX_COMMAND "${bytes}")
  string(ASCII ${codes} input)
  set(file ${WORK_DIR}/planted-${index}.bin)
  file(WRITE ${file} "${input}")
  execute_process(COMMAND ${FUZZER} ${file} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(result EQUAL 0 OR NOT output MATCHES "${expected}")
    message(SEND_ERROR "${FUZZER} ${file} (${bytes}): exit code ${result}, "
                       "expected \"${expected}\" in:\n${output}")
  endif()
  math(EXPR index "${index} + 1")
endwhile()
