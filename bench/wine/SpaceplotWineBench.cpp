// The i686 code under Wine: the mesh builds against the hand-written floor
// (goal: within 1.1 times), then a refresh through Spaceplot.dll on a real
// window, the host's callbacks and the frame the export draws left out.
// Prints one line per figure for bench/run.sh:
//   mesh <case> build-ns <n> floor-ns <n>
//   refresh <case> ns <n>
//   pick <case> pick-ns <n> frame-ns <n> waited-frame-ns <n>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "MeshCases.h"
#include "spaceplot/SpaceplotExports.h"
#include "tests/wine/common/Library.h"

namespace {

using namespace QelGraphDrawer::Bench3D;

double Now() {
    static const double toNs = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1e9 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * toNs;
}

volatile std::uint32_t sink;

int Runs(int n) { return n <= 100 ? 300 : 60; }

void MeshBuilds() {
    for (const MeshCase& c : kMeshCases) {
        MeshRun run(c);
        const std::string differs = run.Compare();
        if (!differs.empty()) {
            std::printf("mesh %s FAILED: %s\n", c.name, differs.c_str());
            continue;
        }
        double floor = 1e300, build = 1e300;
        for (int i = 0; i < Runs(c.n); ++i) {
            const double t0 = Now();
            sink = run.Floor();
            const double t1 = Now();
            sink = run.Library().indexBytes;
            const double t2 = Now();
            floor = std::min(floor, t1 - t0);
            build = std::min(build, t2 - t1);
        }
        std::printf("mesh %s build-ns %.0f floor-ns %.0f\n", c.name, build, floor);
    }
}

// ---- the refresh through the DLL
//
// Each export draws a frame after its refresh, and under Wine that frame
// costs many times the refresh. So the drawer holds the measured graph and a
// 2 x 2 function graph after it, and Spaceplot_UpdateGraphCaches refreshes
// both before its one frame: from the return of the measured graph's sample
// callback to the first callback of the small one is the measured graph's
// mesh build and upload, with no host code inside it.

struct Host {
    std::vector<double> samples;
    int n = 0;
    double samplesDone = 0;  // when the measured graph's samples were written
    double markerReached = 0;
};
Host host;

constexpr int kMarker = 1;

void SPACEPLOT_CALL Ranges(double*, double*, double*, double*) {
    if (host.samplesDone != 0 && host.markerReached == 0) {
        host.markerReached = Now();
    }
}
void SPACEPLOT_CALL FunctionProperties(int index, int* x, int* y, unsigned char*, unsigned char*, unsigned char*) {
    *x = *y = index == kMarker ? 2 : host.n;
}
void SPACEPLOT_CALL FunctionValues(int index, double, double, double, double, double* values, int x, int y) {
    if (index != kMarker) {
        std::memcpy(values, host.samples.data(), static_cast<std::size_t>(x) * y * sizeof(double));
        host.samplesDone = Now();
    }
}
void SPACEPLOT_CALL SurfaceProperties(int, int* u, int* v, double*, double*, double*, double*, unsigned char*,
                                      unsigned char*, unsigned char*) {
    *u = host.n, *v = host.n;
}
void SPACEPLOT_CALL SurfacePoints(int, double, double, double, double, double* points, int u, int v) {
    std::memcpy(points, host.samples.data(), 3 * static_cast<std::size_t>(u) * v * sizeof(double));
    host.samplesDone = Now();
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    return DefWindowProcA(window, message, w, l);
}

HWND MakeWindow() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "SpaceplotBench";
    RegisterClassA(&wc);
    return CreateWindowExA(0, wc.lpszClassName, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 16, 16, nullptr, nullptr,
                           wc.hInstance, nullptr);
}

// Spaceplot.dll loaded by name with every export, or null after a FAILED line for `figure`.
HMODULE LoadSpaceplot(SpaceplotExports& api, const char* figure) {
    HMODULE dll = LoadLibraryA("Spaceplot.dll");
    if (!dll || !winhost::ResolveAll(dll, api).empty()) {
        std::printf("%s FAILED: Spaceplot.dll or an export missing\n", figure);
        if (dll) FreeLibrary(dll);
        return nullptr;
    }
    return dll;
}

// A drawer on the window holding the measured graph of case `c`, or null
// after a FAILED line for `figure`.
SpaceplotHandle DrawerFor(const SpaceplotExports& api, HWND window, const MeshCase& c, const char* figure) {
    host.n = c.n;
    host.samples = c.parametric ? Torus(c.n) : Heights(c.n);
    SpaceplotHandle h = nullptr;
    if (!api.Create(&h) || !api.Init(h, window)) {
        std::printf("%s %s FAILED: no drawer\n", figure, c.name);
        if (h) api.Destroy(h);
        return nullptr;
    }
    api.SetGetFunctionGraphPropertiesCallback(h, &FunctionProperties);
    api.SetUpdateFunctionGraphCallback(h, &FunctionValues);
    api.SetGetParametricSurfaceGraph3DPropertiesCallback(h, &SurfaceProperties);
    api.SetUpdateParametricSurfaceGraph3DCallback(h, &SurfacePoints);
    api.SetGetGraphRangesCallback(h, &Ranges);
    (c.parametric ? api.AddParametricSurfaceGraph : api.AddGraph)(h);
    return h;
}

void Refreshes() {
    SpaceplotExports api;
    HMODULE dll = LoadSpaceplot(api, "refresh");
    if (!dll) return;
    const HWND window = MakeWindow();
    for (const MeshCase& c : kMeshCases) {
        SpaceplotHandle h = DrawerFor(api, window, c, "refresh");
        if (!h) continue;
        api.AddGraph(h);
        double best = 1e300;
        for (int i = 0; i < Runs(c.n) / 4; ++i) {
            host.samplesDone = host.markerReached = 0;
            api.UpdateGraphCaches(h);
            if (host.markerReached > 0) {
                best = std::min(best, host.markerReached - host.samplesDone);
            }
        }
        std::printf("refresh %s ns %.0f\n", c.name, best);
        // Colour by height: the refresh and the frame, with the map off and on.
        for (int map : {SPACEPLOT_COLOR_MAP_OFF, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW}) {
            api.SetColorMap(h, map);
            double refresh = 1e300, frame = 1e300;
            for (int i = 0; i < Runs(c.n) / 4; ++i) {
                host.samplesDone = host.markerReached = 0;
                api.UpdateGraphCaches(h);
                if (host.markerReached > 0) refresh = std::min(refresh, host.markerReached - host.samplesDone);
                const double start = Now();
                api.HandlePaint(h);
                frame = std::min(frame, Now() - start);
            }
            std::printf("colormap %d %s refresh-ns %.0f frame-ns %.0f\n", map, c.name, refresh, frame);
        }
        api.Destroy(h);
    }
    DestroyWindow(window);
    FreeLibrary(dll);
}

// ---- the pick beside one frame
//
// A 320 x 240 window holding the measured graph. Best of a run each:
// Spaceplot_Pick at the window's centre, one after another (the one-pixel
// pass and its read-back, which waits for the device to finish it);
// Spaceplot_HandlePaint (one frame as the export returns it: Wine finishes
// it on a thread of its own); and Spaceplot_RenderToBitmap (the same frame,
// waited for, as the pick waits). The first pick, which makes the pick's
// objects, is left out.

void Picks() {
    SpaceplotExports api;
    HMODULE dll = LoadSpaceplot(api, "pick");
    if (!dll) return;
    const HWND window = MakeWindow();
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const MeshCase& c : kMeshCases) {
        SpaceplotHandle h = DrawerFor(api, window, c, "pick");
        if (!h) continue;
        int index = 0;
        float x = 0, y = 0, z = 0;
        if (!api.Pick(h, 160, 120, &index, &x, &y, &z)) {
            std::printf("pick %s FAILED: the pick returned 0\n", c.name);
            api.Destroy(h);
            continue;
        }
        std::vector<std::uint8_t> pixels(320 * 240 * 4);
        double pick = 1e300, frame = 1e300, waited = 1e300;
        for (int i = 0; i < Runs(c.n) / 8; ++i) {
            const double t0 = Now();
            api.Pick(h, 160, 120, &index, &x, &y, &z);
            const double t1 = Now();
            pick = std::min(pick, t1 - t0);
        }
        for (int i = 0; i < Runs(c.n) / 8; ++i) {
            const double t0 = Now();
            api.RenderToBitmap(h, pixels.data(), 320, 240, 320 * 4);
            const double t1 = Now();
            api.HandlePaint(h);
            const double t2 = Now();
            api.Pick(h, 160, 120, &index, &x, &y, &z);  // waits for the frame, outside the timings
            waited = std::min(waited, t1 - t0);
            frame = std::min(frame, t2 - t1);
        }
        std::printf("pick %s pick-ns %.0f frame-ns %.0f waited-frame-ns %.0f\n", c.name, pick, frame, waited);
        api.Destroy(h);
    }
    DestroyWindow(window);
    FreeLibrary(dll);
}

// A frame (a paint) and a rotation step (a drag move and its frame) of a
// 100 x 100 function graph in a 320 x 240 window, with the axes off and on.
void AxesFrames() {
    SpaceplotExports api;
    HMODULE dll = LoadSpaceplot(api, "axes");
    if (!dll) {
        return;
    }
    const HWND window = MakeWindow();
    SetWindowPos(window, nullptr, 0, 0, 320, 240, SWP_NOZORDER);
    host.n = 100;
    host.samples = Heights(host.n);
    // Off and on twice, each round a drawer of its own: the first round pays
    // for the device's first frames, so only the second is printed.
    for (const int round : {0, 1, 2, 3}) {
        const int axes = round % 2;
        SpaceplotHandle h = nullptr;
        if (!api.Create(&h) || !api.SetAxes(h, axes) || !api.Init(h, window)) {
            std::printf("axes FAILED: no drawer\n");
            continue;
        }
        api.SetGetFunctionGraphPropertiesCallback(h, &FunctionProperties);
        api.SetUpdateFunctionGraphCallback(h, &FunctionValues);
        api.AddGraph(h);
        api.HandleMouseDown(h, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0);
        double paint = 1e300;
        double rotate = 1e300;
        for (int i = 0; i < 40; ++i) {
            const double start = Now();
            api.HandlePaint(h);
            const double painted = Now();
            api.HandleMouseMove(h, i % 2, i % 2, SPACEPLOT_HELD_ROTATE);
            paint = std::min(paint, painted - start);
            rotate = std::min(rotate, Now() - painted);
        }
        if (round >= 2) {
            std::printf("axes %s frame-ns %.0f rotate-step-ns %.0f\n", axes ? "on" : "off", paint, rotate);
        }
        api.Destroy(h);
    }
    DestroyWindow(window);
    FreeLibrary(dll);
}

}  // namespace

int main(int argc, char** argv) {
    const bool meshOnly = argc > 1 && std::strcmp(argv[1], "--mesh-only") == 0;
    MeshBuilds();
    if (!meshOnly) {
        Refreshes();
        Picks();
        AxesFrames();
    }
    std::fflush(stdout);
    return 0;
}
