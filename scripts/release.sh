#!/usr/bin/env bash
# Builds both architectures and writes the release zips:
#   build/QelGraphDrawer-<version>-win32.zip and build/QelGraphDrawer-<version>-win64.zip
# each holding the stripped DLLs with their debug files (.gnu_debuglink), the
# headers, MinGW and MSVC import libraries, the CMake package, the toolchain
# file, the window host (examples/window/), the host guide as README.md,
# LICENSE and CHANGELOG.md
# (packaging/CMakeLists.txt and packaging/MakeRelease.cmake).
# scripts/test-release.sh checks the zips the way a host developer uses them.
# Environment: PLOT_JOBS (parallel build jobs, default 6).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
cd "$repo"
jobs=${PLOT_JOBS:-6}

"$here/install-deps.sh"

for arch in win32 win64; do
  echo "==== $arch: build"
  cmake --preset "$arch" >/dev/null
  cmake --build --preset "$arch" -j "$jobs" >/dev/null
  echo "==== $arch: release zip"
  cmake -DBUILD="$repo/build/$arch" -DOUT="$repo/build" -P packaging/MakeRelease.cmake
done
