// The driver of the instruction counts: valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect=MeasuredFrames counts the drawer's
// own instructions in ten paints; --toggle-collect=MeasuredPanSteps
// --toggle-collect=BenchHost* in ten pan steps, the host's copies left out
// (bench/run.sh does both).
// Without valgrind it prints the platform calls per step, the divisor.
#include <cstdio>

#include "Scene2D.h"

using namespace QelGraphDrawer::Bench2D;

constexpr int kSteps = 10;

extern "C" {
__attribute__((noinline)) void MeasuredFrames(HeavyScene& scene) {
    for (int i = 0; i < kSteps; ++i) scene.Paint();
}
__attribute__((noinline)) void MeasuredPanSteps(HeavyScene& scene) {
    for (int i = 0; i < kSteps; ++i) scene.PanStep();
}
}

int main() {
    const CallsPerStep calls = CountCalls();
    HeavyScene scene;
    // Warm: the first steps may grow what later ones reuse.
    scene.Paint();
    scene.PanStep();
    scene.PanStep();
    Measuring() = true;
    MeasuredFrames(scene);
    MeasuredPanSteps(scene);
    Measuring() = false;
    std::printf("steps %d paint-calls %llu pan-calls %llu\n", kSteps, static_cast<unsigned long long>(calls.paint),
                static_cast<unsigned long long>(calls.pan));
    return 0;
}
