#!/usr/bin/env bash
# The one command to see both libraries at work, on Debian 12: installs what
# it needs, cross-builds Planeplot.dll, Spaceplot.dll and the demo, saves
# screenshots of both panes (and of a replayed pan, zoom and rotation) from a
# private X display, prints where they are, and then opens the demo in a
# window on your display when there is one.
#   scripts/demo.sh [demo options for the window, e.g. --full]
# Environment: PLOT_ARCH (win32, the default, or win64: which DLLs to show),
# PLOT_BUILD_DIR (default build/<arch>), PLOT_SCREENSHOTS (default
# <build>/screenshots), PLOT_JOBS (parallel build jobs, default 6), and the
# Wine prefixes of wine-arch.sh.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
arch=${PLOT_ARCH:-win32}
build=${PLOT_BUILD_DIR:-$repo/build/$arch}
shots=${PLOT_SCREENSHOTS:-$build/screenshots}

"$here/install-deps.sh"
"$here/wine-prefix.sh" "$arch"

echo "==== building the DLLs and the demo in $build"
cmake --preset "$arch" -B "$build" >/dev/null
cmake --build "$build" -j "${PLOT_JOBS:-6}" --target demo

echo "==== screenshots"
rm -rf "$shots"
"$here/wine-run.sh" "$build/demo/demo.exe" --full --screenshots "$shots" --drag
echo "Screenshots saved in $shots:"
ls -1 "$shots"

# A display that answers: xdpyinfo when it is installed, else the X socket of
# a local display; a remote one is taken on trust.
display_works() {
  [ -n "${DISPLAY:-}" ] || return 1
  if command -v xdpyinfo >/dev/null 2>&1; then
    xdpyinfo >/dev/null 2>&1
    return
  fi
  case $DISPLAY in
    :*) local n=${DISPLAY#:}; n=${n%%.*}; [ -S "/tmp/.X11-unix/X$n" ] ;;
    *) return 0 ;;
  esac
}

if display_works; then
  echo "==== the demo, on $DISPLAY (Esc or closing the window quits; the keys are listed at its bottom)"
  PLOT_USE_DISPLAY=1 "$here/wine-run.sh" "$build/demo/demo.exe" "$@"
else
  echo "No display to open a window on (DISPLAY='${DISPLAY:-}'); the screenshots above show what it draws."
fi
