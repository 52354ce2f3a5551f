#!/usr/bin/env bash
# Runs every benchmark and prints one table of figures beside their goals:
#   bench/run.sh [--no-wine]
# Natively: planeplot_bench (the heavy 2D frame and pan step, fast lines off
# and on), planeplot_instructions under callgrind (both modes), and
# planeplot_adaptive_bench, planeplot_pick_bench and spaceplot_bench. Under Wine (unless
# --no-wine), from the win32 preset: spaceplot_wine_bench,
# planeplot_drag_bench (2 runs of 10 steps) and planeplot_adaptive_wine_bench
# (10 steps). The targets are built first. The instruction counts need
# valgrind; the Wine figures need the project's Wine setup
# (scripts/wine-run.sh). Figures are best-of-many times on a machine that may
# be busy: compare runs made alike.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(dirname "$here")
wine=1
[ "${1:-}" = "--no-wine" ] && wine=0
out=$repo/build/bench-results
mkdir -p "$out"
cd "$repo"

[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
cmake --build --preset native -j 4 \
    --target planeplot_bench planeplot_instructions planeplot_adaptive_bench planeplot_pick_bench spaceplot_bench \
    >/dev/null
if [ "$wine" = 1 ]; then
    [ -f build/win32/CMakeCache.txt ] || cmake --preset win32 >/dev/null
    cmake --build --preset win32 -j 4 \
        --target spaceplot_wine_bench planeplot_drag_bench planeplot_adaptive_wine_bench >/dev/null
fi

nb=build/native/bench
"$nb/planeplot/planeplot_bench" --benchmark_min_time=0.5 --benchmark_format=json >"$out/planeplot.json" 2>/dev/null
"$nb/planeplot/planeplot_adaptive_bench" --benchmark_min_time=0.5 --benchmark_format=json \
    >"$out/adaptive.json" 2>/dev/null
"$nb/spaceplot/spaceplot_bench" --benchmark_min_time=0.5 --benchmark_format=json >"$out/spaceplot.json" 2>/dev/null
"$nb/planeplot/planeplot_pick_bench" --benchmark_min_time=0.5 --benchmark_format=json >"$out/pick.json" 2>/dev/null

# Instructions of the library alone: the measured steps are counted, the
# host's copies inside a pan step toggle the count off and on again (a paint
# calls no host), and the no-op platform layer's own instructions are taken
# off afterwards from callgrind's per-function counts (a toggle on its
# functions would turn the count on wherever they run outside the steps).
: >"$out/instructions.txt"
if command -v valgrind >/dev/null; then
    for mode in lines fast; do
        for step in MeasuredFrames MeasuredPanSteps; do
            host=()
            [ "$step" = MeasuredPanSteps ] && host=(--toggle-collect='BenchHost*')
            file=$out/callgrind.$mode.$step
            valgrind --tool=callgrind --callgrind-out-file="$file" --collect-atstart=no \
                --toggle-collect="$step" "${host[@]}" "$nb/planeplot/planeplot_instructions" "$mode" \
                >"$out/calls.$mode.txt" 2>"$file.log"
            total=$(sed -n 's/^==[0-9]*== Collected : //p' "$file.log" | tr -d ,)
            platform=$(callgrind_annotate --threshold=100 "$file" 2>/dev/null |
                awk '/NoopPlatform2D\.cpp:/ { gsub(",", "", $1); s += $1 } END { print s + 0 }')
            echo "$mode $step $total $platform" >>"$out/instructions.txt"
        done
    done
fi

: >"$out/wine.txt"
: >"$out/wine2d.txt"
if [ "$wine" = 1 ]; then
    (cd build/win32/bench/wine && "$repo/scripts/wine-run.sh" ./spaceplot_wine_bench.exe) \
        >"$out/wine.txt" 2>/dev/null || true
    (cd build/win32/bench/wine2d && "$repo/scripts/wine-run.sh" --display ./planeplot_drag_bench.exe 2 10) \
        >"$out/wine2d.txt" 2>/dev/null || true
    (cd build/win32/bench && "$repo/scripts/wine-run.sh" --display ./planeplot_adaptive_wine_bench.exe 10) \
        >>"$out/wine2d.txt" 2>/dev/null || true
fi

python3 - "$out" <<'PY'
import json, sys, os
out = sys.argv[1]
rows = []
def row(name, figure, goal, ok):
    rows.append((name, figure, goal, "" if ok is None else ("met" if ok else "MISSED")))

def calls_of(mode):
    path = os.path.join(out, f"calls.{mode}.txt")
    words = open(path).read().split() if os.path.exists(path) else []
    return dict(zip(words[0::2], (int(w) for w in words[1::2])))

modes = {"lines": "default lines", "fast": "fast lines"}
for line in open(os.path.join(out, "instructions.txt")):
    mode, step, total, platform = line.split()
    calls = calls_of(mode)
    if not calls:
        continue
    paint = step == "MeasuredFrames"
    n = calls["paint-primitives" if paint else "pan-primitives"]
    per = (int(total) - int(platform)) / calls["steps"] / n
    label = "2D heavy frame" if paint else "2D heavy pan step"
    # One DrawLine a segment costs the library about 32 instructions; fast
    # lines hand over hundreds of points in one geometry, so their figure
    # per primitive has no goal of its own (their goal is the Wine drag step).
    goal, ok = ("<= 35", per <= 35) if mode == "lines" else ("", None)
    row(f"{label}, {modes[mode]}: instructions per primitive, library alone ({n} primitives)", f"{per:.1f}", goal, ok)

for b in json.load(open(os.path.join(out, "planeplot.json")))["benchmarks"]:
    name, _, arg = b["name"].partition("/")
    if name in ("HeavyFrame", "HeavyPanStep"):
        label = ("2D heavy frame" if name == "HeavyFrame" else "2D heavy pan step") + ", " + \
            ("fast lines" if arg == "1" else "default lines")
        row(f"{label}: ns per primitive (native)", f"{b['ns/primitive'] * 1e9:.2f}", "", None)
        row(f"{label}: allocations per step", f"{b['allocs/step']:g}", "0", b["allocs/step"] == 0)

for b in json.load(open(os.path.join(out, "adaptive.json")))["benchmarks"]:
    if b["name"].startswith("BM_PanStep"):
        row(f"2D pan step, {b.get('label', b['name'])}, recording fake: us, {b['extraSamples']:.0f} extra samples",
            f"{b['real_time'] * {'ns': 1e-3, 'us': 1.0, 'ms': 1e3}[b.get('time_unit', 'ns')]:.1f}", "", None)

for b in json.load(open(os.path.join(out, "pick.json")))["benchmarks"]:
    if b["name"].startswith("Pick/"):
        kind = "parametric" if b["name"].endswith("/1") else "function"
        us = b["real_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b.get("time_unit", "ns")]
        row(f"2D Pick, 8 {kind} graphs of 2,000 segments, 1920-pixel view, native: us", f"{us:.1f}", "< 1000",
            us < 1000)
    elif b["name"] == "TraceMoveThatChangesNothing":
        calls = b["platform calls/move"]
        row("2D trace move that changes nothing: platform calls", f"{calls:g}", "0", calls == 0)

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
    elif name == "PaintAndRotateStep/axes":
        row("3D paint + rotation step, axes on: allocations", f"{b['allocs/step']:g}", "0", b["allocs/step"] == 0)
        row("3D paint + rotation step, axes on, native no-op layer: us",
            f"{b['real_time'] * {'ns': 1e-3, 'us': 1.0, 'ms': 1e3}[b.get('time_unit', 'ns')]:.1f}", "", None)

for line in open(os.path.join(out, "wine.txt")):
    w = line.split()
    if not w:
        continue
    if "FAILED" in w:
        row("Wine: " + line.strip(), "FAILED", "", False)
    elif w[0] == "axes":
        row(f"3D frame / rotation step, axes {w[1]}, under Wine: us",
            f"{float(w[3])/1e3:.0f} / {float(w[5])/1e3:.0f}", "", None)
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
    elif w[0] == "pick":
        case = " ".join(w[1:w.index("pick-ns")])
        pick, frame = float(w[w.index("pick-ns") + 1]), float(w[w.index("frame-ns") + 1])
        waited = float(w[w.index("waited-frame-ns") + 1])
        row(f"3D pick {case}, 320 x 240, through the DLL under Wine: us (one frame {frame/1e3:.0f} us as "
            f"returned, {waited/1e3:.0f} us waited for into memory)", f"{pick/1e3:.0f}", "", None)

for line in open(os.path.join(out, "wine2d.txt")):
    w = line.split()
    if len(w) == 6 and w[2] in ("default", "fast"):
        row(f"2D drag step {w[0]}, {w[1]} graphs, {w[2]} lines, through the DLL under Wine: median ms "
            f"(fastest {w[4]}, slowest {w[5]})", w[3], "", None)
    elif "adaptive" in w and "median" in w:
        at = w.index("adaptive")
        name, state = " ".join(w[:at]), w[at + 1].rstrip(":")
        row(f"2D pan step {name}, adaptive {state}, through the DLL under Wine: median ms (min {w[w.index('min') + 1]})",
            w[w.index("median") + 1], "", None)

width = max(len(r[0]) for r in rows)
print(f"{'benchmark'.ljust(width)}  {'figure':>8}  {'goal':>7}  status")
for name, figure, goal, status in rows:
    print(f"{name.ljust(width)}  {figure:>8}  {goal:>7}  {status}")
PY
