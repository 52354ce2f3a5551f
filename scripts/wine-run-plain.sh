#!/usr/bin/env bash
# Runs a Win32 program like wine-run.sh, but in a prefix of its own made
# without the Calibri replacement key: as a fresh prefix is for a user, with
# no font named Calibri. For checking that the labels are drawn all the same.
#   wine-run-plain.sh program.exe [args...]
# Environment: PLOT_PLAIN_WINEPREFIX (default: <repo>/build/wineprefix-plain).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
export PLOT_WINEPREFIX=${PLOT_PLAIN_WINEPREFIX:-$repo/build/wineprefix-plain}
export WINEPREFIX=$PLOT_WINEPREFIX
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    if [ ! -f "$WINEPREFIX/.plot-ready" ]; then
        rm -rf "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1
        wineserver -w
        # The mark wine-prefix.sh looks for: it then leaves this prefix as it is.
        touch "$WINEPREFIX/.plot-ready"
    fi
) 9>"$WINEPREFIX.lock"
unset WINEDLLOVERRIDES
exec "$here/wine-run.sh" "$@"
