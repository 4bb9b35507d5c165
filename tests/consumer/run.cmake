# Installs a build tree into a fresh prefix, checks that the prefix holds the library's package and
# nothing else, builds the consumer project against it with the same compilers and flags, and runs
# its programs: cmake -DSETTINGS=FILE -P run.cmake
#
# FILE (written by tests/CMakeLists.txt) sets BUILD_DIR, CONFIG, WORK_DIR, SOURCE_DIR,
# EXPECTED_FILES (relative to the prefix), PACKAGE_DIR (the package's directory, relative),
# CONFIGURE_ARGS, CROSSCOMPILING, EMULATOR, MULTI_CONFIG, EXECUTABLE_SUFFIX and EXPECTED_OUTPUT.
include(${SETTINGS})

set(prefix ${WORK_DIR}/prefix)
set(build ${WORK_DIR}/build)
file(REMOVE_RECURSE ${prefix} ${build})

# run STEP COMMAND...: runs a command and fails the test with its output if it fails.
function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} failed (${result}):\n${output}")
  endif()
endfunction()

set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} ${config_args})

# Exactly the package: no test program, no GoogleTest, no tool or program of the project.
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
list(SORT installed)
list(SORT EXPECTED_FILES)
if(NOT installed STREQUAL EXPECTED_FILES)
  string(REPLACE ";" "\n  " installed "${installed}")
  string(REPLACE ";" "\n  " EXPECTED_FILES "${EXPECTED_FILES}")
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${EXPECTED_FILES}")
endif()

# A toolchain file may confine find_package to its target's root (mingw-w64's does), which would
# re-root CMAKE_PREFIX_PATH; a cross build names the package's directory itself, as users of such
# a toolchain do.
set(find_args -DCMAKE_PREFIX_PATH=${prefix})
if(CROSSCOMPILING)
  list(APPEND find_args -DDecimalText_DIR=${prefix}/${PACKAGE_DIR})
endif()
run("configuring the consumer" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} ${CONFIGURE_ARGS}
    ${find_args})
run("building the consumer" ${CMAKE_COMMAND} --build ${build} ${config_args})

# Each program prints one line (Wine's console output ends it with CRLF), exactly, and exits with
# 0, within a time limit: a run cut short, or ended with its emulator, fails.
foreach(program consumer_cpp consumer_c)
  set(path ${build})
  if(MULTI_CONFIG)
    string(APPEND path /${CONFIG})
  endif()
  string(APPEND path /${program}${EXECUTABLE_SUFFIX})
  execute_process(COMMAND ${EMULATOR} ${path} RESULT_VARIABLE result OUTPUT_VARIABLE output
                  ERROR_VARIABLE errors TIMEOUT 120)
  string(REPLACE "\r\n" "\n" output "${output}")
  if(NOT result EQUAL 0 OR NOT output STREQUAL "${EXPECTED_OUTPUT}\n")
    message(FATAL_ERROR "${program}: exit code ${result}, printed \"${output}\", expected "
                        "\"${EXPECTED_OUTPUT}\"\n${errors}")
  endif()
  message(STATUS "${program}: ${EXPECTED_OUTPUT}")
endforeach()
