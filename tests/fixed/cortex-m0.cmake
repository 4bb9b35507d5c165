# SPDX-License-Identifier: BSL-1.0
# A pair of fixed-notation routines' size on a Cortex-M0: the library's sources compiled with
# -mcpu=cortex-m0 -mthumb and LEVEL (-Os unless told) into an archive, and a link with nothing but
# that archive and libgcc (-nostdlib --gc-sections -lgcc) that keeps ROUTINES (FloatToFixed and
# FloatBitsToFixed unless told): its code and constants (.text and .rodata) are the routines and
# every helper they pull in. A call of memset or of anything else outside libgcc fails the link.
# Fails above LIMIT bytes; prints the figure. With STACK_LIMIT, OBJECT (the routines' source,
# double_to_fixed), CHECK (tools/fixedcheck.py) and PYTHON, that object is checked too, with
# GCC's call graph (-fcallgraph-info=su): no floating-point instruction, no chain of calls deeper
# than STACK_LIMIT bytes.
# cmake -DCXX=arm-none-eabi-g++ -DSOURCE_DIR=format -DWORK_DIR=DIR -DLIMIT=BYTES
#       [-DROUTINES=A;B] [-DLEVEL=-O2]
#       [-DSTACK_LIMIT=BYTES -DOBJECT=NAME -DCHECK=fixedcheck.py -DPYTHON=python3]
#       -P cortex-m0.cmake
get_filename_component(bin ${CXX} DIRECTORY)
string(REGEX REPLACE "g\\+\\+$" "" prefix ${CXX})  # .../arm-none-eabi-
if(NOT ROUTINES)
  set(ROUTINES FloatToFixed FloatBitsToFixed)
endif()
if(NOT LEVEL)
  set(LEVEL -Os)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(flags -mcpu=cortex-m0 -mthumb ${LEVEL})
set(objects)
foreach(source uint_to_text int_pow float_to_text float_to_fixed double_to_fixed)
  execute_process(COMMAND ${CXX} ${flags} -std=c++17 -I${SOURCE_DIR} -fcallgraph-info=su -c
                          ${SOURCE_DIR}/${source}.cpp -o ${WORK_DIR}/${source}.o
                  WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND objects ${WORK_DIR}/${source}.o)
endforeach()
execute_process(COMMAND ${prefix}ar rcs ${WORK_DIR}/libdecimal_text.a ${objects}
                COMMAND_ERROR_IS_FATAL ANY)
# The first routine is the entry, the others are kept as undefined symbols would be.
list(POP_FRONT ROUTINES entry)
set(keep)
foreach(routine IN LISTS ROUTINES)
  list(APPEND keep -Wl,--undefined=${routine})
endforeach()
execute_process(COMMAND ${prefix}gcc ${flags} -nostdlib -Wl,--gc-sections ${keep}
                        -Wl,--entry=${entry} -o ${WORK_DIR}/fixed.elf -L${WORK_DIR} -ldecimal_text
                        -lgcc
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${prefix}size -A ${WORK_DIR}/fixed.elf OUTPUT_VARIABLE sections
                COMMAND_ERROR_IS_FATAL ANY)
set(bytes 0)
foreach(section text rodata)
  if(sections MATCHES "\n\\.${section} +([0-9]+)")
    math(EXPR bytes "${bytes} + ${CMAKE_MATCH_1}")
  endif()
endforeach()
execute_process(COMMAND ${prefix}nm --size-sort -S ${WORK_DIR}/fixed.elf OUTPUT_VARIABLE symbols)
list(JOIN ROUTINES " and " others)
message(STATUS "Cortex-M0 (${LEVEL}): ${entry} and ${others}, ${bytes} bytes of code and constants "
               "(limit ${LIMIT}):\n${symbols}")
if(bytes GREATER LIMIT)
  message(FATAL_ERROR "${entry} and ${others} take ${bytes} bytes, above ${LIMIT}")
endif()

if(STACK_LIMIT)
  execute_process(COMMAND ${PYTHON} ${CHECK} --objdump ${prefix}objdump --nm ${prefix}nm --arch arm
                          --stack-limit ${STACK_LIMIT} --call-graph ${WORK_DIR}/${OBJECT}.ci
                          ${WORK_DIR}/${OBJECT}.o
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the object check of ${OBJECT}.o failed")
  endif()
endif()
