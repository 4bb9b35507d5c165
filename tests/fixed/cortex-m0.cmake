# SPDX-License-Identifier: BSL-1.0
# FloatToFixed's size on a Cortex-M0: the library's sources compiled with -mcpu=cortex-m0 -mthumb
# -Os into an archive, and a link with nothing but that archive and libgcc (-nostdlib
# --gc-sections -lgcc) that keeps FloatToFixed and FloatBitsToFixed: its code and constants
# (.text and .rodata) are the two routines and every helper they pull in. A call of memset or
# of anything else outside libgcc fails the link. Fails above LIMIT bytes; prints the figure.
# cmake -DCXX=arm-none-eabi-g++ -DSOURCE_DIR=format -DWORK_DIR=DIR -DLIMIT=BYTES -P cortex-m0.cmake
get_filename_component(bin ${CXX} DIRECTORY)
string(REGEX REPLACE "g\\+\\+$" "" prefix ${CXX})  # .../arm-none-eabi-
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(flags -mcpu=cortex-m0 -mthumb -Os)
set(objects)
foreach(source uint_to_text int_pow float_to_text float_to_fixed)
  execute_process(COMMAND ${CXX} ${flags} -std=c++17 -I${SOURCE_DIR} -c
                          ${SOURCE_DIR}/${source}.cpp -o ${WORK_DIR}/${source}.o
                  COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND objects ${WORK_DIR}/${source}.o)
endforeach()
execute_process(COMMAND ${prefix}ar rcs ${WORK_DIR}/libdecimal_text.a ${objects}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${prefix}gcc ${flags} -nostdlib -Wl,--gc-sections
                        -Wl,--undefined=FloatToFixed -Wl,--entry=FloatBitsToFixed
                        -o ${WORK_DIR}/fixed.elf -L${WORK_DIR} -ldecimal_text -lgcc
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
message(STATUS "Cortex-M0: ${bytes} bytes of code and constants (limit ${LIMIT}):\n${symbols}")
if(bytes GREATER LIMIT)
  message(FATAL_ERROR "FloatToFixed and FloatBitsToFixed take ${bytes} bytes, above ${LIMIT}")
endif()
