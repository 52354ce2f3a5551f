// The pan step of AdaptiveBench.cpp through the real Planeplot.dll under Wine
// (or Windows): an 800 x 600 window, sin x and tan x, adaptive sampling off
// and on; each step is a refresh of the function graph and a Direct2D frame.
// Prints the median and the minimum of the steps in milliseconds. Run by hand:
//   scripts/wine-run.sh build/win32/bench/planeplot_adaptive_wine_bench.exe [steps]
#include "bench/common/WineClock.h"
#include "planeplot/PlaneplotExports.h"
#include "tests/wine/common/WineHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using QelGraphDrawer::Bench::Milliseconds;

PlaneplotExports api;
int samples = 0;

void PLANEPLOT_CALL Sine(int, double xMin, double xMax, double* values, int count) {
    samples += count;
    for (int i = 0; i < count; ++i) values[i] = std::sin(xMin + i * (xMax - xMin) / count);
}

void PLANEPLOT_CALL Tangent(int, double xMin, double xMax, double* values, int count) {
    samples += count;
    for (int i = 0; i < count; ++i) values[i] = std::tan(xMin + i * (xMax - xMin) / count);
}

void Run(const char* name, UpdateGraphCallback callback, int adaptive, int steps) {
    winhost::Window window(0, 0, 800, 600);
    PlaneplotHandle h = nullptr;
    api.Create(&h);
    api.SetUpdateGraphCallback(h, callback);
    api.SetAdaptiveSampling(h, adaptive);
    api.Init(h, window.Handle());
    api.AddGraph(h);
    api.HandleMouseDown(h, 0, 0, PLANEPLOT_BUTTON_PAN, 0);
    std::vector<double> times;
    samples = 0;
    for (int i = 1; i <= steps; ++i) {
        const int x = (i % 64) < 32 ? i % 64 : 64 - i % 64;
        LARGE_INTEGER a, b;
        QueryPerformanceCounter(&a);
        api.HandleMouseMove(h, x, 0, PLANEPLOT_HELD_PAN);
        QueryPerformanceCounter(&b);
        times.push_back(Milliseconds(a, b));
        winhost::PumpMessages();
    }
    std::sort(times.begin(), times.end());
    std::printf("%-6s adaptive %-3s: median %8.2f ms, min %8.2f ms, %6.0f samples a step\n", name,
                adaptive ? "on" : "off", times[times.size() / 2], times.front(),
                static_cast<double>(samples) / steps);
    std::fflush(stdout);
    api.Destroy(h);
}

}  // namespace

int main(int argc, char** argv) {
    winhost::PresentSynchronously();
    HMODULE module = LoadLibraryW(L"Planeplot.dll");
    if (!module || !winhost::ResolveAll(module, api).empty()) {
        std::printf("cannot load Planeplot.dll and its exports\n");
        return 1;
    }
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    Run("sin x", Sine, 0, steps);
    Run("sin x", Sine, 1, steps);
    Run("tan x", Tangent, 0, steps);
    Run("tan x", Tangent, 1, steps);
    FreeLibrary(module);
    return 0;
}
