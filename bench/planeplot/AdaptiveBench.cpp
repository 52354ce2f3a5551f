// The cost of adaptive sampling on a drag step: one pan step of an 800-pixel
// view (the function graph refreshed, then a frame through the recording
// fake), on sin x, which asks for no extra sample, and on tan x, whose poles
// and flanks do, each with the option off and on.
#include <benchmark/benchmark.h>

#include <cmath>

#include "FakePlatform.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/planeplot.h"

namespace {

using QelGraphDrawer::Fake2D::FakeState;

void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});

void PLANEPLOT_CALL Sine(int, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = std::sin(xMin + i * (xMax - xMin) / count);
}

void PLANEPLOT_CALL Tangent(int, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = std::tan(xMin + i * (xMax - xMin) / count);
}

// range(0): 0 sin x, 1 tan x; range(1): the option.
void BM_PanStep(benchmark::State& state) {
    FakeState fake;
    fake.SetClient(kWindow, QelGraphDrawer::Platform2D::Rect{0, 0, 800, 600});
    PlaneplotHandle handle = nullptr;
    Planeplot_Create(&handle);
    Planeplot_Init(handle, kWindow);
    Planeplot_SetUpdateGraphCallback(handle, state.range(0) == 0 ? &Sine : &Tangent);
    Planeplot_SetAdaptiveSampling(handle, static_cast<int>(state.range(1)));
    Planeplot_AddGraph(handle);
    Planeplot_HandleMouseDown(handle, 0, 0, PLANEPLOT_BUTTON_PAN, 0);
    const auto& drawer = *static_cast<QelGraphDrawer::Plane::Drawer2D*>(handle);
    int x = 0;
    double extra = 0;
    for (auto _ : state) {
        fake.ClearLog();
        // Back and forth over 64 pixels, so the view stays where the poles are.
        x = (x + 1) % 64;
        benchmark::DoNotOptimize(Planeplot_HandleMouseMove(handle, x < 32 ? x : 64 - x, 0, PLANEPLOT_HELD_PAN));
        const auto& graph = std::get<QelGraphDrawer::Plane::FunctionGraph>(drawer.Graphs()[0]);
        extra += graph.Refined().ExtraSamples();
    }
    state.counters["extraSamples"] = benchmark::Counter(extra / static_cast<double>(state.iterations()));
    state.SetLabel(std::string(state.range(0) == 0 ? "sin x" : "tan x") + (state.range(1) ? ", on" : ", off"));
    Planeplot_Destroy(handle);
}
BENCHMARK(BM_PanStep)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
