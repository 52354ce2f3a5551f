// Time per issued primitive (draw call) of a heavy 2D frame and of one pan
// step on the no-op platform layer (host time left out), with fast lines off
// (argument 0) and on (1), and what a paint and a drag step allocate: nothing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "CountingAllocator.h"
#include "Scene2D.h"
#include "planeplot/Labels.h"

namespace {

using namespace QelGraphDrawer;
using namespace QelGraphDrawer::Bench2D;

const CallsPerStep& Calls(bool fastLines) {
    static const CallsPerStep lines = CountCalls(false);
    static const CallsPerStep fast = CountCalls(true);
    return fastLines ? fast : lines;
}

void Report(benchmark::State& state, std::uint64_t primitivesPerStep, const Bench::AllocationCount& allocated,
            std::uint64_t steps) {
    state.counters["primitives"] = static_cast<double>(primitivesPerStep);
    state.counters["ns/primitive"] = benchmark::Counter(static_cast<double>(state.iterations() * primitivesPerStep),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/step"] = static_cast<double>(allocated.allocations) / static_cast<double>(steps);
    state.counters["goal allocs"] = 0;
}

// The first steps may grow what later ones reuse; the measured ones may not.
void HeavyFrame(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    HeavyScene scene(fast);
    scene.Paint();
    Bench::AllocationCount allocated;
    for (auto _ : state) {
        const auto a = Bench::AllocationsDuring([&] { benchmark::DoNotOptimize(scene.Paint()); });
        allocated.allocations += a.allocations;
    }
    Report(state, Calls(fast).paintPrimitives, allocated, state.iterations());
}
BENCHMARK(HeavyFrame)->Arg(0)->Arg(1);

void HeavyPanStep(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    HeavyScene scene(fast);
    scene.PanStep();
    Bench::AllocationCount allocated;
    for (auto _ : state) {
        const auto a = Bench::AllocationsDuring([&] { benchmark::DoNotOptimize(scene.PanStep()); });
        allocated.allocations += a.allocations;
    }
    Report(state, Calls(fast).panPrimitives, allocated, state.iterations());
}
BENCHMARK(HeavyPanStep)->Arg(0)->Arg(1);

void LabelStepSearch(benchmark::State& state) {
    const Plane::TickLayout ticks = Plane::ComputeTickLayout(-8.01, 8.01, 0.02);
    for (auto _ : state) {
        const auto step = Plane::SearchLabelStep(
            ticks, -8.01, 8.01, [](const std::u16string& text) { return 6.0 * static_cast<double>(text.size()); });
        benchmark::DoNotOptimize(step);
    }
}
BENCHMARK(LabelStepSearch);

}  // namespace

BENCHMARK_MAIN();
