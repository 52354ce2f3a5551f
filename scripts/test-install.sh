#!/usr/bin/env bash
# Proves the installed tree works for a host developer: installs a MinGW build
# (win32 or win64) into a temporary prefix, builds the plain C host of
# examples/ against it with find_package and the build's own toolchain file,
# and runs it under the Wine of that architecture.
#   test-install.sh [build folder, default build/win32]
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
build=${1:-$repo/build/win32}
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "test-install.sh: no build in $build (run: cmake --preset win32 && cmake --build --preset win32)" >&2
  exit 1
fi
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -z "$toolchain" ]; then
  echo "test-install.sh: $build is not a cross-build with a toolchain file" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$repo/examples" -B "$work/build" --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build"
"$here/wine-run.sh" "$work/build/plot_host.exe"
