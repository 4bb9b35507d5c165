# SPDX-License-Identifier: BSL-1.0
# A pair of fixed-notation routines on a Cortex-M0: the library's sources compiled with
# -mcpu=cortex-m0 -mthumb and LEVEL (-Os unless told), by CXX (arm-none-eabi-g++) or, with CLANG,
# by Clang for armv6m-none-eabi, into an archive, and a link with nothing but that archive and
# libgcc (-nostdlib --gc-sections -lgcc) that keeps ROUTINES (FloatToFixed and FloatBitsToFixed
# unless told): its code and constants (.text and .rodata) are the routines and every helper they
# pull in. A call of memset or of anything else outside libgcc fails the link. Fails above LIMIT
# bytes; prints the figure. With CHECK (tools/fixedcheck.py) and PYTHON, the routines' object
# (OBJECT, float_to_fixed unless told) is checked too: no floating-point instruction, no call of
# anything but the libgcc routines ALLOWED names (A,B: none unless told), and with GCC and
# STACK_LIMIT no chain of calls in its call graph (-fcallgraph-info=su) deeper than STACK_LIMIT
# bytes. With PAINT_LIMIT, QEMU (qemu-system-arm) and DRIVER (tests/fixed/float_stack.cpp), the
# routines also run on a painted stack on an emulated micro:bit (stack_paint_m0.cpp), and fail
# above PAINT_LIMIT bytes of stack, libgcc's routines included.
# cmake -DCXX=arm-none-eabi-g++ -DSOURCE_DIR=format -DWORK_DIR=DIR -DLIMIT=BYTES
#       [-DROUTINES=A;B] [-DLEVEL=-O2] [-DCLANG=clang++] [-DOBJECT=NAME]
#       [-DCHECK=fixedcheck.py -DPYTHON=python3 [-DALLOWED=A,B] [-DSTACK_LIMIT=BYTES]]
#       [-DPAINT_LIMIT=BYTES -DQEMU=qemu-system-arm -DDRIVER=float_stack.cpp] -P cortex-m0.cmake
string(REGEX REPLACE "g\\+\\+$" "" prefix ${CXX})  # .../arm-none-eabi-
if(NOT ROUTINES)
  set(ROUTINES FloatToFixed FloatBitsToFixed)
endif()
if(NOT LEVEL)
  set(LEVEL -Os)
endif()
if(NOT OBJECT)
  set(OBJECT float_to_fixed)
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(flags -mcpu=cortex-m0 -mthumb ${LEVEL})
set(compiler ${CXX} -fcallgraph-info=su)
if(CLANG)
  set(compiler ${CLANG} --target=armv6m-none-eabi -ffreestanding)
endif()
file(GLOB sources ${SOURCE_DIR}/*.cpp)
set(objects)
foreach(source IN LISTS sources)
  get_filename_component(name ${source} NAME_WE)
  execute_process(COMMAND ${compiler} ${flags} -std=c++17 -I${SOURCE_DIR} -c ${source}
                          -o ${WORK_DIR}/${name}.o
                  WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND objects ${WORK_DIR}/${name}.o)
endforeach()
execute_process(COMMAND ${prefix}ar rcs ${WORK_DIR}/libdecimal_text.a ${objects}
                COMMAND_ERROR_IS_FATAL ANY)
# The first routine is the entry, the others are kept as undefined symbols would be.
set(others ${ROUTINES})
list(POP_FRONT others entry)
set(keep)
foreach(routine IN LISTS others)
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
list(JOIN ROUTINES " and " names)
message(STATUS "Cortex-M0 (${LEVEL}): ${names}, ${bytes} bytes of code and constants "
               "(limit ${LIMIT}):\n${symbols}")
if(bytes GREATER LIMIT)
  message(FATAL_ERROR "${names} take ${bytes} bytes, above ${LIMIT}")
endif()

if(CHECK)
  set(check --objdump ${prefix}objdump --nm ${prefix}nm --arch arm)
  string(REPLACE "," ";" allowed "${ALLOWED}")
  foreach(routine IN LISTS allowed)
    list(APPEND check --allow ${routine})
  endforeach()
  if(STACK_LIMIT AND NOT CLANG)
    list(APPEND check --stack-limit ${STACK_LIMIT} --call-graph ${WORK_DIR}/${OBJECT}.ci)
  endif()
  execute_process(COMMAND ${PYTHON} ${CHECK} ${check} ${WORK_DIR}/${OBJECT}.o
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the object check of ${OBJECT}.o failed")
  endif()
endif()

if(PAINT_LIMIT)
  get_filename_component(driver_dir ${DRIVER} DIRECTORY)
  foreach(source ${DRIVER} ${driver_dir}/stack_paint_m0.cpp)
    get_filename_component(name ${source} NAME_WE)
    # With no exceptions: libgcc's unwinder would need the C library.
    execute_process(COMMAND ${compiler} ${flags} -std=c++17 -fno-exceptions -I${SOURCE_DIR}
                            -I${driver_dir} -DTESTFLOAT_STACK_LIMIT="${PAINT_LIMIT}" -c ${source}
                            -o ${WORK_DIR}/paint_${name}.o
                    WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
  endforeach()
  execute_process(COMMAND ${prefix}gcc ${flags} -nostdlib -T ${driver_dir}/microbit.ld
                          -o ${WORK_DIR}/painted.elf ${WORK_DIR}/paint_stack_paint_m0.o
                          ${WORK_DIR}/paint_float_stack.o -L${WORK_DIR} -ldecimal_text -lgcc
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${QEMU} -M microbit -nographic -monitor none -serial none
                          -semihosting-config enable=on,target=native
                          -kernel ${WORK_DIR}/painted.elf
                  OUTPUT_VARIABLE painted ERROR_VARIABLE painted TIMEOUT 120 RESULT_VARIABLE failed)
  message(STATUS "painted, on qemu-system-arm -M microbit:\n${painted}")
  if(failed OR NOT painted MATCHES "stack: at most [0-9]+ bytes \\(limit ${PAINT_LIMIT}\\)")
    message(FATAL_ERROR "the painted stack's run failed (${failed})")
  endif()
endif()
