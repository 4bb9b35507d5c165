# SPDX-License-Identifier: BSL-1.0
# The library built shared (BUILD_SHARED_LIBS=ON) from these sources with the settings of a build
# of this project: it exports the header's routines and nothing else, and has no relocation against
# any of them, so that no call inside it goes through a symbol that a program (the clash program,
# with an IntPow and a UIntToText of its own) could interpose. Then installed and used as the
# static one is: tests/consumer (find_package, installed and from the build tree) and
# tests/pkgconfig (make and pkg-config). cmake -DSETTINGS=FILE -P run.cmake
# FILE (testfloat_project_test in tests/CMakeLists.txt) sets READELF, MAKE, PKG_CONFIG and
# C_COMPILER besides the common settings.
include(${SETTINGS})
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${build})
run("configuring the shared build" ${CMAKE_COMMAND} -S ${SOURCE_ROOT} -B ${build}
    ${CONFIGURE_ARGS} -DBUILD_SHARED_LIBS=ON -DDECIMAL_TEXT_TESTS=OFF)
run("building the shared library" ${CMAKE_COMMAND} --build ${build} ${config_args})
file(GLOB library ${build}/format/libdecimal_text*.so)
if(NOT library)
  message(FATAL_ERROR "no shared library in ${build}/format")
endif()

# The defined symbols of its dynamic symbol table, but for the version's own.
execute_process(COMMAND ${READELF} --wide --dyn-syms ${library} OUTPUT_VARIABLE table
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" lines "${table}")
set(exported)
foreach(line IN LISTS lines)
  # Num: Value Size Type Bind Vis Ndx Name
  if(line MATCHES "^ *[0-9]+: +[0-9a-f]+ +[0-9]+ +[A-Z]+ +(GLOBAL|WEAK) +DEFAULT +([A-Z0-9]+) +([^ @]+)")
    if(NOT CMAKE_MATCH_2 STREQUAL "UND")
      list(APPEND exported ${CMAKE_MATCH_3})
    endif()
  endif()
endforeach()
list(SORT exported)
header_routines(routines ${SOURCE_ROOT}/format/decimal_text.h)
if(NOT exported STREQUAL routines)
  message(FATAL_ERROR "${library} exports \"${exported}\", not exactly the header's routines")
endif()
execute_process(COMMAND ${READELF} --wide --relocs ${library} OUTPUT_VARIABLE relocations
                COMMAND_ERROR_IS_FATAL ANY)
list(JOIN routines "|" any_routine)
if(relocations MATCHES "[^\n]*[ (](${any_routine})[ @+\n][^\n]*")
  message(FATAL_ERROR "${library} calls or refers to ${CMAKE_MATCH_1} through its symbol, which "
                      "a program can interpose:\n${CMAKE_MATCH_0}")
endif()
message(STATUS "${library}: exports ${routines} and refers to none of them")

# The consumer projects against it, with the files of a shared library in the prefix.
get_filename_component(library_name ${library} NAME)
set(settings ${WORK_DIR}/consumer-settings.cmake)
file(READ ${SETTINGS} common)
file(WRITE ${settings} "${common}
set(BUILD_DIR [==[${build}]==])
set(WORK_DIR [==[${WORK_DIR}/consumer]==])
set(LIBRARY_FILE)
")
file(GLOB_RECURSE names RELATIVE ${build}/format ${build}/format/libdecimal_text.so*)
foreach(name IN LISTS names)
  file(APPEND ${settings} "list(APPEND LIBRARY_FILE ${LIBDIR}/${name})\n")
endforeach()
run("the consumer of the shared library" ${CMAKE_COMMAND} -DSETTINGS=${settings}
    -P ${CMAKE_CURRENT_LIST_DIR}/../consumer/run.cmake)
run("the pkg-config consumer of the shared library" ${CMAKE_COMMAND} -DSETTINGS=${settings}
    -DPREFIX=${WORK_DIR}/consumer/prefix -P ${CMAKE_CURRENT_LIST_DIR}/../pkgconfig/run.cmake)
