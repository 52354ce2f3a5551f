// The cost of one 2D drag step on a real display (under Wine here): a pan of
// a demo-sized scene of function graphs, with fast lines off and on. Prints,
// for each window size, graph count and mode, the median, fastest and
// slowest step of several runs. A benchmark, not a test: nothing fails.
//   planeplot_drag_bench.exe [runs [steps]]

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "planeplot/PlaneplotExports.h"
#include "bench/common/WineClock.h"
#include "tests/wine/common/Library.h"

namespace {

using QelGraphDrawer::Bench::Milliseconds;
using QelGraphDrawer::Bench::Pump;

// Times single pan steps through Planeplot.dll, with a fresh window and drawer for each
// combination of window size, graph count and line mode. This table of exports is shared state:
// main fills it and registers the window class before the first Measure call, which needs both.
// Measure registers the two callbacks that supply curve samples and looks, drives the drag, and
// returns the raw step times. Main reduces those to one printed row.
PlaneplotExports api;

// The demo's function graphs and three more of the same kind: tan x and 1/x
// break where they jump, as the demo's do.
void PLANEPLOT_CALL OnUpdate(int index, double xMin, double xMax, double* values, int count) {
    const double pi = 3.14159265358979323846;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Dividing by count, not count - 1, leaves xMax itself out: from 0 to 10 with 5 samples, x is
    // 0, 2, 4, 6, 8.
    const double step = (xMax - xMin) / count;
    double previousBranch = 0;
    for (int i = 0; i < count; ++i) {
        const double x = xMin + i * step;
        double y = 0, branch = 0;
        switch (index) {
            case 0: y = std::sin(x); break;
            case 1: y = x * x / 10; break;
            // The branch number changes at odd multiples of pi/2, where tan jumps: x = 1.5 gives
            // floor(0.98) = 0 and x = 1.6 gives floor(1.01) = 1.
            case 2: y = std::tan(x); branch = std::floor(x / pi + 0.5); break;
            case 3: y = 1 / x; branch = x < 0 ? 0 : 1; break;
            case 4: y = 0.5 * std::cos(2 * x) - 1; break;
            default: y = std::exp(-x * x) + 0.5; break;
        }
        // The first sample on a new branch is given up as NaN to mark the break. The first sample
        // of all has no predecessor, so it is exempt.
        if (i > 0 && branch != previousBranch) y = nan;
        previousBranch = branch;
        values[i] = y;
    }
}

void PLANEPLOT_CALL OnProperties(int index, double* red, double* green, double* blue, double* lineWidth) {
    static const double looks[6][4] = {{0.85, 0.10, 0.10, 2.0}, {0.10, 0.55, 0.15, 1.5}, {0.15, 0.25, 0.85, 1.0},
                                       {0.60, 0.10, 0.65, 1.5}, {0.95, 0.50, 0.00, 1.0}, {0.00, 0.55, 0.60, 1.5}};
    // The remainder keeps a non-negative index inside the table; index 7 takes row 1.
    const double* l = looks[index % 6];
    *red = l[0];
    *green = l[1];
    *blue = l[2];
    *lineWidth = l[3];
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nonzero tells Windows the background is dealt with, so no erase is done.
    if (message == WM_ERASEBKGND) return 1;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        // Nothing is drawn here, but the BeginPaint and EndPaint pair validates the window;
        // without it Windows would keep sending WM_PAINT.
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Drag steps of `runs` drags of `steps` steps each, every step a pan of 4
// pixels, back and forth so the view stays where it started.
std::vector<double> Measure(int width, int height, int graphs, bool fast, int runs, int steps) {
    std::vector<double> times;
    HWND hwnd = CreateWindowExW(0, L"PlaneplotDragBench", L"bench", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    PlaneplotHandle handle = nullptr;
    // The tests run in order and stop at the first failure, so cleanup releases only what exists.
    // The caller sees a failure as an empty result.
    if (!hwnd || !api.Create(&handle) || !api.Init(handle, hwnd)) {
        std::printf("cannot set up %dx%d\n", width, height);
        if (handle) api.Destroy(handle);
        if (hwnd) DestroyWindow(hwnd);
        return times;
    }
    api.SetUpdateGraphCallback(handle, OnUpdate);
    api.SetGetGraphPropertiesCallback(handle, OnProperties);
    for (int i = 0; i < graphs; ++i) api.AddGraph(handle);
    api.SetFastLines(handle, fast ? 1 : 0);
    Pump();
    for (int run = 0; run < runs; ++run) {
        int x = width / 2, y = height / 2;
        api.HandleMouseMove(handle, x, y, 0);
        api.HandleMouseDown(handle, x, y, PLANEPLOT_BUTTON_PAN, 0);
        for (int s = 0; s < steps; ++s) {
            // The first half goes out and the second comes back: 20 steps reach 40 pixels right
            // and 20 down, then return to the centre. The return is exact when steps is even.
            x += (s < steps / 2) ? 4 : -4;
            y += (s < steps / 2) ? 2 : -2;
            LARGE_INTEGER t0, t1;
            QueryPerformanceCounter(&t0);
            api.HandleMouseMove(handle, x, y, PLANEPLOT_HELD_PAN);
            QueryPerformanceCounter(&t1);
            times.push_back(Milliseconds(t0, t1));
            // Messages are handled after the second clock reading, so their cost stays out of the
            // step just recorded.
            Pump();
        }
        api.HandleMouseUp(handle, x, y, PLANEPLOT_BUTTON_PAN, 0);
    }
    // The drawer was initialised on this window, so it is taken down before the window is
    // destroyed.
    api.Deinit(handle);
    api.Destroy(handle);
    DestroyWindow(hwnd);
    Pump();
    return times;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3, 10 gives 2.5.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0.0 : (n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // atoi gives 0 for text that is not a number, which the minimum raises. Two steps are the
    // least that move both out and back.
    const int steps = argc > 2 ? std::max(2, std::atoi(argv[2])) : 20;
    HMODULE module = LoadLibraryW(L"Planeplot.dll");
    if (!module || !winhost::ResolveAll(module, api).empty()) {
        std::printf("cannot load Planeplot.dll and its exports\n");
        return 1;
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    // Must match the class name Measure passes to CreateWindowExW.
    wc.lpszClassName = L"PlaneplotDragBench";
    RegisterClassExW(&wc);

    std::printf("drag step of a pan, %d runs of %d steps each, milliseconds\n", runs, steps);
    std::printf("%-9s %6s %-10s %8s %8s %8s\n", "size", "graphs", "lines", "median", "fastest", "slowest");
    const struct {
        int w, h;
    } sizes[] = {{320, 240}, {640, 480}};
    for (const auto& size : sizes) {
        for (const int graphs : {3, 6}) {
            for (const bool fast : {false, true}) {
                const std::vector<double> t = Measure(size.w, size.h, graphs, fast, runs, steps);
                // A failed setup has no times, and the minimum and maximum below would dereference
                // the end of an empty vector.
                if (t.empty()) continue;
                char label[16];
                std::snprintf(label, sizeof(label), "%dx%d", size.w, size.h);
                std::printf("%-9s %6d %-10s %8.1f %8.1f %8.1f\n", label, graphs, fast ? "fast" : "default",
                            Median(t), *std::min_element(t.begin(), t.end()),
                            *std::max_element(t.begin(), t.end()));
                // Shows each row as soon as it is measured, even when the output is buffered into
                // a pipe or file.
                std::fflush(stdout);
            }
        }
    }
    // The pointers in api are dead after this, so it comes after the last Measure.
    FreeLibrary(module);
    return 0;
}
