#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix, with the
# loader its machine type needs: 32-bit programs under wine, 64-bit ones under
# wine64 (each architecture in a prefix of its own, see wine-arch.sh).
#   wine-run.sh program.exe [args...]
# Every run gets a private Xvfb server, started for it and stopped afterwards,
# so runs never share a screen. Also a run that draws nothing: the first run
# of a Wine session starts the session's desktop on its display, and a desktop
# started without one left the programs that came within the next seconds
# unable to create a window.
# Environment: PLOT_WINEPREFIX, PLOT_WINEPREFIX64 (see wine-arch.sh),
#              PLOT_USE_DISPLAY=1 to draw on the caller's $DISPLAY instead.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-arch.sh"
export WINEDEBUG=${WINEDEBUG:--all}
# No installer dialogs, and no debugger waiting for a person after a crash.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml=;winedbg.exe=d"}

program=${1:?program}

arch=$(plot_pe_arch "$program")
plot_wine_arch "$arch"
"$here/wine-prefix.sh" "$arch"

xvfb=""
fifo=""
out=$(mktemp)
cleanup() {
    if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; fi
    rm -f "$fifo" "$out"
}
trap cleanup EXIT

if [ "${PLOT_USE_DISPLAY:-0}" != 1 ]; then
    # Servers started side by side can race for a display number; one that
    # did not come up names none, and is started again.
    num=""
    for attempt in 1 2 3 4 5; do
        fifo=$(mktemp -u)
        mkfifo "$fifo"
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
        xvfb=$!
        read -r num <"$fifo" || num=""
        rm -f "$fifo"
        [ -n "$num" ] && break
        wait "$xvfb" 2>/dev/null || true
        xvfb=""
        sleep 0.$attempt
    done
    [ -n "$num" ] || { echo "FAILED: no Xvfb display could be started" >&2; exit 1; }
    export DISPLAY=":$num"
fi

# The first run of a Wine session starts the wineserver and the session's
# services, which inherit the program's output and outlive it. Were that
# output the caller's pipe, a caller such as ctest would count this run as
# going on until they end; so the program writes into a file that is followed
# here until the program itself ends. The wineserver is not waited for either:
# runs side by side share it.
set +e
"$PLOT_WINE" "$@" >"$out" 2>&1 &
pid=$!
tail -s 0.1 -n +1 -f --pid="$pid" "$out"
wait "$pid"
rc=$?
set -e
exit $rc
