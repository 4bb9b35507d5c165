# SPDX-License-Identifier: BSL-1.0
# The library's archive from an MSVC-style build (clang-cl) links into a program with no C
# run-time, with no /NODEFAULTLIB to hide what its objects ask for: by lld-link, which fails on a
# default library it cannot open (msvcrt.lib) or a run-time symbol (__CxxFrameHandler3), and by
# GNU ld with --fatal-warnings, which warns on a .drectve it does not understand.
#   cmake -DCC=clang-cl -DTARGET=TRIPLE -DLINKER=lld-link -DGNU_LD=ld -DENTRY=SYMBOL
#         -DARCHIVE=decimal_text.lib -DINCLUDE_DIR=DIR -DWORK_DIR=DIR -P run.cmake
# ENTRY is the entry's symbol as GNU ld names it (_ProbeEntry on 32-bit x86, ProbeEntry else).
include(${CMAKE_CURRENT_LIST_DIR}/../steps.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(object ${WORK_DIR}/probe.obj)
# The probe names no default library either (/Zl), and needs no security cookie (/GS-).
run("compiling the probe" ${CC} --target=${TARGET} /nologo /Zl /GS- /O1 /W4 /WX
    -I${INCLUDE_DIR} /Fo${object} -c -- ${CMAKE_CURRENT_LIST_DIR}/probe.c)
run("linking with lld-link" ${LINKER} /NOLOGO /ENTRY:ProbeEntry /SUBSYSTEM:CONSOLE
    /OUT:${WORK_DIR}/probe-lld.exe ${object} ${ARCHIVE})
run("linking with GNU ld" ${GNU_LD} --fatal-warnings --entry=${ENTRY} --subsystem=console
    -o ${WORK_DIR}/probe-gnu.exe ${object} ${ARCHIVE})
message(STATUS "${ARCHIVE}: linked with no C run-time by lld-link and by GNU ld")
