# SPDX-License-Identifier: BSL-1.0
# Builds the decimal_text archive of another preset's tree, configuring the tree with its preset
# first when it is not yet: cmake -DSOURCE_DIR=DIR -DPRESET=NAME -DTREE=DIR -P preset-archive.cmake
if(NOT EXISTS ${TREE}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} --preset ${PRESET} WORKING_DIRECTORY ${SOURCE_DIR}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring ${TREE} with the preset ${PRESET} failed (${result})")
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} --target decimal_text
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building decimal_text in ${TREE} failed (${result})")
endif()
