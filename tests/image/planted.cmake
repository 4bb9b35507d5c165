# SPDX-License-Identifier: BSL-1.0
# The processor check refuses what it must: builds the planted program (tests/image/planted.cpp)
# with the image's options and expects the check to fail on exactly the planted instructions, and
# on nothing the compiler wrote around them.
#   cmake -DBINARY_DIR=... -DEXE=... -DMAP=... "-DCHECK=python3;cpucheck.py;objdump" -P planted.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target planted
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the planted program did not build:\n${out}")
endif()
execute_process(COMMAND ${CHECK} ${EXE} ${MAP}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the check passed a program with planted instructions")
endif()
set(refused cmova fcmovb fcomi fucomip nop sysenter rdpmc movq emms xorps fisttp)
string(REGEX MATCHALL "FAIL [^\n]*" lines "${out}")
list(LENGTH lines count)
list(LENGTH refused expected)
if(NOT count EQUAL expected)
  message(FATAL_ERROR "${count} refusals, not the ${expected} planted: ${refused}")
endif()
foreach(mnemonic IN LISTS refused)
  if(NOT out MATCHES "FAIL [^\n]*[0-9a-f] +${mnemonic}[ :]")
    message(FATAL_ERROR "${mnemonic} was not refused")
  endif()
endforeach()
if(out MATCHES "FAIL [^\n]* ud2[ :]")
  message(FATAL_ERROR "ud2 was refused")
endif()
