#!/usr/bin/env bash
# Creates the project's Wine prefix once (safe to call concurrently): a 32-bit
# prefix with no installer dialogs, and Calibri mapped to the metric-compatible
# Carlito so that DirectWrite measures label texts as on Windows.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
export WINEPREFIX=${PLOT_WINEPREFIX:-${WINEPREFIX:-$repo/build/wineprefix}}
export WINEARCH=win32
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree=;mshtml="

mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
if [ -f "$WINEPREFIX/.plot-ready" ]; then exit 0; fi

rm -rf "$WINEPREFIX"
wineboot -i >/dev/null 2>&1
reg=$(mktemp --suffix=.reg)
printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Calibri"="Carlito"\r\n' >"$reg"
wine regedit "$(winepath -w "$reg" 2>/dev/null || echo "$reg")" >/dev/null 2>&1
rm -f "$reg"
wineserver -w
touch "$WINEPREFIX/.plot-ready"
