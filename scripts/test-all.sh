#!/usr/bin/env bash
# The one command that runs every test: installs what it needs on Debian 12,
# then builds and tests natively (plain and with ASan + UBSan) and cross-builds
# the DLLs and runs the Wine suite on a private Xvfb display.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
cd "$repo"
jobs=$(nproc)

"$here/install-deps.sh"

step() { printf '\n==== %s\n' "$*"; }

step "native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "native build and unit tests under ASan and UBSan"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset native-asan -j "$jobs"

step "cross-build of the DLLs and the Wine suite"
"$here/wine-prefix.sh"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
# Pixel checks read the screen: one Wine run at a time, each on its own display.
ctest --preset win32 -j 1

if [ -x "$here/test-install.sh" ]; then
  step "installed tree and a plain C host"
  "$here/test-install.sh"
fi

step "all suites passed"
