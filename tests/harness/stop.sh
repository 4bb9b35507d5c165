#!/usr/bin/env bash
# SPDX-License-Identifier: BSL-1.0
# The harness's runs, stopped once the sweep's first result is in (docs/proof.md#the-harness):
#   stop.sh killed TREE PROGRAM          checked-run of PROGRAM under the tree's emulator, which is
#                                        ended (wineserver -k, or qemu SIGKILLed): it must fail
#   stop.sh server-killed TREE PROGRAM   the same, the wineserver SIGKILLed: it must fail in 20 s
#   stop.sh interrupted TREE             scripts/sweep --tree TREE in a process group of its own,
#                                        SIGINT to the group, as Ctrl-C: it must end with 130
#   stop.sh ctest TREE PROGRAM           ctest of a project whose test is that checked-run, defined
#                                        as the tree's are (cmake/guard.cmake), SIGTERM to ctest:
#                                        the run and its Wine must end, in 20 s
# Every way, no process that inherited the run's mark in its environment may remain.
set -uo pipefail
mode=$1
tree=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
# shellcheck source=../../scripts/lib.sh
source "$root/scripts/lib.sh"

mark=$$-$RANDOM-$RANDOM
work=$tree/harness
mkdir -p "$work"
log=$work/$mode.$$.log
# The run ends with this script: on a signal asked to (SIGTERM, so that its scripts clean up),
# then whatever is left killed; on SIGKILL by the parent-death signal that launch sets.
prefix= pid= group=
finish() {
  if [ -n "$pid" ]; then
    kill -TERM -- "${group:+-}$pid" 2>/dev/null
    wait_for "$pid" 30 >/dev/null
  fi
  # shellcheck disable=SC2046  # one word per process
  kill -KILL $(marked) 2>/dev/null
  remove_prefix "$prefix"
}
stop_on_signals finish

# launch [--group] COMMAND...: COMMAND in the background with SIGINT at its default (a background
# job ignores it) and SIGTERM when this script dies; --group: in a process group of its own.
launch() {
  local group=0
  [ "$1" = --group ] && { group=1; shift; }
  python3 -c '
import ctypes, os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
if sys.argv[1] == "1":
    os.setpgid(0, 0)
os.execvp(sys.argv[2], sys.argv[2:])' "$group" "$@" &
}

# marked: the processes of the run, by the mark in their environment.
marked() {
  processes_with "TESTFLOAT_HARNESS_MARK=$mark"
}

case $mode in
  killed | server-killed)
    program=$(realpath "$3")
    tree_sweep "$tree" "$mode"
    [ ${#emulator[@]} -gt 0 ] || die "the tree $tree has no emulator"
    [ "$mode" = killed ] || [ -n "$prefix" ] || die "$mode: the tree $tree does not run Wine"
    TESTFLOAT_HARNESS_MARK=$mark launch "$root/scripts/checked-run" --expect "$sweep_done" \
      --log "$work/sweep.$mode.$$.log" -- "${emulator[@]}" "$program" >"$log" 2>&1
    seconds=20
    ;;
  interrupted)
    TESTFLOAT_HARNESS_MARK=$mark launch --group "$root/scripts/sweep" --tree "$tree" >"$log" 2>&1
    group=1 seconds=60
    ;;
  ctest)
    program=$(realpath "$3")
    tree_sweep "$tree" "$mode"
    project=$work/ctest.$$
    mkdir -p "$project"
    cat >"$project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(stopped NONE)
include(${ROOT}/cmake/guard.cmake)
enable_testing()
testfloat_test(NAME run COMMAND ${ROOT}/scripts/checked-run --expect ${EXPECT} --log ${LOG}
                                -- ${RUN})
PROJECT
    run=$(IFS=';' && echo "${emulator[*]};$program")  # a CMake list
    cmake -S "$project" -B "$project/tree" -DROOT="$root" "-DEXPECT=$sweep_done" \
      "-DLOG=$project/run.log" "-DRUN=$run" >"$log" 2>&1 ||
      die "the project did not configure: $(cat "$log")"
    # -V: the test's output as it comes
    TESTFLOAT_HARNESS_MARK=$mark launch ctest --test-dir "$project/tree" -V >"$log" 2>&1
    seconds=20
    ;;
  *) die "usage: stop.sh killed|server-killed|ctest TREE PROGRAM | stop.sh interrupted TREE" ;;
esac
pid=$!
# The run under way: the log shows the first sweep's result line, within 120 s.
started=
for _ in $(seq 600); do
  tr -d '\r' 2>/dev/null <"$log" | grep -q '^\([0-9]*: \)\?pow .* calls, 0 mismatches' &&
    { started=1; break; }
  kill -0 "$pid" 2>/dev/null || { echo "FAIL: the run ended before its first result:"; cat "$log"; exit 1; }
  sleep 0.2
done
[ -n "$started" ] || { echo "FAIL: no first result within 120 s:"; cat "$log"; exit 1; }
[ -n "$(marked)" ] || { echo "FAIL: the run's processes do not have its mark"; exit 1; }
if [ "$mode" = interrupted ]; then
  echo "SIGINT to the process group $pid"
  kill -INT -- "-$pid"
elif [ "$mode" = ctest ]; then
  echo "SIGTERM to ctest ($pid)"
  kill -TERM "$pid"
elif [ "$mode" = server-killed ]; then
  for p in $(marked); do
    is_wineserver "$p" && { echo "killing the wineserver ($p)"; kill -KILL "$p"; }
  done
elif [ -n "$prefix" ]; then
  echo "ending the run's wineserver"
  stop_wine "$prefix"
else
  for p in $(marked); do
    [[ $(ps -o comm= -p "$p") == qemu-* ]] && { echo "killing ${emulator[0]##*/} ($p)"; kill -KILL "$p"; }
  done
fi
status=0
wait_for "$pid" "$seconds" || status=$?
pid= group=
tail -n 3 "$log"
[ "$status" -ne 124 ] || { echo "FAIL: the run did not end within $seconds s"; exit 1; }
if [ "$mode" = interrupted ]; then
  [ "$status" -eq 130 ] || { echo "FAIL: exit code $status, not 130"; exit 1; }
elif [ "$mode" = ctest ]; then
  [ "$status" -eq 143 ] || { echo "FAIL: ctest's exit code $status, not 143"; exit 1; }
else
  [ "$status" -ne 0 ] || { echo "FAIL: the run passed although its emulator was ended"; exit 1; }
  grep -q '^error: ' "$log" || { echo "FAIL: the runner did not say why it failed"; exit 1; }
  # Wine's services outlive a killed wineserver: ending the prefix, as its owner does, ends them.
  [ "$mode" = killed ] || { remove_prefix "$prefix"; prefix=; }
fi
# Nothing of it left, within 20 s.
for _ in $(seq 100); do
  pids=$(marked)
  [ -z "$pids" ] && break
  sleep 0.2
done
if [ -n "$pids" ]; then
  echo "FAIL: still running after the run ended:"
  for p in $pids; do ps -o pid=,args= -p "$p"; done
  # shellcheck disable=SC2086  # one word per process
  kill -KILL $pids 2>/dev/null
  exit 1
fi
echo "ok: the run ended with $status and nothing of it is left"
rm -rf "$log" "$work/sweep.$mode.$$.log".* "$work/ctest.$$"
