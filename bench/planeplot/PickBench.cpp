// What a pointer move costs with values under the pointer: Pick over eight
// graphs of 2,000 segments in a 1920-pixel view (parametric graphs, every
// segment looked at; function graphs, only the columns near the pointer),
// and a trace move that finds the point it found before, which must make no
// platform call at all. Goal: a pick well under a millisecond.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "NoopPlatform2D.h"
#include "planeplot/planeplot.h"

namespace {

using namespace QelGraphDrawer;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kGraphs = 8;
constexpr int kSegments = 2000;

// Graph g: a wave across the whole view, its own height band.
double WaveY(int g, double x) { return -8.0 + 2.0 * g + std::sin(0.7 * x + g); }

void PLANEPLOT_CALL CurveSize(int, int* size) { *size = kSegments + 1; }
void PLANEPLOT_CALL Curve(int g, double* points, int count) {
    for (int j = 0; j < count; ++j) {
        const double x = -19.0 + 38.0 * j / kSegments;
        points[2 * j] = x;
        points[2 * j + 1] = WaveY(g, x);
    }
}
void PLANEPLOT_CALL Function(int g, double xMin, double xMax, double* values, int count) {
    for (int j = 0; j < count; ++j) {
        values[j] = WaveY(g, xMin + j * (xMax - xMin) / count);
    }
}

class PickScene {
public:
    explicit PickScene(bool parametric) {
        Bench2D::SetClient(Platform2D::Rect{0, 0, kWidth, kHeight});
        Planeplot_Create(&handle);
        Planeplot_Init(handle, reinterpret_cast<void*>(std::uintptr_t{0x1234}));
        Planeplot_SetUpdateGraphCallback(handle, &Function);
        Planeplot_SetGetParametricGraphSizeCallback(handle, &CurveSize);
        Planeplot_SetUpdateParametricGraphCallback(handle, &Curve);
        for (int g = 0; g < kGraphs; ++g) {
            parametric ? Planeplot_AddParametricGraph(handle) : Planeplot_AddGraph(handle);
        }
        // Pointer positions on, near and between the graphs, all over the view.
        for (int i = 0; i < 64; ++i) {
            pointer.push_back({(i * 997) % kWidth, (i * 331) % kHeight});
        }
    }
    ~PickScene() { Planeplot_Destroy(handle); }
    PickScene(const PickScene&) = delete;
    PickScene& operator=(const PickScene&) = delete;

    int Pick(std::size_t i, int* found) {
        double x = 0.0, y = 0.0, along = 0.0;
        const auto& p = pointer[i % pointer.size()];
        return Planeplot_Pick(handle, p.first, p.second, PLANEPLOT_TRACE_RADIUS_DEFAULT, found, &x, &y, &along);
    }
    PlaneplotHandle handle = nullptr;
    std::vector<std::pair<int, int>> pointer;
};

void Pick(benchmark::State& state) {
    PickScene scene(state.range(0) != 0);
    std::size_t i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        int found = -1;
        benchmark::DoNotOptimize(scene.Pick(i++, &found));
        hits += found >= 0 ? 1 : 0;
    }
    state.counters["hit share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["goal us"] = 1000;
}
// 1: eight parametric graphs of 2,000 segments; 0: eight function graphs of 1,920 columns.
BENCHMARK(Pick)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Trace on, the pointer moving between two pixels of the same empty place
// and, once traced, between two moves that pick the same point: no frame,
// and no platform call.
void TraceMoveThatChangesNothing(benchmark::State& state) {
    Bench2D::SetCounting(true);
    {
        PickScene scene(true);
        Planeplot_SetTrace(scene.handle, 1);
        Planeplot_HandleMouseMove(scene.handle, 5, 5, 0);
        Bench2D::ResetCalls();
        int x = 5;
        for (auto _ : state) {
            x = x == 5 ? 6 : 5;
            benchmark::DoNotOptimize(Planeplot_HandleMouseMove(scene.handle, x, 5, 0));
        }
        state.counters["platform calls/move"] =
            static_cast<double>(Bench2D::Calls()) / static_cast<double>(state.iterations());
        state.counters["goal calls"] = 0;
    }
    Bench2D::SetCounting(false);
}
BENCHMARK(TraceMoveThatChangesNothing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
