#!/usr/bin/env bash
# Builds a cross preset's present benchmark and runs it under Wine on a
# private display, with the DLLs just built.
#   bench/present/run.sh [win32|win64] [frames] [2d|3d]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/../.." && pwd)
preset=${1:-win32}
shift || true
build=$repo/build/$preset
cmake --build "$build" --target present_bench -j 4 >/dev/null
cd "$build/bench/present"
exec "$repo/scripts/wine-run.sh" ./present_bench.exe "$@"
