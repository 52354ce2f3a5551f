#!/usr/bin/env bash
# Creates the project's Wine prefix for one architecture once (safe to call
# concurrently): no installer dialogs, and Calibri mapped to the
# metric-compatible Carlito so that DirectWrite measures label texts as on
# Windows.
#   wine-prefix.sh [win32|win64]     (default win32; see wine-arch.sh for the folders)
# Environment: PLOT_NO_FONT_REPLACEMENT=1 makes the prefix as a user's fresh
# one is, without the Calibri key (for checking that labels appear anyway).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/wine-arch.sh"
plot_wine_arch "${1:-win32}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ -f "$WINEPREFIX/.plot-ready" ]; then exit 0; fi

rm -rf "$WINEPREFIX"
"$PLOT_WINE" wineboot.exe -i >/dev/null 2>&1
if [ "${PLOT_NO_FONT_REPLACEMENT:-0}" != 1 ]; then
    reg=$(mktemp --suffix=.reg)
    printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Calibri"="Carlito"\r\n' >"$reg"
    "$PLOT_WINE" regedit.exe "$(winepath -w "$reg" 2>/dev/null || echo "$reg")" >/dev/null 2>&1
    rm -f "$reg"
fi
wineserver -w
touch "$WINEPREFIX/.plot-ready"
