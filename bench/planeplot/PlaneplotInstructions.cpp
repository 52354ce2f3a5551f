// The driver of the instruction counts: valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect=MeasuredFrames counts the drawer's
// own instructions in ten paints; --toggle-collect=MeasuredPanSteps
// --toggle-collect=BenchHost* in ten pan steps, the host's copies left out.
// --toggle-collect='*Noop*' leaves out the no-op platform layer's own
// instructions as well, so that the count is the library's work alone
// (bench/run.sh does all of this, with fast lines off and, given the
// argument "fast", on).
// Without valgrind it prints the platform calls and the primitives per step,
// the divisors.
#include <cstdio>
#include <cstring>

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

int main(int argc, char** argv) {
    const bool fast = argc > 1 && std::strcmp(argv[1], "fast") == 0;
    const CallsPerStep calls = CountCalls(fast);
    HeavyScene scene(fast);
    // Warm: the first steps may grow what later ones reuse.
    scene.Paint();
    scene.PanStep();
    scene.PanStep();
    Measuring() = true;
    MeasuredFrames(scene);
    MeasuredPanSteps(scene);
    Measuring() = false;
    std::printf("steps %d paint-calls %llu pan-calls %llu paint-primitives %llu pan-primitives %llu\n", kSteps,
                static_cast<unsigned long long>(calls.paint), static_cast<unsigned long long>(calls.pan),
                static_cast<unsigned long long>(calls.paintPrimitives),
                static_cast<unsigned long long>(calls.panPrimitives));
    return 0;
}
