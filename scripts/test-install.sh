#!/usr/bin/env bash
# Proves the installed tree works for a host developer: installs the win32
# build into a temporary prefix, builds the plain C host of examples/ against
# it with find_package and the MinGW toolchain, and runs it under Wine.
#   test-install.sh [win32 build folder, default build/win32]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${1:-$repo/build/win32}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "test-install.sh: no build in $build (run: cmake --preset win32 && cmake --build --preset win32)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$repo/examples" -B "$work/build" --toolchain "$repo/cmake/i686-w64-mingw32.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build"
"$here/wine-run.sh" --display "$work/build/plot_host.exe"
