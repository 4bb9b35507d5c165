#!/usr/bin/env bash
# SPDX-License-Identifier: BSL-1.0
# The harness's own faults, each provoked: faults.sh CASE DIR (a scratch directory of its own)
#   own-log        two checked-runs with one --log at once: the one cut short fails
#   second-signal  a signal to the process group during a script's cleanup does not cut it short
#   conflict       a package whose install would remove an installed one (apt-get stand-ins):
#                  the message names it and says what to do
#   no-wm          a window manager that cannot start: start_desktop fails, and says so
#   other-root     a process of another root directory (a chroot) with a run's variable:
#                  processes_with leaves it out, so that stop_wine and the watch of checked-run
#                  leave it alone; skipped (77) where chroot is not permitted
#   ctest-term, ctest-kill, ctest-hup, ctest-timeout
#                  CTest ended by that signal, or ending the test at its TIMEOUT, while a test
#                  defined as the tree's are (cmake/guard.cmake) runs: its cleanup runs, and nothing
#                  of it is left
#   signal-configure, signal-build, signal-ctest, signal-install
#                  SIGTERM to scripts/test while it configures, builds or runs ctest, and to
#                  scripts/run while it installs packages (stand-ins for the tools, in a copy of
#                  the scripts): the script ends within 5 s with 143, nothing of the phase is left
#                  and nothing was written outside its build/ (TMPDIR empty); dpkg finishes the
#                  package it is on and starts no other, unsignalled
#   e2e-deadline   (faults.sh e2e-deadline DIR EXE TREE) the end-to-end test with a box that never
#                  closes (xdotool neither clicks nor types) and a deadline of 10 s: it fails, saying
#                  so, and leaves nothing: no prefix, Wine server directory, X display file or process
#   stale          (faults.sh stale DIR EXE TREE) an end-to-end run killed outright (SIGKILL to its
#                  process group) once its box is up, then the start of another, whose display
#                  cannot start: that start removes what the first left, its prefix, Wine server
#                  directory and processes, and its display's socket in /tmp/.X11-unix
set -uo pipefail
case=$1
dir=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/lib.sh
source "$root/scripts/lib.sh"
rm -rf "$dir"
mkdir -p "$dir"
fail() {
  echo "FAIL $case: $*"
  exit 1
}
# marked: the processes that inherited the mark (mark=NAME=VALUE) in their environment.
mark=TESTFLOAT_HARNESS_MARK=$$-$RANDOM
marked() {
  processes_with "$mark"
}
# box_stays EXE TREE: for tests/e2e/run.sh of EXE in TREE (exe, tree, a prefix name), an xdotool
# on PATH that finds windows but neither clicks nor types: no box closes.
box_stays() {
  exe=$1 tree=$(realpath "$2") name=wineprefix-harness-$$  # run.sh adds its own process id
  local xdotool
  xdotool=$(command -v xdotool) || fail "no xdotool"
  mkdir -p "$dir/bin"
  printf '#!/bin/sh\n[ "$1" != search ] || exec %q "$@"\n' "$xdotool" >"$dir/bin/xdotool"
  chmod +x "$dir/bin/xdotool"
}
# wait_until SECONDS COMMAND...: true once COMMAND is, polled, within SECONDS.
wait_until() {
  local ticks=$(($1 * 10))
  shift
  until "$@"; do
    [ $((ticks -= 1)) -gt 0 ] || return 1
    sleep 0.1
  done
}

case $case in
  own-log)
    run() {  # run EXPECTED_STATUS COMMAND: one checked-run with the shared log name
      local status=0
      "$root/scripts/checked-run" --quiet --expect '^done$' --log "$dir/test.log" -- sh -c "$2" \
        >"$dir/$1.out" 2>&1 || status=$?
      [ "$status" -eq "$1" ] || fail "exit code $status, not $1: $(cat "$dir/$1.out")"
    }
    run 1 'echo started; sleep 2' &
    short=$!
    sleep 0.5
    run 0 'echo done' || exit 1
    wait "$short" || exit 1
    ;;
  second-signal)
    cat >"$dir/script" <<'SCRIPT'
source "$1/scripts/lib.sh"
stop_on_signals 'touch "$2/cleaning"; sleep 2; touch "$2/cleaned"'
exit 0
SCRIPT
    setsid bash "$dir/script" "$root" "$dir" &
    pid=$!
    for _ in $(seq 100); do [ -e "$dir/cleaning" ] && break; sleep 0.1; done
    [ -e "$dir/cleaning" ] || fail "the cleanup did not start"
    kill -TERM -- "-$pid"
    wait "$pid"
    [ -e "$dir/cleaned" ] || fail "SIGTERM to the process group cut the cleanup short"
    ;;
  conflict)
    mkdir "$dir/bin"
    printf '#!/bin/sh\nexit 1\n' >"$dir/bin/dpkg-query"  # nothing installed
    cat >"$dir/bin/apt-get" <<'STUB'
#!/bin/sh
case "$*" in
  update*) exit 0 ;;
  *" -s "*) echo "Remv gcc-multilib [12.2.0-14]"; echo "Inst g++-aarch64-linux-gnu" ;;
  *) echo "E: Unable to correct problems, you have held broken packages."; exit 100 ;;
esac
STUB
    printf '#!/bin/sh\nexec "$@"\n' >"$dir/bin/sudo"
    chmod +x "$dir/bin/"*
    status=0
    PATH=$dir/bin:$PATH bash -c 'source "$1/scripts/lib.sh"; ensure_packages cross' _ "$root" \
      >"$dir/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "ensure_packages passed"
    grep -q 'gcc-multilib' "$dir/out" && grep -qi 'remove' "$dir/out" ||
      fail "the message does not name gcc-multilib and what to do: $(cat "$dir/out")"
    ;;
  no-wm)
    mkdir "$dir/bin"
    printf '#!/bin/sh\necho "cannot start" >&2\nexit 1\n' >"$dir/bin/openbox"
    chmod +x "$dir/bin/openbox"
    status=0
    PATH=$dir/bin:$PATH bash -c 'source "$1/scripts/lib.sh"; stop_on_signals stop_desktop; start_desktop "$2"' _ "$root" "$dir" \
      >"$dir/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "start_desktop passed without a window manager"
    grep -q 'openbox did not start' "$dir/out" || fail "no reason given: $(cat "$dir/out")"
    ;;
  other-root)
    for file in /bin/sleep $(ldd /bin/sleep | grep -o '/[^ ]*'); do
      mkdir -p "$dir/root$(dirname "$file")"
      cp "$file" "$dir/root$file"
    done
    mark=TESTFLOAT_HARNESS_MARK=$$-$RANDOM
    env "$mark" chroot "$dir/root" /bin/sleep 30 2>"$dir/out" &
    other=$!
    env "$mark" sleep 30 &
    own=$!
    # Both started: the other in its root, this root's with the variable (after env's exec).
    ready=
    for _ in $(seq 100); do
      kill -0 "$other" 2>/dev/null || break
      [ "/proc/$other/root" -ef "$dir/root" ] &&
        grep -qsxzF -- "$mark" "/proc/$own/environ" && { ready=1; break; }
      sleep 0.1
    done
    if [ -z "$ready" ]; then
      kill "$own" "$other" 2>/dev/null
      wait "$other"
      grep -q 'Operation not permitted' "$dir/out" ||
        fail "no process under $dir/root within 10 s: $(cat "$dir/out")"
      echo "skipped: chroot is not permitted here: $(cat "$dir/out")"
      exit 77
    fi
    found=$(bash -c 'source "$1/scripts/lib.sh"; processes_with "$2"' _ "$root" "$mark")
    kill "$own" "$other"
    [ "$found" = "$own" ] || fail "processes_with listed \"${found//$'\n'/ }\", not $own alone"
    ;;
  ctest-term | ctest-kill | ctest-hup | ctest-timeout)
    # One test, as the tree's are defined, that has a child in its process group and one in a
    # session of its own that only its cleanup ends, as a Wine server; the cleanup takes a second.
    mkdir "$dir/project"
    cat >"$dir/project/test.sh" <<'SCRIPT'
setsid sleep 300 &
detached=$!
trap 'kill "$detached"; sleep 1; touch "$1/cleaned"; exit 143' TERM
sleep 300 &
touch "$1/started"
wait
SCRIPT
    cat >"$dir/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.25)
project(guarded NONE)
include(${ROOT}/cmake/guard.cmake)
enable_testing()
testfloat_test(NAME guarded COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/test.sh ${DIR})
set_tests_properties(guarded PROPERTIES TIMEOUT ${TIMEOUT})
PROJECT
    signal=${case#ctest-} timeout=120
    [ "$signal" != timeout ] || timeout=2
    cmake -S "$dir/project" -B "$dir/tree" -DROOT="$root" -DDIR="$dir" -DTIMEOUT=$timeout \
      >"$dir/out" 2>&1 || fail "the project does not configure: $(cat "$dir/out")"
    env "$mark" setsid ctest --test-dir "$dir/tree" >"$dir/out" 2>&1 &
    ctest=$!
    wait_until 10 test -e "$dir/started" || fail "the test did not start: $(cat "$dir/out")"
    [ "$signal" = timeout ] || kill -"${signal^^}" "$ctest"
    # The test's cleanup runs, and then nothing of it is left (ctest itself included).
    if ! wait_until 20 eval '[ -e "$dir/cleaned" ] && [ -z "$(marked)" ]'; then
      cleaned=no
      [ ! -e "$dir/cleaned" ] || cleaned=yes
      pids=$(marked)
      # shellcheck disable=SC2086  # one word per process
      [ -z "$pids" ] || ps -o pid=,args= -p ${pids//$'\n'/,}
      # shellcheck disable=SC2086
      kill -KILL $pids 2>/dev/null
      fail "after $signal, 20 s later: cleanup done: $cleaned; still running: ${pids//$'\n'/ }"
    fi
    status=0
    wait "$ctest" || status=$?
    [ "$status" -ne 0 ] || fail "ctest passed: $(cat "$dir/out")"
    ;;
  signal-configure | signal-build | signal-ctest | signal-install)
    phase=${case#signal-}
    mkdir -p "$dir/root" "$dir/bin" "$dir/tmp"
    cp -r "$root/scripts" "$dir/root/"
    # The tool of the phase starts a child (as ninja, or ctest's tests), ignores SIGTERM (as
    # cmake --build does) and ends when the child does.
    cat >"$dir/bin/block" <<'STUB'
#!/bin/bash
sleep 300 &
trap '' TERM
touch "$STANDIN_DIR/started-$PHASE"
wait $!
exit 1
STUB
    cat >"$dir/bin/cmake" <<'STUB'
#!/bin/bash
case " $* " in
  *" --build "*) [ "$PHASE" != build ] || exec block ;;
  *) [ "$PHASE" != configure ] || exec block ;;
esac
STUB
    cat >"$dir/bin/ctest" <<'STUB'
#!/bin/bash
case " $* " in
  *" -N "*) echo "Total Tests: 1" ;;
  *) [ "$PHASE" != ctest ] || exec block ;;
esac
STUB
    # apt-get unpacks four packages through its dpkg (-o Dir::Bin::dpkg), stopping when that fails;
    # dpkg takes a second over each, and says so if it is signalled.
    cat >"$dir/bin/apt-get" <<'STUB'
#!/bin/bash
case " $* " in
  *" update "* | *" --download-only "* | *" -s "*) exit 0 ;;
esac
for arg; do [[ $arg != Dir::Bin::dpkg=* ]] || dpkg=${arg#*=}; done
for package in one two three four; do
  "$dpkg" --status-fd 1 --unpack --auto-deconfigure "/var/cache/apt/archives/$package.deb" ||
    exit 100
done
STUB
    cat >"$dir/bin/dpkg" <<'STUB'
#!/bin/bash
case " $* " in
  *" --print-foreign-architectures "*) echo i386; exit 0 ;;
esac
trap 'echo "signalled in $archive" >>"$STANDIN_DIR/dpkg.log"' INT TERM HUP
archive=${*: -1}
echo "start $archive" >>"$STANDIN_DIR/dpkg.log"
touch "$STANDIN_DIR/started-install"
sleep 1
echo "done $archive" >>"$STANDIN_DIR/dpkg.log"
STUB
    if [ "$phase" = install ]; then  # nothing installed, or all
      printf '#!/bin/sh\nexit 1\n' >"$dir/bin/dpkg-query"
    else
      printf '#!/bin/sh\nprintf "ii "\n' >"$dir/bin/dpkg-query"
    fi
    printf '#!/bin/sh\nexit 0\n' >"$dir/bin/shellcheck"
    cp "$dir/bin/shellcheck" "$dir/bin/git"
    printf '#!/bin/sh\ncase $1 in -v) exit 0 ;; -n) shift ;; esac\nexec "$@"\n' >"$dir/bin/sudo"
    chmod +x "$dir/bin/"*
    script="test"
    [ "$phase" != install ] || script="run"
    env "$mark" PATH="$dir/bin:$PATH" TMPDIR="$dir/tmp" STANDIN_DIR="$dir" PHASE="$phase" \
      "$dir/root/scripts/$script" >"$dir/out" 2>&1 &
    pid=$!
    wait_until 20 test -e "$dir/started-$phase" ||
      { kill "$pid"; fail "the $phase did not start: $(cat "$dir/out")"; }
    kill -TERM "$pid"
    if ! wait_until 5 eval '! kill -0 "$pid" 2>/dev/null'; then
      # shellcheck disable=SC2046  # one word per process
      kill -KILL $(marked) 2>/dev/null
      fail "scripts/$script still ran 5 s after SIGTERM: $(cat "$dir/out")"
    fi
    status=0
    wait "$pid" || status=$?
    [ "$status" -eq 143 ] || fail "exit code $status, not 143: $(cat "$dir/out")"
    wait_until 5 eval '[ -z "$(marked)" ]' || fail "still running: $(marked | tr '\n' ' ')"
    [ -z "$(ls -A "$dir/tmp")" ] || fail "left in TMPDIR: $(ls -A "$dir/tmp")"
    left=$(find "$dir/root/build" -mindepth 1 -not -name '*.lock' 2>/dev/null)
    [ -z "$left" ] || fail "left in build/: $left"
    if [ "$phase" = install ]; then
      log=$(cat "$dir/dpkg.log")
      [ "$log" = "start /var/cache/apt/archives/one.deb"$'\n'"done /var/cache/apt/archives/one.deb" ] ||
        fail "dpkg did not finish the first package alone, unsignalled: $log"
      grep -q 'dpkg finishes the package it is on' "$dir/out" || fail "no word of it: $(cat "$dir/out")"
    fi
    ;;
  stale)
    box_stays "$3" "$4"
    # Interrupted itself, it removes what it made stale, as the next start would.
    stop_on_signals 'remove_stale_prefixes "$tree"; remove_stale_desktops'
    env "$mark" PATH="$dir/bin:$PATH" setsid \
      bash "$root/tests/e2e/run.sh" "$exe" "$tree/$name" "$dir/first" 60 >"$dir/first.out" 2>&1 &
    first=$!
    wait_until 40 eval 'grep -qs "Call user32.MessageBoxA(" "$dir/first/run-$first"/*.relay.log' ||
      { kill -KILL -- "-$first"; fail "no box within 40 s: $(cat "$dir/first.out")"; }
    prefix=$tree/$name-$first server=$(wineserver_dir "$prefix")
    desktop=$root/build/desktops/$first
    read -r display <"$desktop"
    kill -KILL -- "-$first"
    wait "$first" 2>/dev/null
    [ -d "$prefix" ] && [ -S "/tmp/.X11-unix/X$display" ] ||
      fail "the run killed outright left no prefix or no socket of its display :$display"
    # The next start: its Wine, then its display, which fails at once.
    printf '#!/bin/sh\nexit 1\n' >"$dir/bin/Xvfb"
    chmod +x "$dir/bin/Xvfb"
    status=0
    PATH="$dir/bin:$PATH" bash "$root/tests/e2e/run.sh" "$exe" "$tree/$name" "$dir/next" 60 \
      >"$dir/next.out" 2>&1 || status=$?
    [ "$status" -ne 0 ] && grep -q 'Xvfb did not start' "$dir/next.out" ||
      fail "the next run did not fail at its display: $(cat "$dir/next.out")"
    [ ! -e "$prefix" ] || fail "the prefix $prefix is left"
    for server_dir in /tmp/wine-*/"$server"; do
      [ ! -e "$server_dir" ] || fail "its Wine server's directory $server_dir is left"
    done
    [ ! -e "$desktop" ] || fail "its desktop's record $desktop is left"
    if [ -e "/tmp/.X11-unix/X$display" ] && ! grep -q " /tmp/.X11-unix/X$display\$" /proc/net/unix; then
      fail "the socket of its display :$display is left"
    fi
    wait_until 5 eval '[ -z "$(marked)" ]' || fail "still running: $(marked | tr '\n' ' ')"
    ;;
  e2e-deadline)
    box_stays "$3" "$4"
    env "$mark" PATH="$dir/bin:$PATH" \
      bash "$root/tests/e2e/run.sh" "$exe" "$tree/$name" "$dir/e2e" 10 >"$dir/out" 2>&1 &
    pid=$!
    # What the run makes outside build/, seen while it runs: its Wine server's directory, and the
    # display of its Xvfb (whose lock file holds its process id).
    declare -A prefixes=() displays=()
    for _ in $(seq 250); do
      kill -0 "$pid" 2>/dev/null || break
      for prefix in "$tree/$name"-*; do
        [ -d "$prefix" ] && [ -z "${prefixes[$prefix]+set}" ] && prefixes[$prefix]=$(wineserver_dir "$prefix")
      done
      for lock in /tmp/.X*-lock; do
        [ -e "$lock" ] && read -r xvfb <"$lock" && [ -n "$xvfb" ] && marked | grep -qx "$xvfb" &&
          displays[${lock//[^0-9]/}]=1
      done
      sleep 0.2
    done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "still running 50 s after its 10 s: $(cat "$dir/out")"; }
    status=0
    wait "$pid" || status=$?
    [ "$status" -ne 0 ] && grep -q 'not done within 10 s' "$dir/out" ||
      fail "exit code $status, without the deadline's failure: $(cat "$dir/out")"
    [ ${#prefixes[@]} -gt 0 ] || fail "no prefix seen: $(cat "$dir/out")"
    for prefix in "${!prefixes[@]}"; do
      [ ! -e "$prefix" ] || fail "the prefix $prefix is left"
      for server in /tmp/wine-*/"${prefixes[$prefix]}"; do
        [ ! -e "$server" ] || fail "its Wine server's directory $server is left"
      done
    done
    for display in "${!displays[@]}"; do  # unless another X server has the display now
      xvfb=
      read -r xvfb </tmp/.X"$display"-lock 2>/dev/null
      [ -n "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null && continue
      [ ! -e /tmp/.X"$display"-lock ] && [ ! -e /tmp/.X11-unix/X"$display" ] ||
        fail "the files of its display :$display are left"
    done
    wait_until 5 eval '[ -z "$(marked)" ]' || fail "still running: $(marked | tr '\n' ' ')"
    ;;
  *) echo "usage: faults.sh CASE DIR (the cases above)" >&2; exit 2 ;;
esac
echo "ok $case"
rm -rf "$dir"
