# Shared by the project's scripts: installing what is missing, and a private X display.
# Sourced, not run.

die() {
  echo "error: $*" >&2
  exit 1
}

# The Debian packages each part of the work needs.
declare -A PACKAGES=(
  [build]="cmake ninja-build g++ googletest libgtest-dev python3"
  [mingw]="g++-mingw-w64-i686-posix"
  [wine]="wine wine32:i386"
  [display]="xvfb xdotool imagemagick x11-utils"
  [e2e]="openbox fonts-dejavu-core"
  [x87]="g++-multilib clang"
  [llvm]="clang lld llvm"
  [bench]="libbenchmark-dev libfmt-dev"
  [bench-x87]="libbenchmark-dev:i386 libfmt-dev:i386"
)

# ensure_packages GROUP...: installs the packages of those groups that are not installed yet, and
# says which; does nothing when all are there.
ensure_packages() {
  local group missing=() pkg
  for group in "$@"; do
    for pkg in ${PACKAGES[$group]}; do
      dpkg-query -W -f='${db:Status-Abbrev}' "$pkg" 2>/dev/null | grep -q '^ii' || missing+=("$pkg")
    done
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  command -v apt-get >/dev/null || die "missing packages ${missing[*]}, and no apt-get to install them (this script expects Debian or Ubuntu)"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || die "missing packages ${missing[*]}: run as root, or install sudo"
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
    echo "Adding the i386 architecture (for 32-bit Wine)"
    "${sudo[@]}" dpkg --add-architecture i386 || die "could not add the i386 architecture"
  fi
  "${sudo[@]}" apt-get update -qq || die "apt-get update failed"
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    die "could not install ${missing[*]}"
}

# start_xvfb: starts a private X server on a free display and exports DISPLAY; stop_xvfb ends it.
XVFB_PID=
start_xvfb() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  XVFB_PID=$!
  local display
  read -r -t 20 display <"$fifo" || { rm -f "$fifo"; die "Xvfb did not start"; }
  rm -f "$fifo"
  export DISPLAY=":$display"
}
stop_xvfb() {
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# stop_wine PREFIX: ends the wineserver of that prefix and every program still running in it.
stop_wine() {
  [ -d "$1" ] && WINEPREFIX=$1 timeout 30 wineserver -k 2>/dev/null || true
}

# wait_for PID SECONDS: waits for a child process and returns its exit status; a child still
# running after SECONDS is killed, and the status is 124, as timeout(1) reports.
wait_for() {
  local pid=$1 seconds=$2
  if ! timeout "$seconds" tail --pid="$pid" -f /dev/null; then
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return 124
  fi
  wait "$pid"
}
