# SPDX-License-Identifier: BSL-1.0
# Steps shared by the test scripts (cmake -P) that configure, build and run projects of their own.

# run STEP COMMAND...: runs a command and fails the test with its output if it fails.
function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} failed (${result}):\n${output}")
  endif()
endfunction()

# run_program PATH EXPECTED: runs a program of the target (under EMULATOR, if any), which must exit
# with 0 and print the one line EXPECTED (Wine's console output ends it with CRLF).
function(run_program path expected)
  # Exactly the expected line and exit code 0, within a time limit: a run cut short, or ended
  # with its emulator, fails.
  execute_process(COMMAND ${EMULATOR} ${path} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors TIMEOUT 120)
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT result EQUAL 0 OR NOT output STREQUAL "${expected}\n")
    message(FATAL_ERROR "${path}: exit code ${result}, printed \"${output}\", expected "
                        "\"${expected}\"\n${errors}")
  endif()
  message(STATUS "${path}: ${expected}")
endfunction()

# expect_files DIR FILE...: DIR holds exactly those files (relative paths), and nothing else.
function(expect_files dir)
  file(GLOB_RECURSE found LIST_DIRECTORIES false RELATIVE ${dir} ${dir}/*)
  set(expected ${ARGN})
  list(SORT found)
  list(SORT expected)
  if(NOT "${found}" STREQUAL "${expected}")
    string(REPLACE ";" "\n  " found "${found}")
    string(REPLACE ";" "\n  " expected "${expected}")
    message(FATAL_ERROR "${dir} holds:\n  ${found}\nexpected:\n  ${expected}")
  endif()
endfunction()

# consumer NAME FIND_ARGS...: configures tests/consumer against a package (found with FIND_ARGS)
# in WORK_DIR/NAME with the settings of this build (CONFIGURE_ARGS), builds it and runs each of
# its programs, which must print EXPECTED_OUTPUT.
function(consumer name)
  set(build ${WORK_DIR}/${name})
  file(REMOVE_RECURSE ${build})
  run("configuring the consumer of the ${name}" ${CMAKE_COMMAND} -S ${SOURCE_ROOT}/tests/consumer
      -B ${build} ${CONFIGURE_ARGS} ${ARGN})
  run("building the consumer of the ${name}" ${CMAKE_COMMAND} --build ${build} ${config_args})
  foreach(program consumer_cpp consumer_c clash)
    set(path ${build})
    if(MULTI_CONFIG)
      string(APPEND path /${CONFIG})
    endif()
    run_program(${path}/${program}${EXECUTABLE_SUFFIX} "${EXPECTED_OUTPUT}")
  endforeach()
endfunction()

set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()

# header_routines VAR HEADER: in VAR the names of the routines HEADER declares for export
# (DECIMAL_TEXT_API), sorted: what a shared library must export, and nothing else.
function(header_routines var header)
  file(STRINGS ${header} declarations REGEX "^DECIMAL_TEXT_API ")
  set(routines)
  foreach(declaration IN LISTS declarations)
    if(NOT declaration MATCHES "^DECIMAL_TEXT_API [^(]*[ *]([A-Za-z_][A-Za-z0-9_]*)\\(")
      message(FATAL_ERROR "${header}: no routine's name in \"${declaration}\"")
    endif()
    list(APPEND routines ${CMAKE_MATCH_1})
  endforeach()
  list(SORT routines)
  set(${var} ${routines} PARENT_SCOPE)
endfunction()

# expect_needed PROGRAM NEEDS: the program needs the shared library (NEEDS true), or does not (it
# has the static one in it), by its dynamic section (READELF).
function(expect_needed program needs)
  execute_process(COMMAND ${READELF} --dynamic ${program} OUTPUT_VARIABLE dynamic
                  COMMAND_ERROR_IS_FATAL ANY)
  set(found FALSE)
  if(dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libdecimal_textd?\\.so")
    set(found TRUE)
  endif()
  if(NOT found STREQUAL needs)
    if(needs)
      message(FATAL_ERROR "${program} does not need the shared library:\n${dynamic}")
    endif()
    message(FATAL_ERROR "${program} needs the shared library, not the static one:\n${dynamic}")
  endif()
endfunction()
