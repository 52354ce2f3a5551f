// Time per issued platform call of a heavy 2D frame and of one pan step on
// the no-op platform layer (host time left out), and what a paint and a drag
// step allocate: nothing.
#include <benchmark/benchmark.h>

#include <chrono>

#include "CountingAllocator.h"
#include "Scene2D.h"
#include "planeplot/Labels.h"

namespace {

using namespace QelGraphDrawer;
using namespace QelGraphDrawer::Bench2D;

const CallsPerStep& Calls() {
    static const CallsPerStep calls = CountCalls();
    return calls;
}

void Report(benchmark::State& state, std::uint64_t callsPerStep, const Bench::AllocationCount& allocated,
            std::uint64_t steps) {
    state.counters["calls"] = static_cast<double>(callsPerStep);
    state.counters["ns/call"] = benchmark::Counter(static_cast<double>(state.iterations() * callsPerStep),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs/step"] = static_cast<double>(allocated.allocations) / static_cast<double>(steps);
    state.counters["goal allocs"] = 0;
}

void HeavyFrame(benchmark::State& state) {
    HeavyScene scene;
    scene.Paint();
    Bench::AllocationCount allocated;
    for (auto _ : state) {
        const auto a = Bench::AllocationsDuring([&] { benchmark::DoNotOptimize(scene.Paint()); });
        allocated.allocations += a.allocations;
    }
    Report(state, Calls().paint, allocated, state.iterations());
}
BENCHMARK(HeavyFrame);

void HeavyPanStep(benchmark::State& state) {
    HeavyScene scene;
    scene.PanStep();
    Bench::AllocationCount allocated;
    for (auto _ : state) {
        const auto a = Bench::AllocationsDuring([&] { benchmark::DoNotOptimize(scene.PanStep()); });
        allocated.allocations += a.allocations;
    }
    Report(state, Calls().pan, allocated, state.iterations());
}
BENCHMARK(HeavyPanStep);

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
