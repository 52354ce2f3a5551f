#!/usr/bin/env bash
# Runs every benchmark and prints one table of figures beside their goals:
#   bench/run.sh [--no-wine]
# Builds the benchmark targets of the native preset and (unless --no-wine)
# of the win32 preset first. The instruction counts need valgrind; the Wine
# figures need the project's Wine setup (scripts/wine-run.sh). Figures are
# best-of-many times on a machine that may be busy: compare runs made alike.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
wine=1
[ "${1:-}" = "--no-wine" ] && wine=0
out=$repo/build/bench-results
mkdir -p "$out"
cd "$repo"

[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
cmake --build --preset native -j 6 --target planeplot_bench planeplot_instructions spaceplot_bench >/dev/null
if [ "$wine" = 1 ]; then
    [ -f build/win32/CMakeCache.txt ] || cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j 6 --target spaceplot_wine_bench >/dev/null
fi

nb=build/native/bench
"$nb/planeplot/planeplot_bench" --benchmark_min_time=0.5 --benchmark_format=json >"$out/planeplot.json" 2>/dev/null
"$nb/spaceplot/spaceplot_bench" --benchmark_min_time=0.5 --benchmark_format=json >"$out/spaceplot.json" 2>/dev/null

: >"$out/instructions.txt"
if command -v valgrind >/dev/null; then
    # A pan step refreshes the function graphs: the host's copies inside it
    # toggle the count off and on again. A paint calls no host.
    for step in MeasuredFrames MeasuredPanSteps; do
        host=()
        [ "$step" = MeasuredPanSteps ] && host=(--toggle-collect='BenchHost*')
        valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$step" --collect-atstart=no \
            --toggle-collect="$step" "${host[@]}" "$nb/planeplot/planeplot_instructions" \
            >"$out/calls.txt" 2>"$out/callgrind.$step.log"
        echo "$step $(sed -n 's/^==[0-9]*== Collected : //p' "$out/callgrind.$step.log")" >>"$out/instructions.txt"
    done
fi

: >"$out/wine.txt"
if [ "$wine" = 1 ]; then
    (cd build/win32/bench/wine && "$repo/scripts/wine-run.sh" ./spaceplot_wine_bench.exe) \
        >"$out/wine.txt" 2>/dev/null || true
fi

python3 - "$out" <<'PY'
import json, sys, os
out = sys.argv[1]
rows = []
def row(name, figure, goal, ok):
    rows.append((name, figure, goal, "" if ok is None else ("met" if ok else "MISSED")))

calls = open(os.path.join(out, "calls.txt")).read().split() if os.path.exists(os.path.join(out, "calls.txt")) else []
ins = dict(l.split() for l in open(os.path.join(out, "instructions.txt")) if len(l.split()) == 2)
if calls and ins:
    steps, paint, pan = int(calls[1]), int(calls[3]), int(calls[5])
    for key, label, n in (("MeasuredFrames", "2D heavy frame", paint), ("MeasuredPanSteps", "2D heavy pan step", pan)):
        per = int(ins[key].replace(",", "")) / steps / n
        row(f"{label}: instructions per platform call ({n} calls)", f"{per:.1f}", "<= 30", per <= 30)

for b in json.load(open(os.path.join(out, "planeplot.json")))["benchmarks"]:
    if b["name"] in ("HeavyFrame", "HeavyPanStep"):
        label = "2D heavy frame" if b["name"] == "HeavyFrame" else "2D heavy pan step"
        row(f"{label}: ns per platform call (native)", f"{b['ns/call'] * 1e9:.2f}", "", None)
        row(f"{label}: allocations per step", f"{b['allocs/step']:g}", "0", b["allocs/step"] == 0)

floors = {}
for b in json.load(open(os.path.join(out, "spaceplot.json")))["benchmarks"]:
    name = b["name"]
    if "error_message" in b:
        row(name, "FAILED: " + b["error_message"], "", False)
    elif name.startswith("MeshBuild/"):
        case = name.split("/", 1)[1]
        floors[case] = b["floor ns"]
        row(f"3D mesh build {case}, native: x floor ({b['build ns']/1e3:.0f} / {b['floor ns']/1e3:.0f} us)",
            f"{b['x floor']:.2f}", "<= 1.1", b["x floor"] <= 1.1)
    elif name.startswith("Refresh/"):
        case = name.split("/", 1)[1]
        row(f"3D refresh {case}, native no-op layer, host excluded: us (floor {b['floor ns']/1e3:.0f} us)",
            f"{b['refresh ns']/1e3:.0f}", "", None)
        row(f"3D refresh {case}, native: allocations per refresh that fits", f"{b['allocs/refresh']:g}", "0",
            b["allocs/refresh"] == 0)
    elif name == "PaintAndRotateStep":
        row("3D paint + rotation step: allocations", f"{b['allocs/step']:g}", "0", b["allocs/step"] == 0)

for line in open(os.path.join(out, "wine.txt")):
    w = line.split()
    if not w:
        continue
    if "FAILED" in w:
        row("Wine: " + line.strip(), "FAILED", "", False)
    elif w[0] == "mesh":
        case = " ".join(w[1:w.index("build-ns")])
        build, floor = float(w[w.index("build-ns") + 1]), float(w[w.index("floor-ns") + 1])
        row(f"3D mesh build {case}, i686 under Wine: x floor ({build/1e3:.0f} / {floor/1e3:.0f} us)",
            f"{build/floor:.2f}", "<= 1.1", build / floor <= 1.1)
    elif w[0] == "refresh":
        case = " ".join(w[1:w.index("ns")])
        ns = float(w[w.index("ns") + 1])
        native = floors.get(case)
        beside = f"native floor {native/1e3:.0f} us" if native else "no native floor"
        row(f"3D refresh {case} through the DLL under Wine, host and frame excluded: us ({beside})",
            f"{ns/1e3:.0f}", "", None)

width = max(len(r[0]) for r in rows)
print(f"{'benchmark'.ljust(width)}  {'figure':>8}  {'goal':>7}  status")
for name, figure, goal, status in rows:
    print(f"{name.ljust(width)}  {figure:>8}  {goal:>7}  {status}")
PY
