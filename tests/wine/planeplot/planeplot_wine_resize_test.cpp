// A Planeplot drawer whose window changes: a resize resamples the graphs
// and redraws the whole new area, a client area of no width or height is
// drawn without failing, and the real resources are released and made
// again across Deinit and Init.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cstdint>

namespace {

using namespace planeplot_host;
using winhost::Capture;
using winhost::Note;
using winhost::Rgb;
using winhost::Window;

void CheckResize() {
    host.Reset();
    Scene scene(200, 150, 1);
    if (!WINHOST_CHECK("resize: start", scene.ready)) return;

    host.updates.clear();
    scene.window.Resize(300, 200);
    WINHOST_CHECK("resize: handled", api.HandleResize(scene.Handle()) == 1);
    WINHOST_CHECKF("resize: one update", host.updates.size() == 1, "%u updates", unsigned(host.updates.size()));
    if (host.updates.size() != 1) return;
    const UpdateCall call = host.updates[0];
    Note("after the resize: count %d, x from %.17g to %.17g", call.count, call.xMin, call.xMax);
    WINHOST_CHECKF("resize: count 301, same scale and centre",
                   call.count == 301 && Close(call.xMin, -InitialXMax(300), 1e-12) &&
                       Close(call.xMax, InitialXMax(300), 1e-12),
                   "count %d, x from %.17g to %.17g", call.count, call.xMin, call.xMax);

    // The target and the gradient follow the window: the new bottom-right
    // corner shows the gradient's bottom colour.
    const Rgb corner = winhost::AwaitedBrightest(scene.window.Handle(), "resize: the new corner", 250, 186, 296, 196,
                                                 kBottomColour, 5);
    Note("bottom right after the resize: (%d, %d, %d)", corner.r, corner.g, corner.b);
    WINHOST_CHECKF("resize: the frame fills the new area", winhost::Near(corner, kBottomColour, 5), "(%d, %d, %d)",
                   corner.r, corner.g, corner.b);
}

// The real resources are released and made again: the drawer draws after
// every Init, and Destroy takes an initiated drawer down.
void CheckLifecycle() {
    host.Reset();
    Window window(0, 0, 120, 90);
    PlaneplotHandle h = nullptr;
    WINHOST_CHECK("lifecycle: create", api.Create(&h) == 1 && h);
    if (!h) return;
    WINHOST_CHECK("lifecycle: window -1 refused", api.Init(h, reinterpret_cast<void*>(~std::uintptr_t{0})) == 0);
    int cycles = 0;
    for (int i = 0; i < 3; ++i) {
        int initiated = -1;
        const bool init = api.Init(h, window.Handle()) == 1;
        const bool add = api.AddGraph(h) == 1;
        const bool state = api.GetInitiated(h, &initiated) == 1 && initiated == 1;
        const Rgb top = winhost::AwaitedBrightest(window.Handle(), "lifecycle", 70, 3, 110, 8, kTopColour, 3);
        const bool deinit = api.Deinit(h) == 1;
        cycles += init && add && state && winhost::Near(top, kTopColour, 3) && deinit;
    }
    WINHOST_CHECKF("lifecycle: init, draw, deinit three times", cycles == 3, "%d good cycles", cycles);
    WINHOST_CHECK("lifecycle: init again", api.Init(h, window.Handle()) == 1);
    WINHOST_CHECK("lifecycle: destroy an initiated drawer", api.Destroy(h) == 1);

    // A null window goes through to the platform; whatever it answers, the
    // drawer's state agrees with the result.
    PlaneplotHandle n = nullptr;
    api.Create(&n);
    const int result = api.Init(n, nullptr);
    int initiated = -1;
    api.GetInitiated(n, &initiated);
    Note("Init on a null window returned %d", result);
    WINHOST_CHECKF("lifecycle: null window is consistent", initiated == result, "returned %d, initiated %d", result,
                   initiated);
    WINHOST_CHECK("lifecycle: destroy after a null window", api.Destroy(n) == 1);
}

// A client area of no width or height is drawn without failing, whether the
// drawer starts on it or the window shrinks to it, and the drawer comes back
// to a full picture when the window grows again.
void CheckZeroSize() {
    const struct {
        const char* name;
        SIZE start, shrunk;
    } rows[] = {
        {"zero size from the start", {0, 0}, {0, 0}},
        {"zero height from the start", {120, 0}, {120, 0}},
        {"shrunk to zero height", {120, 90}, {120, 0}},
        {"shrunk to zero width", {120, 90}, {0, 90}},
        {"shrunk to nothing", {120, 90}, {0, 0}},
    };
    for (const auto& row : rows) {
        host.Reset();
        Scene scene(row.start.cx, row.start.cy, 1);
        const PlaneplotHandle h = scene.Handle();
        scene.window.Resize(row.shrunk.cx, row.shrunk.cy);
        const bool shrunk = api.HandleResize(h) == 1 && api.HandlePaint(h) == 1;
        const int count = host.updates.empty() ? -1 : host.updates.back().count;
        scene.window.Resize(120, 90);
        const bool grown = api.HandleResize(h) == 1;
        const Rgb top = winhost::AwaitedBrightest(scene.window.Handle(), row.name, 70, 3, 110, 8, kTopColour, 3);
        WINHOST_CHECKF(row.name,
                       scene.ready && shrunk && count == row.shrunk.cx + 1 && grown &&
                           winhost::Near(top, kTopColour, 3),
                       "started %d, shrunk %d (count %d), grown %d, top (%d, %d, %d)", scene.ready, shrunk, count,
                       grown, top.r, top.g, top.b);
    }
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {
        {"resize", CheckResize},
        {"lifecycle", CheckLifecycle},
        {"zero-size", CheckZeroSize},
    });
}
