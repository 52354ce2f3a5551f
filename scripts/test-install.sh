#!/usr/bin/env bash
# Proves the installed tree works for a host developer: installs a MinGW build
# (win32 or win64) into a temporary prefix and, against it, with find_package
# and the build's own toolchain file, builds and runs under the Wine of that
# architecture the export checker of examples/ and the window host's
# self-test (the window host as installed, examples/window/ of the prefix);
# the quick start of README.md is compiled against the same headers.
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
cxx=$(sed -n 's/^set(CMAKE_CXX_COMPILER \([^ )]*\))$/\1/p' "$toolchain")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$repo/examples" -B "$work/build" --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build"
"$here/wine-run.sh" --display "$work/build/plot_host.exe"

cmake -S "$work/prefix/examples/window" -B "$work/window" --toolchain "$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/window"
"$here/wine-run.sh" "$work/window/window_host.exe" --self-test

# The first C++ block of README.md is the quick start: it must compile as it
# is printed, warning-free.
awk '/^```cpp$/ { on = 1; next } on && /^```$/ { exit } on' "$repo/README.md" >"$work/quick_start.cpp"
[ -s "$work/quick_start.cpp" ] || { echo "FAILED: README.md has no quick start" >&2; exit 1; }
"$cxx" -std=c++17 -fsyntax-only -Wall -Wextra -Werror -I"$work/prefix/include" "$work/quick_start.cpp"
echo "README.md quick start: compiles against the installed headers"
