/*
 * Stands in for the host of the Spaceplot library in its tests: it answers the library's callbacks
 * from graph definitions the cases set up, and records each request so that a case can check order
 * and arguments. Separate helpers recompute where a point lands on screen and what colour a row
 * has, and measure captured pixels, so expected values don't come from the library under test.
 * Main ties this together: it loads the exports, opens one window shared by all cases, draws a
 * throwaway frame, then runs the cases and searches the call log for requests about undefined
 * graphs.
 */
#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace spaceplot_host {

using winhost::Drawn;
using winhost::Settled;

// Filled by winhost::Open in Main, so nothing may call through it before then. Main may also
// replace Create with a wrapper.
SpaceplotExports g_api;
// Global because the callbacks receive no context pointer: whatever they answer or record has to
// be reachable from here.
Host g_host;

namespace {

// Apart from "ranges", which has no arguments, each callback puts the graph index first. Main's
// check after a case relies on that position.
void Log(const char* name, std::vector<double> args) { g_host.calls.push_back({name, std::move(args)}); }

// A callback for a graph of the wrong kind, or an index the host never
// added, is logged with a negative index so that the order checks fail.
const GraphDef* Def(int index, Kind kind) {
    // The negative test comes first, and the size test before the subscript, so a bad index never
    // reaches the vector.
    if (index < 0 || index >= int(g_host.graphs.size()) || g_host.graphs[index].kind != kind) return nullptr;
    // Points into the vector, so the result holds only until graphs is changed; the callbacks use
    // it within one call.
    return &g_host.graphs[index];
}

}  // namespace

void SPACEPLOT_CALL Ranges(double* xMin, double* xMax, double* yMin, double* yMax) {
    Log("ranges", {});
    *xMin = g_host.xMin;
    *xMax = g_host.xMax;
    *yMin = g_host.yMin;
    *yMax = g_host.yMax;
}

void SPACEPLOT_CALL FunctionProperties(int index, int* xCount, int* yCount, unsigned char* r, unsigned char* g,
                                       unsigned char* b) {
    const GraphDef* d = Def(index, kFunction);
    Log("function properties", {double(d ? index : -1)});
    // The outputs are filled even for an unknown graph: a black 2 x 2 grid here, while the logged
    // -1 carries the failure.
    const GraphDef fallback{kFunction, 2, 2, 0, 0, 0, 0, 0, 0, 0, nullptr};
    if (!d) d = &fallback;
    *xCount = d->a;
    *yCount = d->b;
    *r = d->red;
    *g = d->green;
    *b = d->blue;
}

void SPACEPLOT_CALL FunctionUpdate(int index, double xMin, double xMax, double yMin, double yMax, double* values,
                                   int xCount, int yCount) {
    const GraphDef* d = Def(index, kFunction);
    Log("function update", {double(d ? index : -1), xMin, xMax, yMin, yMax, double(xCount), double(yCount)});
    for (int r = 0; r < yCount; ++r) {
        // Dividing by the count leaves the last sample one step short of the maximum: 4 columns
        // over 0 to 8 give x = 0, 2, 4, 6. Curves and surfaces below divide by count - 1 and do
        // reach their end.
        for (int c = 0; c < xCount; ++c) {
            // The library places column c at c / xCount of the range.
            const double x = double(c) / xCount * (xMax - xMin) + xMin;
            const double y = double(r) / yCount * (yMax - yMin) + yMin;
            double z = 0;
            // A function graph's eval gets room for a single double, unlike the three coordinates
            // it may write for a curve or surface.
            if (d && d->eval) d->eval(x, y, &z);
            values[std::size_t(r) * xCount + c] = z;
        }
    }
}

void SPACEPLOT_CALL CurveProperties(int index, int* count, double* tMin, double* tMax, unsigned char* r,
                                    unsigned char* g, unsigned char* b) {
    const GraphDef* d = Def(index, kCurve);
    Log("curve properties", {double(d ? index : -1)});
    const GraphDef fallback{kCurve, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
    if (!d) d = &fallback;
    *count = d->a;
    *tMin = d->aMin;
    *tMax = d->aMax;
    *r = d->red;
    *g = d->green;
    *b = d->blue;
}

void SPACEPLOT_CALL CurveUpdate(int index, double tMin, double tMax, double* points, int count) {
    const GraphDef* d = Def(index, kCurve);
    Log("curve update", {double(d ? index : -1), tMin, tMax, double(count)});
    for (int i = 0; i < count; ++i) {
        // Both ends are sampled: 5 points over 0 to 8 give t = 0, 2, 4, 6, 8. A single point sits
        // at tMin, which avoids dividing by zero.
        const double t = count > 1 ? tMin + (tMax - tMin) * i / (count - 1) : tMin;
        double* p = points + 3 * std::size_t(i);
        // Zeroed first, so an unknown graph, or one without eval, yields points at the origin
        // rather than leftover memory.
        p[0] = p[1] = p[2] = 0;
        if (d && d->eval) d->eval(t, 0, p);
    }
}

void SPACEPLOT_CALL SurfaceProperties(int index, int* uCount, int* vCount, double* uMin, double* uMax,
                                      double* vMin, double* vMax, unsigned char* r, unsigned char* g,
                                      unsigned char* b) {
    const GraphDef* d = Def(index, kSurface);
    Log("surface properties", {double(d ? index : -1)});
    const GraphDef fallback{kSurface, 0, 0, 0, 0, 0, 0, 0, 0, 0, nullptr};
    if (!d) d = &fallback;
    *uCount = d->a;
    *vCount = d->b;
    *uMin = d->aMin;
    *uMax = d->aMax;
    *vMin = d->bMin;
    *vMax = d->bMax;
    *r = d->red;
    *g = d->green;
    *b = d->blue;
}

void SPACEPLOT_CALL SurfaceUpdate(int index, double uMin, double uMax, double vMin, double vMax, double* points,
                                  int uCount, int vCount) {
    const GraphDef* d = Def(index, kSurface);
    Log("surface update", {double(d ? index : -1), uMin, uMax, vMin, vMax, double(uCount), double(vCount)});
    // Rows follow v and columns follow u, three doubles per point: with uCount 5, the point at row
    // 2, column 1 starts at double 3 * (2 * 5 + 1) = 33.
    for (int r = 0; r < vCount; ++r) {
        for (int c = 0; c < uCount; ++c) {
            const double u = uCount > 1 ? uMin + (uMax - uMin) * c / (uCount - 1) : uMin;
            const double v = vCount > 1 ? vMin + (vMax - vMin) * r / (vCount - 1) : vMin;
            double* p = points + 3 * (std::size_t(r) * uCount + c);
            p[0] = p[1] = p[2] = 0;
            if (d && d->eval) d->eval(u, v, p);
        }
    }
}

GraphDef Square(double cx, double cy, double depth, double half, unsigned char r, unsigned char g, unsigned char b,
                int n) {
    // Captures by value, since the closure is stored in the returned definition and runs after the
    // parameters are gone. u and v are offsets from the centre, so n = 3 and half = 2 sample -2, 0
    // and 2 on each side.
    return {kSurface, n, n, -half, half, -half, half, r, g, b, [=](double u, double v, double* p) {
                p[0] = cx + u;
                p[1] = cy + v;
                p[2] = depth;
            }};
}

// The parameter t is x itself, so the 50 points run evenly from x0 to x1 at height y in the plane
// z = 0. The second count and range stay zero because a curve doesn't use them.
GraphDef Segment(double x0, double x1, double y, unsigned char r, unsigned char g, unsigned char b) {
    return {kCurve, 50, 0, x0, x1, 0, 0, r, g, b, [=](double t, double, double* p) {
                p[0] = t;
                p[1] = y;
                p[2] = 0;
            }};
}

// ------------------------------------------------------------------ the camera, redone

Pixel Project(const View& view, double px, double py, double pz) {
    // The camera orbits the origin at distance 20 and looks at it. With both angles zero the eye
    // is at (0, 0, -20); positive pitch raises it and positive yaw moves it towards negative x.
    const double yaw = view.yawDegrees * kPi / 180, pitch = view.pitchDegrees * kPi / 180;
    const double d = 20;
    const double eye[3] = {-d * std::sin(yaw) * std::cos(pitch), d * std::sin(pitch), -d * std::cos(yaw) * std::cos(pitch)};
    double z[3] = {-eye[0], -eye[1], -eye[2]};
    const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& c : z) c /= zl;
    // This has no length when the view is straight up or down, so pitch must stay short of 90
    // degrees either way.
    double x[3] = {z[2], 0, -z[0]};  // cross((0, 1, 0), z)
    const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    for (double& c : x) c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double rel[3] = {px - eye[0], py - eye[1], pz - eye[2]};
    auto dot = [&](const double* a) { return a[0] * rel[0] + a[1] * rel[1] + a[2] * rel[2]; };
    // The field of view is vertical and in radians, unlike yaw and pitch. At 90 degrees yScale is
    // 1, so on a 200 x 100 view with both angles zero the point (0, 2, 0) has ndcY = 2 / 20 = 0.1
    // and lands on row 45, column 100.
    const double yScale = 1 / std::tan(view.fieldOfView / 2);
    const double xScale = yScale / (double(view.width) / view.height);
    const double ndcX = xScale * dot(x) / dot(z), ndcY = yScale * dot(y) / dot(z);
    // Row numbers grow downwards while ndcY grows upwards, hence the flip. The point must lie in
    // front of the eye for the result to mean anything.
    return {(ndcX + 1) / 2 * view.width, (1 - ndcY) / 2 * view.height};
}

// ------------------------------------------------------------------ pixels

Rgb Scaled(unsigned char r, unsigned char g, unsigned char b, double f) {
    // Nothing is clamped, so f has to lie between 0 and 1 for the result to stay a byte colour.
    return {int(std::lround(r * f)), int(std::lround(g * f)), int(std::lround(b * f))};
}
Region Find(const Capture& capture, Rgb colour, int tolerance) {
    Region region;
    capture.ForEach(0, 0, capture.Width(), capture.Height(), [&](int x, int y, Rgb c) {
        if (!winhost::Near(c, colour, tolerance)) return;
        ++region.count;
        // Pixel centres are summed, which matches the continuous coordinates Project returns:
        // matches on columns 10 and 11 average to 11.0. The box, by contrast, holds whole pixel
        // indices with x1 and y1 inclusive.
        region.cx += x + 0.5;
        region.cy += y + 0.5;
        region.x0 = std::min(region.x0, x);
        region.y0 = std::min(region.y0, y);
        region.x1 = std::max(region.x1, x);
        region.y1 = std::max(region.y1, y);
    });
    // Without a match the sums stay undivided and the box keeps its starting values, so callers
    // should look at count first.
    if (region.count) {
        region.cx /= region.count;
        region.cy /= region.count;
    }
    return region;
}

// How many pixels of row y differ from `colour` by more than the tolerance.
int RowMismatches(const Capture& capture, int y, Rgb colour) {
    return capture.Count(0, y, capture.Width(), y + 1, [&](Rgb c, int, int) { return !winhost::Near(c, colour, 2); });
}

std::string Describe(Rgb c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

Rgb BackgroundRow(const SpaceplotColors& set, int y) {
    // Row 0 has exactly the top colour and row kHeight - 1 the bottom one. Halfway from 1.0 to 0.0
    // a channel is 127.5, which rounds to 128.
    const double t = kHeight > 1 ? double(y) / (kHeight - 1) : 0.0;
    const auto mix = [t](float top, float bottom) { return int(std::lround(255 * (top + (bottom - top) * t))); };
    return {mix(set.backgroundTop.red, set.backgroundBottom.red), mix(set.backgroundTop.green, set.backgroundBottom.green),
            mix(set.backgroundTop.blue, set.backgroundBottom.blue)};
}

bool TextPixel(Rgb c, Rgb text, Rgb background) {
    // True when the pixel is nearer to the text than half the contrast, which takes in the darker
    // part of smoothed edges. With text at 0 and background at 200, 99 counts and 100 doesn't;
    // with equal brightness nothing counts.
    return 2 * std::abs(c.Brightness() - text.Brightness()) < std::abs(background.Brightness() - text.Brightness());
}

int BitmapDiffers(const Capture& screen, const std::uint8_t* bgra, int stride) {
    int n = 0;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x) {
            // The stride is in bytes and may include padding; the bitmap must cover at least the
            // captured area. Blue comes first in memory, and the fourth byte is ignored.
            const std::uint8_t* p = bgra + std::size_t(y) * stride + 4 * std::size_t(x);
            const Rgb s = screen.At(x, y);
            // Adds one per differing pixel, however many of its channels differ.
            n += s.r != p[2] || s.g != p[1] || s.b != p[0];
        }
    return n;
}

namespace {

// A drawer made by the host in a child mode that names a present mode gets
// it (Spaceplot_SetPresentMode) before anything else is asked of it, and
// reads it back (Spaceplot_GetPresentMode).
decltype(SpaceplotExports::Create) createDrawer = nullptr;

int SPACEPLOT_CALL CreateInPresentMode(SpaceplotHandle* handle) {
    const int created = createDrawer(handle);
    if (created != 1) {
        return created;
    }
    int mode = -1;
    // A failure is recorded but the created drawer is still returned, so the caller keeps its
    // handle and can destroy it.
    if (g_api.SetPresentMode(*handle, winhost::ChildPresentMode()) != 1 ||
        g_api.GetPresentMode(*handle, &mode) != 1 || mode != winhost::ChildPresentMode()) {
        WINHOST_CHECK("present mode set on a new drawer and read back", false);
    }
    return created;
}

}  // namespace

int Main(int argc, char** argv, const std::vector<Case>& cases, Callbacks callbacks) {
    winhost::ReportCrashes();
    winhost::TakeChildSwitch(argc, argv);
    HMODULE module = winhost::Open(L"Spaceplot.dll", "Spaceplot.dll", g_api);
    if (!module) return winhost::Finish();
    if (winhost::ChildPresentMode() >= 0) {
        // The real entry point has to be saved before the swap, because the wrapper calls it
        // through createDrawer.
        createDrawer = g_api.Create;
        g_api.Create = CreateInPresentMode;
    }

    winhost::Window window(0, 0, kWidth, kHeight);
    // Project and BackgroundRow work from fixed sizes, so a window of another width would make the
    // cases' pixel positions meaningless.
    if (!WINHOST_CHECK("test window", window && window.ClientSize().cx == kWidth)) return winhost::Finish();

    // The first frame on a new window also maps the window and the device's
    // drawable on the X server, which may clear it once more after that
    // frame arrived: draw one frame (unlike any checked after it) and let
    // everything come to rest before anything is checked.
    {
        // The inner scope destroys this drawer before the first case, leaving the shared window
        // without one.
        g_host = Host();
        Drawer first(window.Handle());
        Drawn(window.Handle(), "first frame on the window", [&] { return first.Add(Square(0, 0, 0, 2, 90, 90, 90)); });
        Sleep(300);
        Settled(window.Handle());
    }

    winhost::RunCases(argc, argv, cases, [&](const Case& c) {
        c.run(window);
        if (callbacks == Callbacks::kOwn) return;
        std::string asked;
        for (const Call& call : g_host.calls) {
            // Def's failures were logged as -1; the empty test skips "ranges", which has no index
            // to inspect.
            if (!call.args.empty() && call.args[0] < 0) asked.append(" ").append(call.name);
        }
        WINHOST_CHECKF((std::string(c.name) + ": callbacks only for graphs the host defined").c_str(), asked.empty(),
                       "asked:%s", asked.c_str());
    });

    // The pointers in g_api are dead from here on, so every drawer has to be destroyed by now.
    FreeLibrary(module);
    return winhost::Finish();
}

}  // namespace spaceplot_host
