// The 3D mesh build against the hand-written floor computing the same bytes
// (goal: within 1.1 times), a whole refresh through the exports on the no-op
// platform layer with the host's time left out, and what a refresh that fits,
// a paint and a rotation step allocate (goal: nothing).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <string>

#include "CountingAllocator.h"
#include "MeshCases.h"
#include "spaceplot/spaceplot.h"

namespace {

using namespace QelGraphDrawer;
using namespace QelGraphDrawer::Bench3D;
using Clock = std::chrono::steady_clock;

std::map<std::string, double>& FloorNs() {
    static std::map<std::string, double> floors;
    return floors;
}

double Ns(Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); }

// The floor and the library build alternate, and each keeps its best time:
// on a machine shared with other work the best of many runs is the figure
// that repeats.
void MeshBuild(benchmark::State& state, MeshCase c) {
    MeshRun run(c);
    const std::string differs = run.Compare();
    if (!differs.empty()) {
        state.SkipWithError(differs.c_str());
        return;
    }
    double floor = 1e300, library = 1e300;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        benchmark::DoNotOptimize(run.Floor());
        benchmark::ClobberMemory();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(run.Library());
        benchmark::ClobberMemory();
        const auto t2 = Clock::now();
        floor = std::min(floor, Ns(t1 - t0));
        library = std::min(library, Ns(t2 - t1));
    }
    FloorNs()[c.name] = floor;
    state.counters["floor ns"] = floor;
    state.counters["build ns"] = library;
    state.counters["x floor"] = library / floor;
    state.counters["goal x"] = kMeshGoal;
}

// The host of the refresh benchmark copies prepared samples and keeps the
// time it took, which the figure leaves out.
struct Host {
    std::vector<double> samples;
    int n = 0;
    bool parametric = false;
    Clock::duration spent{};
};
Host host;

void SPACEPLOT_CALL FunctionProperties(int, int* x, int* y, unsigned char*, unsigned char*, unsigned char*) {
    *x = host.n, *y = host.n;
}
void SPACEPLOT_CALL FunctionValues(int, double, double, double, double, double* values, int x, int y) {
    const auto start = Clock::now();
    std::memcpy(values, host.samples.data(), static_cast<std::size_t>(x) * y * sizeof(double));
    host.spent += Clock::now() - start;
}
void SPACEPLOT_CALL SurfaceProperties(int, int* u, int* v, double*, double*, double*, double*, unsigned char*,
                                      unsigned char*, unsigned char*) {
    *u = host.n, *v = host.n;
}
void SPACEPLOT_CALL SurfacePoints(int, double, double, double, double, double* points, int u, int v) {
    const auto start = Clock::now();
    std::memcpy(points, host.samples.data(), 3 * static_cast<std::size_t>(u) * v * sizeof(double));
    host.spent += Clock::now() - start;
}

struct Drawer {
    // `map`: a colour map code, set before the graph is added.
    explicit Drawer(const MeshCase& c, int map = SPACEPLOT_COLOR_MAP_OFF) {
        host.n = c.n;
        host.parametric = c.parametric;
        host.samples = c.parametric ? Torus(c.n) : Heights(c.n);
        Spaceplot_Create(&handle);
        Spaceplot_Init(handle, reinterpret_cast<void*>(std::uintptr_t{0x1234}));
        Spaceplot_SetColorMap(handle, map);
        Spaceplot_SetGetFunctionGraphPropertiesCallback(handle, &FunctionProperties);
        Spaceplot_SetUpdateFunctionGraphCallback(handle, &FunctionValues);
        Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(handle, &SurfaceProperties);
        Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(handle, &SurfacePoints);
        if (c.parametric) {
            Spaceplot_AddParametricSurfaceGraph(handle);
        } else {
            Spaceplot_AddGraph(handle);
        }
        Spaceplot_HandleMouseDown(handle, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0);
    }
    ~Drawer() { Spaceplot_Destroy(handle); }
    SpaceplotHandle handle = nullptr;
};

void Refresh(benchmark::State& state, MeshCase c, int map) {
    Drawer drawer(c, map);
    Spaceplot_UpdateGraphCache(drawer.handle, 0);
    host.spent = {};
    Bench::AllocationCount allocated;
    double best = 1e300;
    for (auto _ : state) {
        host.spent = {};
        const auto start = Clock::now();
        const auto a = Bench::AllocationsDuring([&] { benchmark::DoNotOptimize(Spaceplot_UpdateGraphCache(drawer.handle, 0)); });
        best = std::min(best, Ns(Clock::now() - start - host.spent));
        allocated.allocations += a.allocations;
    }
    state.counters["refresh ns"] = best;
    state.counters["floor ns"] = FloorNs()[c.name];
    state.counters["allocs/refresh"] = static_cast<double>(allocated.allocations) / static_cast<double>(state.iterations());
    state.counters["goal allocs"] = 0;
}

void PaintAndRotate(benchmark::State& state, int map, bool axes) {
    Drawer drawer(kMeshCases[1], map);
    if (axes) {
        Spaceplot_SetAxes(drawer.handle, 1);
    }
    Bench::AllocationCount allocated;
    int x = 0;
    for (auto _ : state) {
        x = x == 0 ? 1 : 0;
        const auto a = Bench::AllocationsDuring([&] {
            benchmark::DoNotOptimize(Spaceplot_HandlePaint(drawer.handle));
            benchmark::DoNotOptimize(Spaceplot_HandleMouseMove(drawer.handle, x, x, SPACEPLOT_HELD_ROTATE));
        });
        allocated.allocations += a.allocations;
    }
    state.counters["allocs/step"] = static_cast<double>(allocated.allocations) / static_cast<double>(state.iterations());
    state.counters["goal allocs"] = 0;
}

const int registered = [] {
    for (const MeshCase& c : kMeshCases) {
        benchmark::RegisterBenchmark((std::string("MeshBuild/") + c.name).c_str(), MeshBuild, c);
        benchmark::RegisterBenchmark((std::string("Refresh/") + c.name).c_str(), Refresh, c,
                                     SPACEPLOT_COLOR_MAP_OFF);
    }
    benchmark::RegisterBenchmark("PaintAndRotateStep", PaintAndRotate, SPACEPLOT_COLOR_MAP_OFF, false);
    // Colour by height: the refresh and the frame with a map on.
    for (const MeshCase& c : kMeshCases) {
        benchmark::RegisterBenchmark((std::string("Refresh/") + c.name + "/colormap").c_str(), Refresh, c,
                                     SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW);
    }
    benchmark::RegisterBenchmark("PaintAndRotateStep/colormap", PaintAndRotate, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW,
                                 false);
    benchmark::RegisterBenchmark("PaintAndRotateStep/axes", PaintAndRotate, SPACEPLOT_COLOR_MAP_OFF, true);
    // The axes' and the colour bar's labels placed together.
    benchmark::RegisterBenchmark("PaintAndRotateStep/axes+colormap", PaintAndRotate,
                                 SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW, true);
    return 0;
}();

}  // namespace

BENCHMARK_MAIN();
