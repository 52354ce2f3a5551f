#!/usr/bin/env bash
# Runs a Win32 program under 32-bit Wine in the project's own prefix.
#   wine-run.sh [--display] program.exe [args...]
# With --display (or when the program is a test host) a private Xvfb server is
# started for this one run and stopped afterwards, so runs never share a screen.
# Environment: PLOT_WINEPREFIX (default: <repo>/build/wineprefix),
#              PLOT_USE_DISPLAY=1 to draw on the caller's $DISPLAY instead.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
export WINEPREFIX=${PLOT_WINEPREFIX:-$repo/build/wineprefix}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
# No installer dialogs, and no debugger waiting for a person after a crash.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml=;winedbg.exe=d"}

need_display=0
if [ "${1:-}" = "--display" ]; then need_display=1; shift; fi
case "$(basename "${1:?program}")" in *test*|*host*) need_display=1 ;; esac

"$here/wine-prefix.sh"

if [ "$need_display" = 1 ] && [ "${PLOT_USE_DISPLAY:-0}" != 1 ]; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
    read -r num <"$fifo"
    export DISPLAY=":$num"
fi

# Each run gets its own wineserver session only through the prefix; wait for it
# to finish so that the next run starts clean.
set +e
wine "$@"
rc=$?
set -e
exit $rc
