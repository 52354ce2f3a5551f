// The cost of the copy route against direct presentation on a real display
// (under Wine here): a frame (HandlePaint) and a drag step of each library,
// the direct route in a top-level popup and the copy route in a WS_CHILD
// window filling one, 2D with fast lines off and on, 3D at 1 and 4 samples.
// Prints the median of each and the ratio copy / direct (goal: at most 1.2).
// A benchmark, not a test: nothing fails.
//   present_bench.exe [frames] [2d|3d]      (both libraries unless one is named)

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "planeplot/PlaneplotExports.h"
#include "spaceplot/SpaceplotExports.h"
#include "bench/common/WineClock.h"
#include "tests/wine/common/Library.h"

namespace {

using QelGraphDrawer::Bench::Milliseconds;
using QelGraphDrawer::Bench::Pump;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

PlaneplotExports plane;
SpaceplotExports space;

void PLANEPLOT_CALL PlaneUpdate(int index, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = xMin + i * (xMax - xMin) / count;
        values[i] = index == 0 ? std::sin(x) : index == 1 ? x * x / 10 : 0.5 * std::cos(2 * x) - 1;
    }
}

void SPACEPLOT_CALL SpaceRanges(double* xMin, double* xMax, double* yMin, double* yMax) {
    *xMin = -5, *xMax = 5, *yMin = -5, *yMax = 5;
}
void SPACEPLOT_CALL SpaceProperties(int, int* xCount, int* yCount, unsigned char* r, unsigned char* g,
                                    unsigned char* b) {
    *xCount = 60, *yCount = 60, *r = 200, *g = 120, *b = 40;
}
void SPACEPLOT_CALL SpaceUpdate(int, double xMin, double xMax, double yMin, double yMax, double* values, int xCount,
                                int yCount) {
    for (int r = 0; r < yCount; ++r) {
        for (int c = 0; c < xCount; ++c) {
            const double x = xMin + c * (xMax - xMin) / (xCount - 1), y = yMin + r * (yMax - yMin) / (yCount - 1);
            values[r * xCount + c] = std::sin(std::sqrt(x * x + y * y));
        }
    }
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

template <class F>
double Time(F&& f) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    f();
    QueryPerformanceCounter(&t1);
    Pump();
    return Milliseconds(t0, t1);
}

struct Figures {
    double frame = 0, drag = 0;
};

// One drawer of either library on a window of the route's kind, in the
// route's mode: `setUp` before Init, `started` after it; then frames and drag
// steps are timed.
template <class Exports>
Figures Measure(Exports& api, bool copy, int frames, void (*setUp)(Exports&, void*),
                void (*started)(Exports&, void*), int pressButton, int held) {
    winhost::ChildWindows() = copy ? winhost::ChildMode::Copy : winhost::ChildMode::None;
    winhost::Window window(0, 0, kWidth, kHeight);
    winhost::ChildWindows() = winhost::ChildMode::None;
    void* handle = nullptr;
    Figures figures;
    if (!window || api.Create(&handle) != 1 || api.SetPresentMode(handle, copy ? 2 : 1) != 1) {
        std::printf("cannot set up a drawer\n");
        return figures;
    }
    setUp(api, handle);
    if (api.Init(handle, window.Handle()) != 1 || api.AddGraph(handle) != 1) {
        std::printf("cannot start a drawer\n");
        api.Destroy(handle);
        return figures;
    }
    started(api, handle);
    std::vector<double> paints, steps;
    for (int i = 0; i < frames; ++i) paints.push_back(Time([&] { api.HandlePaint(handle); }));
    int x = kWidth / 2, y = kHeight / 2;
    api.HandleMouseMove(handle, x, y, 0);
    api.HandleMouseDown(handle, x, y, pressButton, 0);
    for (int i = 0; i < frames; ++i) {
        x += i < frames / 2 ? 4 : -4;
        steps.push_back(Time([&] { api.HandleMouseMove(handle, x, y, held); }));
    }
    api.HandleMouseUp(handle, x, y, pressButton, 0);
    api.Deinit(handle);
    api.Destroy(handle);
    figures.frame = Median(paints);
    figures.drag = Median(steps);
    return figures;
}

void Print(const char* what, Figures direct, Figures copy) {
    std::printf("%-22s %8.2f %8.2f %6.2f   %8.2f %8.2f %6.2f\n", what, direct.frame, copy.frame,
                direct.frame > 0 ? copy.frame / direct.frame : 0.0, direct.drag, copy.drag,
                direct.drag > 0 ? copy.drag / direct.drag : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    // The 2D frame with default lines takes most of a run: the 3D figures alone come back in seconds.
    const char* only = argc > 2 ? argv[2] : "";
    const bool plane2d = std::strcmp(only, "3d") != 0, space3d = std::strcmp(only, "2d") != 0;
    HMODULE planeModule = LoadLibraryW(L"Planeplot.dll");
    HMODULE spaceModule = LoadLibraryW(L"Spaceplot.dll");
    if (!planeModule || !spaceModule || !winhost::ResolveAll(planeModule, plane).empty() ||
        !winhost::ResolveAll(spaceModule, space).empty()) {
        std::printf("cannot load the DLLs and their exports\n");
        return 1;
    }
    std::printf("%d x %d, median milliseconds of %d calls: direct (top-level) and copy (child)\n", kWidth, kHeight,
                frames);
    std::printf("%-22s %8s %8s %6s   %8s %8s %6s\n", "", "frame", "copy", "ratio", "drag", "copy", "ratio");
    for (const bool fast : {false, true}) {
        if (!plane2d) {
            break;
        }
        static bool fastLines;
        fastLines = fast;
        auto setUp = [](PlaneplotExports& api, void* h) { api.SetUpdateGraphCallback(h, PlaneUpdate); };
        // Fast lines are an option of an initiated drawer.
        auto started = [](PlaneplotExports& api, void* h) { api.SetFastLines(h, fastLines ? 1 : 0); };
        const Figures direct =
            Measure(plane, false, frames, +setUp, +started, PLANEPLOT_BUTTON_PAN, PLANEPLOT_HELD_PAN);
        const Figures copy = Measure(plane, true, frames, +setUp, +started, PLANEPLOT_BUTTON_PAN, PLANEPLOT_HELD_PAN);
        Print(fast ? "2D, fast lines" : "2D, default lines", direct, copy);
    }
    for (const int samples : {1, 4}) {
        if (!space3d) {
            break;
        }
        static int sampleCount;
        sampleCount = samples;
        auto setUp = [](SpaceplotExports& api, void* h) {
            api.SetGetGraphRangesCallback(h, SpaceRanges);
            api.SetGetFunctionGraphPropertiesCallback(h, SpaceProperties);
            api.SetUpdateFunctionGraphCallback(h, SpaceUpdate);
        };
        auto started = [](SpaceplotExports& api, void* h) { api.SetMultisampling(h, sampleCount); };
        auto measure = [&](bool copy) {
            return Measure(space, copy, frames, +setUp, +started, SPACEPLOT_BUTTON_ROTATE, SPACEPLOT_HELD_ROTATE);
        };
        const Figures direct = measure(false);
        const Figures copy = measure(true);
        Print(samples > 1 ? "3D, 4 samples" : "3D, 1 sample", direct, copy);
    }
    FreeLibrary(spaceModule);
    FreeLibrary(planeModule);
    return 0;
}
