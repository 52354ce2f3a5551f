// View control through the real Planeplot.dll on a real display: the wheel's
// zoom as the update callback sees it (the x range it is asked for), the view
// set, read and reset, and the frame of a reset view equal, pixel for pixel,
// to the frame Init gave. The new exports are found by name.
//
// A small window keeps the frames cheap (a Direct2D line costs a few hundred
// microseconds here); nothing is timed.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Window;

using planeplot_host::api;

constexpr int kWidth = 200;
constexpr int kHeight = 150;
// Serves as a bad input, and as the starting value of outputs: a GetView that writes nothing
// leaves NaN behind, and every comparison with NaN fails.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the update callback was last asked for, and how often.
struct Asked {
    // Set to zero by the tests before each step they count. The other fields are left alone, so
    // they still hold the latest range when a step asks for nothing.
    int calls = 0;
    int count = 0;
    double xMin = 0.0;
    double xMax = 0.0;
} asked;

// Draws y = x and records the request. The step is the range divided by count, not count - 1: for
// -2.01 ... 2.01 and 201 values it is 0.02, and the last value is 1.99, one step short of xMax.
void PLANEPLOT_CALL Line(int, double xMin, double xMax, double* values, int count) {
    ++asked.calls;
    asked.count = count;
    asked.xMin = xMin;
    asked.xMax = xMax;
    for (int i = 0; i < count; ++i) values[i] = xMin + i * (xMax - xMin) / count;
}

bool Near(double a, double b, double tolerance = 1e-9) { return std::fabs(a - b) <= tolerance; }

// The x range a notch asks for: ten zoom steps about the client column x.
struct Range {
    double xMin, xMax;
};
// Computes the expected range independently of the DLL. For -2.01 ... 2.01 and column 50, fx is
// 0.25 and the anchor wx is -1.005, and that world point must stay at the same quarter of the view
// after the zoom.
Range AfterNotches(Range r, int notches, double x) {
    const double fx = x / kWidth;  // the view spans width + 1 columns; the anchor's fraction is of width
    const double wx = (r.xMax - r.xMin) * fx + r.xMin;
    double factor = 1.0;
    // A positive notch count zooms in by the reciprocal of the zoom step and a negative one zooms
    // out by the step itself. The sign is used up here, so the loop counts with the absolute
    // value.
    const double step = notches > 0 ? 1.0 / PLANEPLOT_ZOOM_STEP : PLANEPLOT_ZOOM_STEP;
    for (int i = 0; i < 10 * std::abs(notches); ++i) factor *= step;
    const double span = (r.xMax - r.xMin) * factor;
    // The two ends are span apart, and wx lies at the fraction fx between them, which is what
    // keeps the point under the pointer still.
    return Range{wx - span * fx, wx + span * (1 - fx)};
}

// Relies on Run having drawn a frame first, because the starting range is taken from the
// callback's last request. Each step then works on the view the step before it left, so the order
// matters.
void CheckWheel(PlaneplotHandle h) {
    const Range initial{asked.xMin, asked.xMax};
    WINHOST_CHECKF("the first view spans the client at 0.02 a column", Near(initial.xMin, -2.01) &&
                                                                        Near(initial.xMax, 2.01),
                   "%.17g ... %.17g", initial.xMin, initial.xMax);

    asked.calls = 0;
    // The call reports success although no refresh follows. The half notch has to be remembered,
    // or the second half could not complete a whole one.
    WINHOST_CHECK("half a notch is taken", api.HandleMouseWheel(h, 50, 40, PLANEPLOT_WHEEL_NOTCH / 2) == 1);
    WINHOST_CHECKF("half a notch asks for nothing", asked.calls == 0, "%d calls", asked.calls);
    WINHOST_CHECK("the other half is taken", api.HandleMouseWheel(h, 50, 40, PLANEPLOT_WHEEL_NOTCH / 2) == 1);
    const Range in = AfterNotches(initial, 1, 50);
    WINHOST_CHECKF("the notch asks once, for the range zoomed in about the pointer",
                   asked.calls == 1 && asked.count == kWidth + 1 && Near(asked.xMin, in.xMin) &&
                       Near(asked.xMax, in.xMax),
                   "%d calls of %d, %.17g ... %.17g, expected %.17g ... %.17g", asked.calls, asked.count, asked.xMin,
                   asked.xMax, in.xMin, in.xMax);

    // The range is copied before the call because the callback will overwrite it. The pointer is
    // now at column 150, a fraction of 0.75, so an anchor left over from the first zoom would give
    // a different range.
    asked.calls = 0;
    const Range before{asked.xMin, asked.xMax};
    // Both notches arrive in one delta and must cost a single request, not one for each notch.
    WINHOST_CHECK("two notches back in one call", api.HandleMouseWheel(h, 150, 40, -2 * PLANEPLOT_WHEEL_NOTCH) == 1);
    const Range out = AfterNotches(before, -2, 150);
    WINHOST_CHECKF("two notches back ask once, for the range zoomed out about the pointer",
                   asked.calls == 1 && Near(asked.xMin, out.xMin) && Near(asked.xMax, out.xMax),
                   "%d calls, %.17g ... %.17g, expected %.17g ... %.17g", asked.calls, asked.xMin, asked.xMax,
                   out.xMin, out.xMax);

    struct Extreme {
        const char* name;
        int delta;
        int x, y;
    };
    // These deltas are huge, and INT_MIN has no positive counterpart in an int. Points far outside
    // the client area put the anchor fraction well beyond 0 ... 1: column 32767 of 200 gives about
    // 164.
    const Extreme extremes[] = {
        {"INT_MAX", INT_MAX, 100, 75},
        {"INT_MIN", INT_MIN, 100, 75},
        {"INT_MAX about a point far outside", INT_MAX, 32767, -32768},
        {"INT_MIN about the most extreme point", INT_MIN, INT_MIN, INT_MAX},
    };
    for (const Extreme& e : extremes) {
        asked.calls = 0;
        const int result = api.HandleMouseWheel(h, e.x, e.y, e.delta);
        double b[4] = {kNaN, kNaN, kNaN, kNaN};
        api.GetView(h, &b[0], &b[1], &b[2], &b[3]);
        // No exact range is predicted for these. The view only has to be finite, in order and
        // inside the world's limits of -1e6 ... 1e6 on both axes.
        const bool sound = std::isfinite(b[0]) && std::isfinite(b[1]) && std::isfinite(b[2]) &&
                           std::isfinite(b[3]) && b[0] < b[1] && b[2] < b[3] && b[0] >= -1e6 && b[1] <= 1e6 &&
                           b[2] >= -1e6 && b[3] <= 1e6;
        const std::string name = std::string("wheel ") + e.name + ": one refresh, a sound view";
        // The left edge is compared exactly, not with Near: the view read back must be the very
        // number the callback was given.
        WINHOST_CHECKF(name.c_str(), result == 1 && asked.calls == 1 && sound && b[0] == asked.xMin,
                       "result %d, %d calls, x %.17g ... %.17g, y %.17g ... %.17g", result, asked.calls, b[0], b[1],
                       b[2], b[3]);
    }
}

// Each row sets all four bounds, so it does not matter where the extreme wheel deltas left the
// view. The last accepted row becomes the baseline for the rejected requests.
void CheckSetAndGet(PlaneplotHandle h) {
    struct Row {
        const char* name;
        int proportional;
        double xMin, xMax, yMin, yMax;
        double expectXMin, expectXMax, expectYMin, expectYMax;
    };
    // The y request needs 4 / 151, about 0.0265 a row, and the x request only 4 / 201, about
    // 0.0199 a column. The coarser scale wins so that nothing asked for is cut off: x gets a
    // half-span of about 2.662 and runs from about -1.662 to 3.662 around its centre 1.
    const double grownX = (kWidth + 1) * (4.0 / (kHeight + 1)) * 0.5;  // x half-span at the y request's scale
    const Row rows[] = {
        {"independent: each axis as asked", 0, -1, 3, -2, 2, -1, 3, -2, 2},
        {"proportional: x grows about its centre", 1, -1, 3, -2, 2, 1 - grownX, 1 + grownX, -2, 2},
        {"beyond the world: cut at its limit", 0, -3e6, 3e6, -1, 1, -1e6, 1e6, -1, 1},
    };
    for (const Row& row : rows) {
        asked.calls = 0;
        const bool set = api.SetProportionalZoom(h, row.proportional) == 1;
        // Cleared again so that a refresh caused by switching the zoom mode is not counted against
        // SetView, which must ask exactly once.
        asked.calls = 0;
        const int result = api.SetView(h, row.xMin, row.xMax, row.yMin, row.yMax);
        double b[4] = {kNaN, kNaN, kNaN, kNaN};
        const int read = api.GetView(h, &b[0], &b[1], &b[2], &b[3]);
        const std::string name = std::string("set view, ") + row.name;
        WINHOST_CHECKF(name.c_str(),
                       set && result == 1 && read == 1 && asked.calls == 1 && Near(b[0], row.expectXMin) &&
                           Near(b[1], row.expectXMax) && Near(b[2], row.expectYMin) && Near(b[3], row.expectYMax) &&
                           b[0] == asked.xMin && b[1] == asked.xMax,
                       "result %d/%d, %d calls, asked %.17g ... %.17g, read x %.17g ... %.17g, y %.17g ... %.17g",
                       result, read, asked.calls, asked.xMin, asked.xMax, b[0], b[1], b[2], b[3]);
    }

    // Holds the view of the last row above, x -1e6 ... 1e6 and y -1 ... 1. A rejected request must
    // leave these four numbers exactly as they are, so they are compared without a tolerance.
    double before[4] = {0, 0, 0, 0};
    api.GetView(h, &before[0], &before[1], &before[2], &before[3]);
    // Each row spoils one axis and leaves the other valid, so a request applied axis by axis would
    // show as a partly changed view.
    const struct {
        const char* name;
        double xMin, xMax, yMin, yMax;
    } bad[] = {
        {"NaN", kNaN, 1, 0, 1},
        {"an infinity", 0, 1, 0, HUGE_VAL},
        {"an empty range", 0, 1, 2, 2},
        {"an inverted range", 1, 0, 0, 1},
    };
    for (const auto& row : bad) {
        asked.calls = 0;
        const int result = api.SetView(h, row.xMin, row.xMax, row.yMin, row.yMax);
        double after[4] = {0, 0, 0, 0};
        api.GetView(h, &after[0], &after[1], &after[2], &after[3]);
        const bool unchanged =
            after[0] == before[0] && after[1] == before[1] && after[2] == before[2] && after[3] == before[3];
        const std::string name = std::string("set view with ") + row.name + " fails and changes nothing";
        WINHOST_CHECKF(name.c_str(), result == 0 && asked.calls == 0 && unchanged, "result %d, %d calls", result,
                       asked.calls);
    }
    // Only the last output is null. The first three keep their sevens only if all the pointers are
    // checked before any is written.
    double out[3] = {7, 7, 7};
    WINHOST_CHECK("get view with a null output fails and writes nothing",
                  api.GetView(h, &out[0], &out[1], &out[2], nullptr) == 0 && out[0] == 7 && out[1] == 7 && out[2] == 7);
}

// Pixels that differ between two captures of the same size (all of them
// when the sizes differ).
int Differences(const Capture& a, const Capture& b) {
    // The lower bound of 1 matters when the first capture is empty: its area of 0 would otherwise
    // read as two equal pictures.
    if (a.Width() != b.Width() || a.Height() != b.Height()) return std::max(a.Width() * a.Height(), 1);
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const winhost::Rgb p = a.At(x, y), q = b.At(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) ++n;
        }
    return n;
}

void Run() {
    Window window(0, 0, kWidth, kHeight);
    WINHOST_CHECK("window", static_cast<bool>(window));
    PlaneplotHandle h = nullptr;
    WINHOST_CHECK("create", api.Create(&h) == 1);
    // The handle exists but has no window yet, so each control must return 0 and not act on a view
    // that is not there.
    WINHOST_CHECK("before Init the view controls fail", api.ResetView(h) == 0 &&
                                                            api.HandleMouseWheel(h, 0, 0, 120) == 0 &&
                                                            api.SetView(h, -1, 1, -1, 1) == 0);
    // The callback is registered before Init and AddGraph, so the first request for the line is
    // already recorded for CheckWheel. The chain stops at the first call that fails.
    WINHOST_CHECK("start", api.SetUpdateGraphCallback(h, Line) == 1 && api.Init(h, window.Handle()) == 1 &&
                               api.AddGraph(h) == 1 && api.HandlePaint(h) == 1);
    // The first frame is the one with the line on it (Init and AddGraph
    // drew frames before it): the gradient and the line in its default red.
    const Capture first = winhost::Awaited(window.Handle(), "the first frame", [](const Capture& c) {
        // Both conditions are needed: the gradient alone would also match a frame drawn before the
        // line was added. A line across the window should light at least kWidth / 2 = 100 red
        // pixels.
        const bool gradient = winhost::Near(c.Brightest(120, 3, 190, 9), planeplot_host::kTopColour, 3);
        return gradient && c.Count(0, 0, kWidth, kHeight, [](winhost::Rgb p, int, int) {
                               return p.r > 150 && p.g < 100 && p.b < 100;
                           }) >= kWidth / 2;
    });
    WINHOST_CHECK("the first frame was read", !first.Empty());

    // Zoom to mouse stays off: the wheel zooms about the pointer regardless.
    CheckWheel(h);
    // Leaves the view a million units wide to each side and proportional zoom off, so the reset
    // below has to undo a large change.
    CheckSetAndGet(h);
    const Capture moved = winhost::Awaited(window.Handle(), "the changed view",
                                           [&](const Capture& c) { return Differences(first, c) > 0; });

    // The range must return to that of Init, not to the last accepted SetView, and with a single
    // request.
    asked.calls = 0;
    WINHOST_CHECK("reset view", api.ResetView(h) == 1);
    WINHOST_CHECKF("reset view asks once for the range of Init",
                   asked.calls == 1 && Near(asked.xMin, -2.01) && Near(asked.xMax, 2.01), "%d calls, %.17g ... %.17g",
                   asked.calls, asked.xMin, asked.xMax);
    // Reset drew the frame: no paint in between.
    const Capture reset = winhost::Awaited(window.Handle(), "the reset view",
                                           [&](const Capture& c) { return Differences(first, c) == 0; });
    const int movedDiff = Differences(first, moved);
    const int resetDiff = Differences(first, reset);
    Note("pixels unlike the first frame: %d after the view changes, %d after the reset", movedDiff, resetDiff);
    // Gives the next check its meaning: had the view changes never reached the screen, the reset
    // picture would match the first one without any reset.
    WINHOST_CHECKF("the changed view drew another picture", movedDiff > 0, "%d pixels differ", movedDiff);
    WINHOST_CHECKF("the reset view draws the first picture again", resetDiff == 0, "%d pixels differ", resetDiff);

    // Deinit comes before Destroy, and the window, a local of this function, outlives both.
    WINHOST_CHECK("deinit", api.Deinit(h) == 1);
    WINHOST_CHECK("destroy", api.Destroy(h) == 1);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {{"view", Run}}, planeplot_host::Callbacks::kOwn);
}
