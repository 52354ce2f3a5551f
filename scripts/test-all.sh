#!/usr/bin/env bash
# The one command that runs every test: installs what it needs on Debian 12,
# then builds and tests natively (plain and with ASan + UBSan), cross-builds
# the DLLs for both architectures and runs the two Wine suites side by side
# (32-bit under wine, 64-bit under wine64, each in its own prefix and every
# Wine run on a private Xvfb display) with each library's fuzzer running for a
# minute beside them, checks the installed trees, and makes and checks the
# release zips.
# Environment: PLOT_JOBS (parallel build jobs, default 6).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
cd "$repo"
jobs=${PLOT_JOBS:-6}
start=$SECONDS

"$here/install-deps.sh"

step() { printf '\n==== %s (%ds)\n' "$*" $((SECONDS - start)); }

step "native build and unit tests"
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

step "native build and unit tests under ASan and UBSan"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset native-asan -j "$jobs"

for arch in win32 win64; do
  step "cross-build of the $arch DLLs"
  "$here/wine-prefix.sh" "$arch"
  cmake --preset "$arch" >/dev/null
  cmake --build --preset "$arch" -j "$jobs"
done

# Each cross-build compiles its shaders with its own shaderc (the x64 one
# under wine64); both must embed the same bytecode.
step "the same shader bytecode in both cross-builds"
shaders=spaceplot/platform/win32/shaders
count=0
for cso in build/win32/$shaders/*.cso; do
  cmp "$cso" "build/win64/$shaders/$(basename "$cso")" || { echo "FAILED: $(basename "$cso") differs"; exit 1; }
  count=$((count + 1))
done
[ "$count" = 11 ] || { echo "FAILED: $count shader programs in build/win32, not 11"; exit 1; }
echo "11 shader programs, byte for byte the same"

# Within a suite the Wine runs go one at a time: they share the prefix's
# wineserver, and programs of one wineserver on different X displays were
# seen to fail (an X error in one, no window at all in others) when they ran
# side by side. The two suites use different prefixes, hence different
# wineservers, and run side by side.
wine_jobs=${PLOT_WINE_JOBS:-1}
step "the Wine suites of both architectures, side by side, and the fuzzers beside them"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# The fuzzers use the processor while the Wine runs mostly wait for frames.
# install-deps.sh installed their runtime, so a fuzzer that cannot run fails.
"$here/fuzz.sh" --require "${PLOT_FUZZ_SECONDS:-60}" >"$logs/fuzz.log" 2>&1 &
fuzz_pid=$!
pids=()
for arch in win32 win64; do
  ctest --preset "$arch" -j "$wine_jobs" >"$logs/$arch.log" 2>&1 &
  pids+=($!)
done
suites_failed=0
for i in 0 1; do
  arch=$([ "$i" = 0 ] && echo win32 || echo win64)
  if wait "${pids[$i]}"; then rc=0; else rc=$?; fi
  printf '\n---- %s suite (exit %d)\n' "$arch" "$rc"
  cat "$logs/$arch.log"
  [ "$rc" = 0 ] || suites_failed=1
done
if wait "$fuzz_pid"; then fuzz_rc=0; else fuzz_rc=$?; fi
printf '\n---- fuzzers (exit %d)\n' "$fuzz_rc"
cat "$logs/fuzz.log"
[ "$suites_failed" = 0 ] || { echo "FAILED: a Wine suite failed"; exit 1; }
[ "$fuzz_rc" = 0 ] || { echo "FAILED: the fuzzers (a fault found, or none could run)"; exit 1; }

for arch in win32 win64; do
  step "installed $arch tree and a plain C host"
  "$here/test-install.sh" "$repo/build/$arch"
done

step "release zips"
PLOT_JOBS=$jobs "$here/release.sh"
"$here/test-release.sh" "$repo/build"

step "all suites passed"
