#!/usr/bin/env bash
# Builds the cross preset's 2D drag benchmark and runs it under Wine on a
# private display, with the DLL just built.
#   bench/wine2d/run.sh [runs [steps]]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$repo/build/win32
cmake --build "$build" --target planeplot_drag_bench -j 6 >/dev/null
# The DLL is copied when the benchmark links; a DLL rebuilt alone is copied here.
cp "$build/planeplot/platform/win32/Planeplot.dll" "$build/bench/wine2d/"
cd "$build/bench/wine2d"
exec "$repo/scripts/wine-run.sh" ./planeplot_drag_bench.exe "$@"
