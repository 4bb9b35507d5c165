# SPDX-License-Identifier: BSL-1.0
# CPack's pre-build script (CPACK_PRE_BUILD_SCRIPTS, cmake/packaging.cmake): what CPack installed
# into its staging directory, made into what every release file holds, whatever the builder's
# umask and tools' defaults:
# - ELF libraries stripped as Debian's dh_strip strips them (CPACK_DECIMAL_TEXT_STRIP, for ELF
#   targets): an archive of its debug information and notes of the compiler, deterministically
#   (no time, owner or mode in it), and a shared library of every symbol but its dynamic ones; the
#   code is untouched, and the CET property note (.note.gnu.property) stays;
# - every directory 0755 and every file 0644, or 0755 where its owner may run it (the source
#   tree's scripts), but a shared library, which no one runs;
# - the time zone UTC for the rest of this run of cpack: a ZIP archive's times are local times.
cmake_policy(VERSION 3.25)
file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(shared_libraries)
foreach(file IN LISTS files)
  if(IS_SYMLINK ${file})
    continue()
  endif()
  if(file MATCHES "\\.so(\\.[0-9]+)*$")
    list(APPEND shared_libraries ${file})
  endif()
  if(CPACK_DECIMAL_TEXT_STRIP AND file MATCHES "\\.a$")
    execute_process(COMMAND ${CPACK_DECIMAL_TEXT_STRIP} --strip-debug --remove-section=.comment
                            --remove-section=.note --enable-deterministic-archives ${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  elseif(CPACK_DECIMAL_TEXT_STRIP AND file IN_LIST shared_libraries)
    execute_process(COMMAND ${CPACK_DECIMAL_TEXT_STRIP} --strip-unneeded --remove-section=.comment
                            --remove-section=.note ${file}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
# (chmod's X: executable where a directory, or where the file is executable already.)
if(CMAKE_HOST_UNIX)
  execute_process(COMMAND chmod -R u=rwX,go=rX ${CPACK_TEMPORARY_DIRECTORY}
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
if(shared_libraries)
  file(CHMOD ${shared_libraries} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endif()
set(ENV{TZ} UTC0)
