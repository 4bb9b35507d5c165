#!/usr/bin/env bash
# SPDX-License-Identifier: BSL-1.0
# End-to-end test of the program under Wine: run.sh EXE PREFIX OUTDIR SECONDS
# On a private Xvfb with openbox (a real close button), the program runs once per way a user
# closes the box, and once with arguments and odd environment variables. Each run must make one
# MessageBoxA call (owner 0, "3.69", "Test Float", style 0), then ExitProcess(1), as Wine's relay
# trace shows, and exit with 1. A screenshot goes to OUTDIR/testfloat.png; each test run has a
# prefix (PREFIX-PID) and traces (OUTDIR/run-PID, kept when it fails) of its own. All of it within
# SECONDS: then it fails, saying where it was, and cleans up (CTest's TIMEOUT leaves room for that).
set -uo pipefail
exe=$(realpath "$1")
prefix=$(realpath -m "$2")-$$
out=$(realpath -m "$3")
seconds=$4
here=$(cd "$(dirname "$0")" && pwd)
wine_run=$here/../../scripts/wine-run
# shellcheck source=../../scripts/lib.sh
source "$here/../../scripts/lib.sh"
timer= doing="starting"
cleanup() {
  trap '' USR1  # the deadline cannot cut the cleanup short
  [ -z "$timer" ] || kill "$timer" 2>/dev/null
  remove_prefix "$prefix"
  stop_desktop
}
stop_on_signals cleanup
# The deadline: SIGUSR1 from a subshell that waits in a read, with no process of its own that could
# outlive it, and sends nothing once this script is gone (its parent is another then).
trap 'echo "FAIL: not done within $seconds s ($doing)"; interrupted 1' USR1
(
  exec {never}<> <(:)
  read -r -t "$seconds" -u "$never" _
  read -r _ _ _ parent _ </proc/"$BASHPID"/stat
  [ "$parent" != $$ ] || kill -USR1 $$
) &
timer=$!
mkdir -p "$out"

traces=$out/run-$$
mkdir -p "$traces"

# The prefix, made by its first command: the relay trace's filter, the program's two calls alone.
doing="starting Wine"
wine_step "starting Wine in $prefix" - "$traces/wine-start.log" "$wine_run" "$prefix" reg add \
  'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d 'user32.MessageBoxA;kernel32.ExitProcess' /f
stop_wine "$prefix"  # its desktop process started without a display; the runs need a fresh one

doing="starting the desktop"
start_desktop "$traces"

# fail NAME WHY: reports one failed check of a scenario; failed holds the scenarios that failed.
declare -A failed=()
fail() {
  echo "FAIL $1: $2"
  failed[$1]=1
}

# close METHOD WINDOW: closes the box the way a user would.
close() {
  local x y w h
  read -r x y w h < <(window_geometry "$2")
  case $1 in
    ok-click)  # the OK button, centred near the bottom of the box
      xdotool mousemove $((x + w / 2)) $((y + h - 22)) click 1 ;;
    close-button)  # openbox's close button, at the right end of the title bar above the box
      local fx fy fw
      read -r fx fy fw _ < <(window_geometry "$(window_frame "$2")")
      xdotool mousemove $((fx + fw - 8)) $((fy + (y - fy) / 2)) click 1 ;;
    enter)  xdotool windowfocus --sync "$2" key Return ;;
    escape) xdotool windowfocus --sync "$2" key Escape ;;
    alt-f4) xdotool windowfocus --sync "$2" key alt+F4 ;;
  esac
}

# scenario NAME METHOD [ARGS...]: one run of the program, closed by METHOD, with the environment
# changes in run_env, and its checks, each failure through fail.
scenarios=0
scenario() {
  local name=$1 method=$2 log="$traces/$1.relay.log" rc=0
  shift 2
  scenarios=$((scenarios + 1)) doing="scenario $name"
  if ! start_box 30 "$log" "${run_env[@]}" WINEDEBUG=+relay "$wine_run" "$prefix" "$exe" "$@"; then
    fail "$name" "no box appeared"
    stop_wine "$prefix"
    return
  fi
  [ "$name" != ok-click ] || screenshot "$BOX_WINDOW" "$out/testfloat.png"
  close "$method" "$BOX_WINDOW"
  wait_for "$BOX_PID" 30 || rc=$?
  [ "$rc" -eq 124 ] && { fail "$name" "still running 30 s after the box was closed"; stop_wine "$prefix"; return; }
  [ "$rc" -eq 1 ] || fail "$name" "exit code $rc, not 1"
  check_trace "$name" "$log"
  [ -n "${failed[$name]+set}" ] || echo "ok   $name"
}

# check_trace NAME LOG: one MessageBoxA call with the expected arguments, and after its return
# ExitProcess(1), both on the same thread.
check_trace() {
  local calls thread
  calls=$(grep -c 'Call user32.MessageBoxA(' "$2")
  [ "$calls" -eq 1 ] || { fail "$1" "$calls MessageBoxA calls, not 1"; return; }
  grep -qE '^[0-9a-f]+:Call user32\.MessageBoxA\(00000000,[0-9a-f]{8} "3\.69",[0-9a-f]{8} "Test Float",00000000\)' "$2" ||
    { fail "$1" "MessageBoxA arguments: $(grep 'Call user32.MessageBoxA(' "$2")"; return; }
  thread=$(grep 'Call user32.MessageBoxA(' "$2" | cut -d: -f1)
  local after
  after=$(awk -v t="$thread" -F: '$1 == t' "$2" | sed -n '/Ret  user32.MessageBoxA()/,$p' | grep 'Call KERNEL32.ExitProcess(')
  [ "$after" = "$thread:Call KERNEL32.ExitProcess(00000001) ret=${after##*ret=}" ] ||
    fail "$1" "after the box: ${after:-no ExitProcess call}"
}

run_env=(env)
for method in ok-click enter escape alt-f4 close-button; do
  scenario "$method" "$method"
done
# Arguments and environment are not read: the same box and exit code. (The locale variables are
# the program's; Wine itself starts in a UTF-8 locale whatever they say.)
run_env=(env 'TESTFLOAT=3.70' 'ODD=a b;"c"|%PATH%' 'EMPTY=' LANG=C LC_NUMERIC=de_DE.UTF-8)
scenario arguments enter --help '/?' 'an argument with spaces'

[ -f "$out/testfloat.png" ] && echo "screenshot: $out/testfloat.png"
echo "$((scenarios - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "traces: $traces"; exit 1; }
rm -rf "$traces"
