#!/usr/bin/env bash
# Builds the `fuzz` preset and runs each library's libFuzzer harness for a
# bounded time, starting from the committed seed corpus; what the runs learn
# is kept under build/fuzz/corpus, and a crashing input under build/fuzz/crashes.
#   scripts/fuzz.sh [--require] [seconds per fuzzer]     (default 60; or PLOT_FUZZ_SECONDS)
# Without clang and its libFuzzer runtime there is nothing to run: by hand the
# fuzzers are skipped with a warning on stderr and exit 0; with --require (the
# test command, which installs the runtime and so promises the fuzzers) that
# is a failure, exit 1.
# A crashing input found is kept as a regression input: copy it into
# tests/fuzz/regressions/<library>/, where the native suite replays it.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
require=0
if [ "${1:-}" = --require ]; then
    require=1
    shift
fi
seconds=${1:-${PLOT_FUZZ_SECONDS:-60}}
jobs=${PLOT_FUZZ_JOBS:-1}

# Nothing to fuzz with: a failure where the fuzzers were promised, else a
# skip that nobody can mistake for a pass.
unavailable() {
    if [ "$require" = 1 ]; then
        echo "fuzz: FAILED: $1; the fuzzers were required and none ran" >&2
        exit 1
    fi
    {
        echo "fuzz: ********************************************************"
        echo "fuzz: SKIPPED, NO FUZZER RAN: $1"
        echo "fuzz: (install clang and libclang-rt-dev to run them)"
        echo "fuzz: ********************************************************"
    } >&2
    exit 0
}

if ! command -v clang++ >/dev/null 2>&1; then
    unavailable "clang++ not found"
fi
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' >"$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" >/dev/null 2>&1; then
    unavailable "clang++ has no libFuzzer runtime (libclang-rt-dev)"
fi

cd "$repo"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j 6 --target planeplot_fuzzer spaceplot_fuzzer

status=0
for lib in planeplot spaceplot; do
    corpus=build/fuzz/corpus/$lib
    crashes=build/fuzz/crashes/$lib
    mkdir -p "$corpus" "$crashes"
    echo "fuzz: $lib for ${seconds}s"
    parallel=()
    if [ "$jobs" -gt 1 ]; then parallel=(-jobs="$jobs" -workers="$jobs"); fi
    # From build/fuzz, where libFuzzer writes the logs of parallel jobs.
    if ! (cd build/fuzz && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} \
        "tests/fuzz/${lib}_fuzzer" -max_total_time="$seconds" "${parallel[@]}" \
            -print_final_stats=1 -artifact_prefix="$repo/$crashes/" \
            "$repo/$corpus" "$repo/tests/fuzz/corpus/$lib" >"$lib.log" 2>&1); then
        status=1
        echo "fuzz: $lib FAILED; the input is in $crashes, the report in build/fuzz/$lib.log"
        grep -E "invariant violated|ERROR|SUMMARY" "build/fuzz/$lib.log" | head -5 || true
    else
        grep -E "stat::number_of_executed_units|cov:" "build/fuzz/$lib.log" | tail -2 || true
    fi
done
exit $status
