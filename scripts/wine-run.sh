#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own prefix, with the
# loader its machine type needs: 32-bit programs under wine, 64-bit ones under
# wine64 (each architecture in a prefix of its own, see wine-arch.sh).
#   wine-run.sh [--display] program.exe [args...]
# With --display (or when the program is a test host) a private Xvfb server is
# started for this one run and stopped afterwards, so runs never share a screen.
# Environment: PLOT_WINEPREFIX, PLOT_WINEPREFIX64 (see wine-arch.sh),
#              PLOT_USE_DISPLAY=1 to draw on the caller's $DISPLAY instead.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-arch.sh"
export WINEDEBUG=${WINEDEBUG:--all}
# No installer dialogs, and no debugger waiting for a person after a crash.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree=;mshtml=;winedbg.exe=d"}

need_display=0
if [ "${1:-}" = "--display" ]; then need_display=1; shift; fi
program=${1:?program}
case "$(basename "$program")" in *test*|*host*) need_display=1 ;; esac

arch=$(plot_pe_arch "$program")
plot_wine_arch "$arch"
"$here/wine-prefix.sh" "$arch"

if [ "$need_display" = 1 ] && [ "${PLOT_USE_DISPLAY:-0}" != 1 ]; then
    fifo=$(mktemp -u)
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
    read -r num <"$fifo"
    export DISPLAY=":$num"
fi

set +e
"$PLOT_WINE" "$@"
rc=$?
set -e
exit $rc
