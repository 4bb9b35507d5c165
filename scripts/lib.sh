# SPDX-License-Identifier: BSL-1.0
# shellcheck shell=bash
# Shared by the project's scripts (sourced): packages, the display, Wine, steps and signals.
# How they work together: docs/proof.md#the-harness.

SCRIPTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

die() {
  echo "error: $*" >&2
  exit 1
}

# The Debian packages of each part of the work. None may need a package removed (apt-get is told
# never to): so no g++-multilib, which Debian 12 cannot install beside a cross g++; i386 code
# comes from the i686 cross compiler and runs on the i386 multiarch run-time.
declare -A PACKAGES=(
  [build]="cmake ninja-build gcc g++ googletest libgtest-dev python3 git make pkgconf"
  [clang]="clang"
  [x87]="g++-i686-linux-gnu libc6:i386 libstdc++6:i386 libgcc-s1:i386"
  [cross]="g++-aarch64-linux-gnu g++-arm-linux-gnueabihf g++-riscv64-linux-gnu g++-s390x-linux-gnu g++-powerpc64le-linux-gnu qemu-user"
  [mingw]="gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686"
  [mingw64]="gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64"
  [llvm]="clang clang-tools lld llvm binutils binutils-mingw-w64-i686 binutils-mingw-w64-x86-64"
  [wine]="wine wine32:i386"
  [wine64]="wine wine64"
  [display]="xvfb xdotool imagemagick x11-utils openbox fonts-dejavu-core"
  [bench]="libbenchmark-dev libfmt-dev"
  [bench-x87]="libbenchmark-dev:i386 libfmt-dev:i386"
  [lint]="shellcheck"
  [cortex-m0]="gcc-arm-none-eabi"  # FloatToFixed's size on a Cortex-M0, linked with its libgcc
  [deb]="dpkg-dev lintian"  # the Debian packages: flags, architectures, and lintian's checks
)

# ensure_preset_packages PRESET...: ensure_packages for the groups that building and testing
# those presets needs.
ensure_preset_packages() {
  local preset groups=()
  for preset; do
    case $preset in
      host | host-sanitize) groups+=(build bench cortex-m0) ;;
      host-package) groups+=(build deb x87) ;;  # x87: its Debian test packs an i386 build too
      host-clang) groups+=(build clang bench cortex-m0) ;;
      host-x87 | host-x87-sanitize | host-x87-method) groups+=(build x87) ;;
      host-x87-clang) groups+=(build x87 clang) ;;
      linux-*-clang) groups+=(build cross clang) ;;
      linux-*) groups+=(build cross) ;;
      mingw-x86) groups+=(build mingw llvm wine display) ;;  # llvm: it sweeps clang-cl's archive too
      clang-cl-x86) groups+=(build llvm wine display) ;;
      mingw-x64) groups+=(build mingw64 llvm wine64) ;;  # llvm: it sweeps clang-cl-x64's archive too
      clang-cl-x64) groups+=(build llvm) ;;
      *) die "no packages known for preset $preset" ;;
    esac
  done
  ensure_packages "${groups[@]}"
}

# ensure_packages GROUP...: installs those groups' missing packages, saying which; never removes
# one: when apt-get would have to, it stops and names the packages that conflict. Everything is
# downloaded first, a step that a signal ends at once; then apt-get installs, through
# scripts/apt-dpkg: a signal lets dpkg finish the package it is on, and no other is started.
# apt-get's output goes to build/packages.PID.log, shown when it fails.
ensure_packages() {
  local group missing=() pkg
  local -A asked=()  # each package once, whatever groups name it
  for group in "$@"; do
    [ -n "${PACKAGES[$group]+set}" ] || die "no package group $group"
    for pkg in ${PACKAGES[$group]}; do
      [ -z "${asked[$pkg]+set}" ] || continue
      asked[$pkg]=1
      dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null | grep -q '^ii' || missing+=("$pkg")
    done
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)

  command -v apt-get >/dev/null || die "missing packages ${missing[*]}, and no apt-get to install them (this script expects Debian or Ubuntu)"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "missing packages ${missing[*]}: run as root, or install sudo"
    # Asked here, on the terminal: the steps have none.
    sudo -v || die "sudo refused: the packages ${missing[*]} need root to be installed"
    sudo=(sudo -n)
  fi
  echo "Installing: ${missing[*]}"
  local build log go apt_env=(env LC_ALL=C DEBIAN_FRONTEND=noninteractive)
  build=$(realpath -m "$SCRIPTS_DIR/../build")
  mkdir -p "$build"
  log=$build/packages.$$.log go=$build/packages.$$.go
  RUN_FILES+=("$log" "$go")
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture (for the i386 run-time and 32-bit Wine)"
    step "adding the i386 architecture" - "${sudo[@]}" dpkg --add-architecture i386 ||
      die "could not add the i386 architecture"
  fi
  step --log "$log" "apt-get update" - "${sudo[@]}" "${apt_env[@]}" apt-get update -qq ||
    packages_failed "$log" "$go" "apt-get update failed"
  if ! step --log "$log" "downloading ${missing[*]}" - "${sudo[@]}" "${apt_env[@]}" \
    apt-get install -y -qq --download-only --no-install-recommends --no-remove "${missing[@]}"; then
    # apt-get says only "held broken packages" when an installed package conflicts: its
    # simulation names what it would remove.
    local conflicts
    conflicts=$(LC_ALL=C apt-get install -s --no-install-recommends "${missing[@]}" 2>/dev/null |
      awk '/^Remv /{printf "%s ", $2}')
    if [ -n "$conflicts" ]; then
      rm -f "$log" "$go"
      die "installing ${missing[*]} would remove the installed packages $conflicts(nothing was installed or removed): remove them yourself (sudo apt-get remove PACKAGE) and run this again, or run it on a machine without them"
    fi
    packages_failed "$log" "$go" "could not download ${missing[*]}"
  fi
  : >"$go"
  STEP_STOP="echo 'interrupted: dpkg finishes the package it is on, and starts no other' >&2
             rm -f $(printf %q "$go")"
  step --log "$log" "installing ${missing[*]}" - "${sudo[@]}" "${apt_env[@]}" \
    TESTFLOAT_APT_GO="$go" apt-get -o Dir::Bin::dpkg="$SCRIPTS_DIR/apt-dpkg" install -y -qq \
    --no-install-recommends --no-remove "${missing[@]}" ||
    packages_failed "$log" "$go" "could not install ${missing[*]}"
  STEP_STOP=
  rm -f "$log" "$go"
}

# packages_failed LOG GO WHY: ends the script, with apt-get's output (LOG), removing LOG and GO.
packages_failed() {
  cat "$1" >&2
  rm -f "$1" "$2"
  die "$3"
}

# start_desktop DIR: a private Xvfb on a free display (DISPLAY exported) with openbox, for a title
# bar and close button, its files under DIR; stop_desktop ends both. -noreset: a reset, after a
# probe's disconnect, would refuse openbox. While it runs, build/desktops/PID (this script's id)
# holds its display, and both programs have it in their environment, TESTFLOAT_DESKTOP: a run
# killed outright leaves that, and the next start_desktop ends what is left of it.
XVFB_PID= WM_PID= DESKTOP=
start_desktop() {
  local fifo=$1/xvfb-display.$$ display
  remove_stale_desktops
  DESKTOP=$(realpath -m "$SCRIPTS_DIR/../build/desktops")/$$
  mkdir -p "$1/xdg" "${DESKTOP%/*}"
  : >"$DESKTOP"
  rm -f "$fifo"
  mkfifo "$fifo"
  TESTFLOAT_DESKTOP=$DESKTOP Xvfb -displayfd 3 -noreset -screen 0 800x600x24 -nolisten tcp \
    3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  read -r -t 20 display <"$fifo" || { rm -f "$fifo"; die "Xvfb did not start"; }
  rm -f "$fifo"
  echo "$display" >"$DESKTOP"
  export DISPLAY=":$display"
  TESTFLOAT_DESKTOP=$DESKTOP XDG_CACHE_HOME=$1/xdg/cache XDG_CONFIG_HOME=$1/xdg/config \
    XDG_DATA_HOME=$1/xdg/data \
    openbox --sm-disable --config-file "$SCRIPTS_DIR/openbox-rc.xml" >/dev/null 2>&1 &
  WM_PID=$!
  local deadline=$((SECONDS + 20))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id # 0x'; do
    if ! kill -0 "$WM_PID" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
      die "openbox did not start on $DISPLAY: $(cat "$1/xdg/cache/openbox/openbox.log" 2>/dev/null)"
    fi
    sleep 0.1
  done
}
stop_desktop() {
  local pid
  for pid in $WM_PID $XVFB_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  [ -z "$DESKTOP" ] || rm -f "$DESKTOP"
  WM_PID= XVFB_PID= DESKTOP=
}
# remove_stale_desktops: what the desktops of runs that are gone left (build/desktops/PID, whose
# process PID is gone): their Xvfb and openbox, if they still run, and the socket of their
# display in /tmp/.X11-unix, if it is this user's and no server listens on it now (an Xvfb killed
# outright leaves it behind).
remove_stale_desktops() {
  local record display socket
  for record in "$SCRIPTS_DIR/../build/desktops"/[0-9]*; do
    [ -f "$record" ] && [ ! -e "/proc/${record##*/}" ] || continue
    record=$(realpath "$record")
    end_processes "TESTFLOAT_DESKTOP=$record"
    display=
    read -r display <"$record" || true
    socket=/tmp/.X11-unix/X$display
    if [[ $display =~ ^[0-9]+$ ]] && [ -S "$socket" ] && [ -O "$socket" ] &&
      ! grep -q " $socket\$" /proc/net/unix; then
      rm -f "$socket"
    fi
    rm -f "$record"
  done
}
# end_processes NAME=VALUE: ends the processes whose environment holds that variable (under this
# root directory): SIGTERM, and SIGKILL to those left 2 s later.
end_processes() {
  local pids ticks=20
  pids=$(processes_with "$1")
  [ -n "$pids" ] || return 0
  # shellcheck disable=SC2086  # one word per process
  kill -TERM $pids 2>/dev/null
  while [ -n "$(processes_with "$1")" ] && [ $((ticks -= 1)) -gt 0 ]; do sleep 0.1; done
  # shellcheck disable=SC2046
  kill -KILL $(processes_with "$1") 2>/dev/null || true
}

# start_box SECONDS LOG COMMAND...: starts COMMAND, the program, its output in LOG; sets BOX_PID
# to it and BOX_WINDOW to the box's window ("Test Float") once that is on the screen, and framed
# too when start_desktop's openbox runs (_NET_FRAME_EXTENTS), so that the close button is where
# the frame's geometry says. With no box within SECONDS it says why, with Wine's errors, ends the
# program and fails.
BOX_PID= BOX_WINDOW=
start_box() {
  local seconds=$1 log=$2 deadline=$((SECONDS + $1)) status=0
  shift 2
  "$@" >"$log" 2>&1 &
  BOX_PID=$!
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$BOX_PID" 2>/dev/null; do
    BOX_WINDOW=$(xdotool search --onlyvisible --name '^Test Float$' 2>/dev/null | head -n 1)
    if [ -n "$BOX_WINDOW" ] && { [ -z "$WM_PID" ] ||
      xprop -id "$BOX_WINDOW" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }; then
      sleep 0.5  # painted, before it is photographed or clicked
      return 0
    fi
    sleep 0.1
  done
  if kill -0 "$BOX_PID" 2>/dev/null; then
    echo "error: no box on $DISPLAY within $seconds s" >&2
    kill "$BOX_PID" 2>/dev/null
    wait "$BOX_PID" 2>/dev/null
  else
    wait "$BOX_PID" || status=$?
    echo "error: the program ended (exit code $status) without a box on $DISPLAY" >&2
  fi
  show_wine_log "$log"
  return 1
}

# window_geometry WINDOW: prints "X Y WIDTH HEIGHT" of a window, in root coordinates.
window_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4}
                           /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'
}

# window_frame WINDOW: the window manager's frame around a window (its parent).
window_frame() {
  xwininfo -tree -id "$1" | awk '/Parent window id:/{print $4}'
}

# screenshot WINDOW FILE: a PNG of the window with its frame, title bar included; moved into
# place once whole, also with two runs at once.
screenshot() {
  local x y w h
  read -r x y w h < <(window_geometry "$(window_frame "$1")")
  import -window root -crop "${w}x${h}+${x}+${y}" "$2.$$.png" && mv "$2.$$.png" "$2"
}

# stop_wine PREFIX: ends that prefix's wineserver and every process in it (services.exe and the
# like outlive a killed server), and removes the server's socket directory. Only for a prefix of
# this run's own: the tree's shared one ends with its last program. (wineserver -k needs an
# absolute WINEPREFIX.)
stop_wine() {
  [ -d "$1" ] || return 0
  local status=0 prefix server dir
  prefix=$(realpath "$1")
  env -u TMPDIR WINEPREFIX="$prefix" timeout 30 wineserver -k 2>/dev/null || status=$?
  [ "$status" -ne 124 ] || echo "warning: ending the wineserver of $1: timed out after 30 s" >&2
  # shellcheck disable=SC2046  # one word per process
  kill -KILL $(processes_with "WINEPREFIX=$prefix") 2>/dev/null || true
  server=$(wineserver_dir "$prefix")
  for dir in /tmp/wine-*/"$server"; do
    [ -d "$dir" ] || continue
    rm -rf "$dir"
    rmdir "$(dirname "$dir")" 2>/dev/null || true  # the parent, once no other server uses it
  done
  return 0
}

# processes_with NAME=VALUE: the processes whose environment holds exactly that variable, under
# this root directory only: another chroot on the machine (two fresh-machine runs at once) may run
# a prefix of the same path, whose processes are not ours to watch or end.
processes_with() {
  local file pid
  grep -lsxzF -- "$1" /proc/[0-9]*/environ | while read -r file; do
    pid=${file#/proc/}
    pid=${pid%/environ}
    if [ "$pid" != "$$" ] && [ "/proc/$pid/root" -ef / ]; then echo "$pid"; fi
  done
}

# wineserver_pid PREFIX: prints the id of a wineserver of that (absolute) prefix; fails if none.
wineserver_pid() {
  local pid
  for pid in $(processes_with "WINEPREFIX=$1"); do
    is_wineserver "$pid" && { echo "$pid"; return 0; }
  done
  return 1
}
# is_wineserver PID: true while PID is a running wineserver.
is_wineserver() {
  [[ $(cat "/proc/$1/comm" 2>/dev/null) == wineserver* ]]
}

# wineserver_dir PREFIX: the directory, under /tmp/wine-XXXXXX, of that prefix's socket and lock:
# server-DEVICE-INODE of the prefix, in hexadecimal.
wineserver_dir() {
  local dev ino
  read -r dev ino < <(stat -c '%d %i' "$1")
  printf 'server-%x-%x\n' "$dev" "$ino"
}

# private_prefix TREE NAME: a Wine prefix for this run alone (scripts/wine-run makes it on first
# use); remove_prefix ends its Wine and deletes it, with its lock, log and partial copy.
private_prefix() {
  echo "$(realpath -m "$1")/wineprefix-$2-$$"
}
remove_prefix() {
  [ -n "$1" ] || return 0
  stop_wine "$1"
  rm -rf "$1" "$1.lock" "$1.log" "$1.new"
}
# remove_stale_prefixes DIR: the private prefixes in DIR (wineprefix-NAME-PID) of runs that are
# gone (no process PID): a run killed outright leaves them, with their Wine, its server's
# directory in /tmp among it.
remove_stale_prefixes() {
  local file prefix
  for file in "$1"/wineprefix-*; do
    prefix=${file%.lock}
    prefix=${prefix%.log}
    prefix=${prefix%.new}
    [[ $prefix =~ /wineprefix-.+-([0-9]+)$ ]] && [ ! -e "/proc/${BASH_REMATCH[1]}" ] || continue
    remove_prefix "$prefix"
  done
}

# wait_for PID SECONDS: a child's exit status, or 124 (as timeout(1)) when it still ran after
# SECONDS and was killed. It polls, so that a signal's trap runs at once.
wait_for() {
  local pid=$1 ticks=$(($2 * 10))
  while kill -0 "$pid" 2>/dev/null; do
    if [ "$ticks" -le 0 ]; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
      return 124
    fi
    ticks=$((ticks - 1))
    sleep 0.1
  done
  wait "$pid"
}

# stop_on_signals [CLEANUP]: INT, TERM and HUP end the current step (STEP_PID), then the script,
# with 130, 143 or 129; CLEANUP runs at exit with them ignored, so that a second signal cannot cut
# it short. PIPE too: a signal may have ended the script's reader (CTest, on HUP) first. At exit,
# however it comes, the files of RUN_FILES (this run's own, in build/) are removed.
STEP_PID= STEP_STOP= RUN_FILES=()
stop_on_signals() {
  trap 'interrupted 130' INT
  trap 'interrupted 143' TERM
  trap 'interrupted 129' HUP
  trap 'interrupted 141' PIPE  # the reader of its output ended (by the same signal, often)
  # shellcheck disable=SC2064  # CLEANUP is the caller's code, run as it is at exit
  trap "trap '' INT TERM HUP PIPE; rm -f \"\${RUN_FILES[@]}\"; ${1:-}" EXIT
}
# The step is asked to end: STEP_STOP, when the step has set it, or else SIGTERM to its process
# group (to the process alone when it has none: checked-run's program); then waited for.
interrupted() {
  trap '' INT TERM HUP PIPE
  if [ -n "$STEP_PID" ]; then
    if [ -n "$STEP_STOP" ]; then
      eval "$STEP_STOP"
    else
      kill -TERM -- "-$STEP_PID" 2>/dev/null || kill -TERM "$STEP_PID" 2>/dev/null || true
    fi
    wait "$STEP_PID" 2>/dev/null || true
  fi
  echo "interrupted" >&2 || true
  exit "$1"
}

# step [--log LOG | --quiet] NAME SECONDS COMMAND...: COMMAND's exit status; run in the
# background, in a process group of its own, and waited for, so that a signal's trap runs at once
# (bash runs it only after a foreground command) and ends all of it (cmake --build, for one,
# ignores SIGTERM; its ninja ends its compilers). A terminal's Ctrl-C reaches the script alone.
# After SECONDS ("-": none, CTest's TIMEOUT is the limit) it is ended, said, and 124 returned.
# --log: COMMAND's output into LOG; --quiet: its standard output to /dev/null. (What the script
# itself says, on a signal too, stays on its own output.)
step() {
  local out= err=
  case $1 in
    --log) out=$2 err=$2; shift 2 ;;
    --quiet) out=/dev/null; shift ;;
  esac
  local name=$1 seconds=$2 status=0 limit=()
  shift 2
  [ "$seconds" = - ] || limit=(timeout -k 10 "$seconds")
  set -m
  if [ -n "$err" ]; then
    "${limit[@]}" "$@" </dev/null >"$out" 2>&1 &
  elif [ -n "$out" ]; then
    "${limit[@]}" "$@" </dev/null >"$out" &
  else
    "${limit[@]}" "$@" </dev/null &
  fi
  STEP_PID=$!
  set +m
  wait "$STEP_PID" || status=$?
  STEP_PID=
  if [ ${#limit[@]} -gt 0 ] && { [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; }; then
    echo "error: $name: timed out after $seconds s" >&2
    return 124
  fi
  return "$status"
}

# wine_step NAME SECONDS LOG COMMAND...: step, output in LOG; a failure ends the script, with why.
wine_step() {
  local name=$1 seconds=$2 log=$3 status=0
  shift 3
  step --log "$log" "$name" "$seconds" "$@" || status=$?
  [ "$status" -eq 0 ] && return
  echo "error: $name failed (exit code $status)" >&2
  show_wine_log "$log"
  exit 1
}

# tree_sweep TREE NAME: from the tree's CMake cache, emulator (an array): its
# CMAKE_CROSSCOMPILING_EMULATOR, under Wine with a prefix of this run's own, prefix
# (private_prefix TREE NAME), for the caller to remove; and sweep_done, the sweep's last line when
# it passes, as tools/sweep/CMakeLists.txt defines it.
tree_sweep() {
  IFS=';' read -r -a emulator <<<"$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' "$1/CMakeCache.txt")"
  if [ ${#emulator[@]} -gt 0 ] && [[ ${emulator[0]} == */wine-run ]]; then
    prefix=$(private_prefix "$1" "$2")
    emulator[1]=$prefix
  fi
  sweep_done=$(sed -n 's/^TESTFLOAT_SWEEP_DONE:INTERNAL=//p' "$1/CMakeCache.txt")
  [ -n "$sweep_done" ] || die "$1 has no TESTFLOAT_SWEEP_DONE in its cache: configure it again"
}

# check_tmpdir: a TMPDIR that is set must be a writable directory, said plainly before a tool fails.
check_tmpdir() {
  if [ -n "${TMPDIR:-}" ] && ! { [ -d "$TMPDIR" ] && [ -w "$TMPDIR" ]; }; then
    die "TMPDIR=$TMPDIR is not a writable directory: create it, or unset TMPDIR"
  fi
}

# build_tree PRESET [BUILD_OPTION...]: configures and builds PRESET's tree, build/PRESET, holding
# its lock (build/PRESET.lock), and saying so while another run holds it. The wait, the configure
# and the build are steps: a signal ends each at once.
# BUILD_TREE_BUILDING, when set, is a command run with PRESET between the configure and the build
# (scripts/test's stages).
build_tree() {
  local status=0 lock_fd
  mkdir -p build
  exec {lock_fd}>"build/$1.lock"
  if ! flock -n "$lock_fd"; then
    echo "waiting: another run is configuring or building build/$1" >&2
    # flock locks the descriptor it shares with this shell: the lock stays when it ends.
    step "waiting for build/$1.lock" - flock "$lock_fd" || status=$?
  fi
  [ "$status" -ne 0 ] ||
    { step --quiet "configuring build/$1" - cmake --preset "$1" &&
      { [ -z "${BUILD_TREE_BUILDING:-}" ] || "$BUILD_TREE_BUILDING" "$1"; } &&
      step "building build/$1" - cmake --build --preset "$1" "${@:2}"; } || status=$?
  exec {lock_fd}>&-
  return "$status"
}

# show_wine_log LOG: the lines of a Wine log that say why: Wine's errors, or else its last lines.
show_wine_log() {
  local lines
  lines=$(tr -d '\r' <"$1" | grep -m 8 -E '^wine:|err:|nodrv') ||
    lines=$(tr -d '\r' <"$1" | tail -n 5)
  [ -n "$lines" ] && printf '%s\n' "$lines" | sed 's/^/  wine: /' >&2
  return 0
}
