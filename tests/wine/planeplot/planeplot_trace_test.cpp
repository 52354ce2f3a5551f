// The trace through the real Planeplot.dll on a real display
// (Planeplot_PixelToWorld, Planeplot_WorldToPixel, Planeplot_Pick,
// Planeplot_SetTrace, Planeplot_GetTrace, Planeplot_SetTraceRadius,
// Planeplot_SetTraceCallback, Planeplot_MoveTrace, Planeplot_TraceGraph): the
// pixel of a world point and back, a pick on the line, the ring drawn
// where WorldToPixel puts the traced point, in the graph's colour, the label
// legible beside it (dark pixels in its box), the ring gone when the pointer
// leaves the graph, and the keyboard's step moving it one column a step.
//
// The view holds no axis, so the only red above the graph's line is the
// ring, and the only dark pixels away from the edges' labels are the trace's.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cmath>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;

using planeplot_host::api;
using planeplot_host::host;

constexpr int kWidth = 200;
constexpr int kHeight = 150;

struct Traced {
    int calls = 0;
    int graph = -2;
    double x = 0, y = 0, along = 0;
} traced;
void PLANEPLOT_CALL OnTrace(int graph, double x, double y, double along) {
    ++traced.calls;
    traced.graph = graph;
    traced.x = x;
    traced.y = y;
    traced.along = along;
}

bool Red(Rgb p, int, int) { return p.r > 150 && p.g < 110 && p.b < 110; }
bool Dark(Rgb p, int, int) { return p.r < 90 && p.g < 90 && p.b < 90; }

// Red pixels in the ring's upper half: above the line, within its radius.
int RingAbove(const Capture& c, int x, int y) { return c.Count(x - 6, y - 6, x + 7, y - 2, Red); }

void Run() {
    host.functions = {[](double) { return 2.5; }};
    planeplot_host::Scene scene(kWidth, kHeight, 1);
    WINHOST_CHECK("scene", scene.ready);
    const PlaneplotHandle h = scene.Handle();
    const HWND window = scene.window.Handle();
    WINHOST_CHECK("a view without axes", api.SetProportionalZoom(h, 0) == 1 && api.SetView(h, 1, 5, 1, 4) == 1);
    double lineX = 0, lineY = 0;
    WINHOST_CHECK("the line's pixel", api.WorldToPixel(h, 3.0, 2.5, &lineX, &lineY) == 1);
    const int row = int(std::lround(lineY));
    double wx = 0, wy = 0;
    WINHOST_CHECKF("PixelToWorld undoes WorldToPixel",
                   api.PixelToWorld(h, lineX, lineY, &wx, &wy) == 1 && planeplot_host::Close(wx, 3.0, 1e-9) &&
                       planeplot_host::Close(wy, 2.5, 1e-9),
                   "(%.17g, %.17g)", wx, wy);
    int picked = -7;
    double along = -1;
    WINHOST_CHECKF("a pick beside the line finds it",
                   api.Pick(h, int(std::lround(lineX)), row + 2, PLANEPLOT_TRACE_RADIUS_DEFAULT, &picked, &wx, &wy,
                            &along) == 1 &&
                       picked == 0 && planeplot_host::Close(wy, 2.5, 1e-9),
                   "graph %d at (%.17g, %.17g)", picked, wx, wy);
    const Capture before = winhost::Awaited(window, "the line", [&](const Capture& c) {
        return c.Count(20, row - 1, kWidth - 20, row + 2, Red) > kWidth / 2;
    });
    WINHOST_CHECK("the line was read", !before.Empty());

    WINHOST_CHECK("trace on", api.SetTraceCallback(h, OnTrace) == 1 && api.SetTrace(h, 1) == 1 &&
                                  api.SetTraceRadius(h, PLANEPLOT_TRACE_RADIUS_DEFAULT) == 1);
    PlaneplotBool on = false;
    WINHOST_CHECK("GetTrace reads it back", api.GetTrace(h, &on) == 1 && on);
    WINHOST_CHECK("a move beside the line", api.HandleMouseMove(h, 70, row + 3, 0) == 1);
    WINHOST_CHECKF("the callback got the point on the line", traced.calls == 1 && traced.graph == 0 &&
                                                                 planeplot_host::Close(traced.y, 2.5, 1e-12),
                   "%d calls, graph %d, (%.17g, %.17g), along %g", traced.calls, traced.graph, traced.x, traced.y,
                   traced.along);
    double px = 0, py = 0;
    WINHOST_CHECK("the traced point's pixel", api.WorldToPixel(h, traced.x, traced.y, &px, &py) == 1);
    const int mx = int(std::lround(px)), my = int(std::lround(py));
    Note("traced (%.6g, %.6g) at pixel (%.2f, %.2f), along %.6g", traced.x, traced.y, px, py, traced.along);
    WINHOST_CHECKF("the marker is at the pointer's column", mx == 70 && my == row, "(%d, %d), line row %d", mx, my,
                   row);
    // The label box: right of and above the ring, about 60 by 20 pixels.
    auto labelDark = [&](const Capture& c) { return c.Count(mx + 8, my - 30, mx + 80, my - 8, Dark); };
    const int darkBefore = labelDark(before);
    const Capture marked = winhost::Awaited(window, "the ring and its label", [&](const Capture& c) {
        return RingAbove(c, mx, my) >= 3 && labelDark(c) >= 10;
    });
    const int ring = RingAbove(marked, mx, my);
    const int dark = labelDark(marked);
    Note("red ring pixels above the line: %d (before: %d); dark label pixels: %d (before: %d)", ring,
         RingAbove(before, mx, my), dark, darkBefore);
    WINHOST_CHECKF("the ring is drawn where WorldToPixel says, in the graph's red",
                   ring >= 3 && RingAbove(before, mx, my) == 0, "%d red pixels", ring);
    WINHOST_CHECKF("the label is legible", dark >= 10 && darkBefore == 0, "%d dark pixels", dark);

    WINHOST_CHECK("ten columns on", api.MoveTrace(h, 10) == 1 && traced.calls == 2);
    WINHOST_CHECK("the stepped point's pixel", api.WorldToPixel(h, traced.x, traced.y, &px, &py) == 1);
    const int sx = int(std::lround(px));
    WINHOST_CHECKF("one column a step", sx == mx + 10, "column %d after %d", sx, mx);
    const Capture stepped = winhost::Awaited(window, "the stepped ring", [&](const Capture& c) {
        return RingAbove(c, sx, my) >= 3 && RingAbove(c, mx - 4, my) == 0;
    });
    WINHOST_CHECKF("the ring moved with the step", RingAbove(stepped, sx, my) >= 3, "%d red pixels",
                   RingAbove(stepped, sx, my));

    WINHOST_CHECK("the pointer leaves the graph", api.HandleMouseMove(h, 70, row - 40, 0) == 1);
    WINHOST_CHECK("the callback says so", traced.calls == 3 && traced.graph == -1);
    WINHOST_CHECK("the keyboard traces the graph again", api.TraceGraph(h, 0) == 1 && traced.calls == 4 &&
                                                             traced.graph == 0);
    WINHOST_CHECK("and leaves it", api.SetTrace(h, 0) == 1 && traced.calls == 5 && traced.graph == -1);
    const Capture gone = winhost::Awaited(window, "the ring gone", [&](const Capture& c) {
        return RingAbove(c, sx, my) == 0 && labelDark(c) == 0;
    });
    WINHOST_CHECKF("the ring and the label are gone", RingAbove(gone, sx, my) == 0 && labelDark(gone) == 0,
                   "%d red, %d dark pixels", RingAbove(gone, sx, my), labelDark(gone));
}

}  // namespace

int main(int argc, char** argv) { return planeplot_host::Main(argc, argv, {{"trace", Run}}); }
