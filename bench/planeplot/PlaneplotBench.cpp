// Speed of the portable core through the recording fake: a frame of a
// full-width function graph, the label step search, and one drag step.
#include <benchmark/benchmark.h>

#include <cmath>

#include "FakePlatform.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/Labels.h"
#include "planeplot/planeplot.h"

namespace {

using QelGraphDrawer::Fake2D::FakeState;

void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});

void PLANEPLOT_CALL Sine(int, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        values[i] = std::sin(xMin + i * (xMax - xMin) / count);
    }
}

struct Scene {
    explicit Scene(int width) {
        fake.SetClient(kWindow, QelGraphDrawer::Platform2D::Rect{0, 0, width, width * 3 / 4});
        Planeplot_Create(&handle);
        Planeplot_Init(handle, kWindow);
        Planeplot_SetUpdateGraphCallback(handle, &Sine);
        Planeplot_AddGraph(handle);
    }
    ~Scene() { Planeplot_Destroy(handle); }
    FakeState fake;
    PlaneplotHandle handle = nullptr;
};

void BM_FrameOfAFullWidthGraph(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.fake.ClearLog();
        benchmark::DoNotOptimize(Planeplot_HandlePaint(scene.handle));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfAFullWidthGraph)->Arg(800)->Arg(1920);

void BM_LabelStepSearch(benchmark::State& state) {
    const QelGraphDrawer::Plane::TickLayout ticks = QelGraphDrawer::Plane::ComputeTickLayout(-8.01, 8.01, 0.02);
    for (auto _ : state) {
        const auto step = QelGraphDrawer::Plane::SearchLabelStep(
            ticks, -8.01, 8.01, [](const std::u16string& text) { return 6.0 * static_cast<double>(text.size()); });
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(BM_LabelStepSearch);

void BM_DragStep(benchmark::State& state) {
    Scene scene(800);
    Planeplot_HandleMouseDown(scene.handle, 0, 0, 0, 0);
    int x = 0;
    for (auto _ : state) {
        scene.fake.ClearLog();
        x = (x + 1) % 64;
        benchmark::DoNotOptimize(Planeplot_HandleMouseMove(scene.handle, x, x, 0x08));
    }
}
BENCHMARK(BM_DragStep);

}  // namespace

BENCHMARK_MAIN();
