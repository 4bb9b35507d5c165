# SPDX-License-Identifier: BSL-1.0
# The image is reproducible: the same sources and tools give the same bytes in another build tree,
# at another path and depth, built later. Configures a second tree with this tree's toolchain,
# compilers and flags, builds only the program, and compares the two images byte for byte; neither
# may contain a path of either tree, or of the sources.
#   cmake -DSOURCE_DIR=... -DIMAGE=... -DSECOND_TREE=... -DGENERATOR=... -DTOOLCHAIN=...
#         -DCC=... -DCXX=... -DBUILD_TYPE=... -DCXX_FLAGS=... -DCXX_FLAGS_CONFIG=... -DLINKER_FLAGS=...
#         -DWARNING_AS_ERROR=... -P reproducible.cmake
file(REMOVE_RECURSE ${SECOND_TREE})
string(TOUPPER "${BUILD_TYPE}" config)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${SECOND_TREE} -G ${GENERATOR}
          -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_C_COMPILER=${CC} -DCMAKE_CXX_COMPILER=${CXX}
          -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
          -DCMAKE_CXX_FLAGS_${config}=${CXX_FLAGS_CONFIG} -DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS}
          -DCMAKE_COMPILE_WARNING_AS_ERROR=${WARNING_AS_ERROR} -DDECIMAL_TEXT_TESTS=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring ${SECOND_TREE} failed:\n${out}")
endif()
# Linked in another second than the first image, so that a time of the link would show.
file(TIMESTAMP ${IMAGE} built "%s" UTC)
string(TIMESTAMP now "%s" UTC)
math(EXPR since "${now} - ${built}")
if(since LESS 2)
  execute_process(COMMAND ${CMAKE_COMMAND} -E sleep 2)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${SECOND_TREE} --target testfloat --parallel 4
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "building ${SECOND_TREE} failed:\n${out}")
endif()
get_filename_component(name ${IMAGE} NAME)
set(second ${SECOND_TREE}/${name})

file(SHA256 ${IMAGE} first_hash)
file(SHA256 ${second} second_hash)
message("${IMAGE}: ${first_hash}\n${second}: ${second_hash}")

# Paths of the trees and the sources, and the names of source, object and debug files, in either.
get_filename_component(first_tree ${IMAGE} DIRECTORY)
foreach(image IN ITEMS ${IMAGE} ${second})
  file(READ ${image} bytes HEX)
  foreach(text IN ITEMS ${SOURCE_DIR} ${first_tree} ${SECOND_TREE} .cpp .obj .pdb)
    string(HEX "${text}" hex)
    string(TOLOWER "${hex}" hex)
    # Two hex digits a byte: a match must start at an even position.
    if(bytes MATCHES "^((..)*)${hex}")
      string(LENGTH "${CMAKE_MATCH_1}" at)
      math(EXPR offset "${at} / 2" OUTPUT_FORMAT HEXADECIMAL)
      message(FATAL_ERROR "${image} contains \"${text}\" at offset ${offset}")
    endif()
  endforeach()
endforeach()

if(NOT first_hash STREQUAL second_hash)
  # The first few bytes that differ, for the report.
  file(READ ${IMAGE} a HEX)
  file(READ ${second} b HEX)
  string(LENGTH "${a}" la)
  string(LENGTH "${b}" lb)
  set(report "")
  set(found 0)
  if(la EQUAL lb)
    math(EXPR last "${la} / 2 - 1")
    foreach(i RANGE ${last})
      math(EXPR at "${i} * 2")
      string(SUBSTRING "${a}" ${at} 2 x)
      string(SUBSTRING "${b}" ${at} 2 y)
      if(NOT x STREQUAL y)
        math(EXPR offset "${i}" OUTPUT_FORMAT HEXADECIMAL)
        string(APPEND report "\n  offset ${offset}: ${x} here, ${y} there")
        math(EXPR found "${found} + 1")
        if(found EQUAL 16)
          break()
        endif()
      endif()
    endforeach()
  else()
    math(EXPR la "${la} / 2")
    math(EXPR lb "${lb} / 2")
    set(report "\n  ${la} bytes here, ${lb} there")
  endif()
  message(FATAL_ERROR "the two images differ:${report}")
endif()
message("the same ${name} from both trees")
