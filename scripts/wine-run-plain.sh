#!/usr/bin/env bash
# Runs a Windows program like wine-run.sh, but in a prefix of its own per
# architecture made without the Calibri replacement key: as a fresh prefix is
# for a user, with no font named Calibri. For checking that the labels are
# drawn all the same.
#   wine-run-plain.sh program.exe [args...]
# Environment: PLOT_PLAIN_WINEPREFIX, PLOT_PLAIN_WINEPREFIX64 (defaults:
#              <repo>/build/wineprefix-plain, <repo>/build/wineprefix64-plain).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
export PLOT_WINEPREFIX=${PLOT_PLAIN_WINEPREFIX:-$repo/build/wineprefix-plain}
export PLOT_WINEPREFIX64=${PLOT_PLAIN_WINEPREFIX64:-$repo/build/wineprefix64-plain}
export PLOT_NO_FONT_REPLACEMENT=1
exec "$here/wine-run.sh" "$@"
