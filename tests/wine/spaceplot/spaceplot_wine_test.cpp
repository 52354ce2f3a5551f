// Spaceplot.dll on the real platform: loaded by name like any host would,
// driven through its exports on a visible window, checked through the host
// callbacks it makes and the pixels it presents (read from the screen).
//
// The expected pixel positions come from the orbit camera's own maths,
// redone here in double precision: camera at distance 20 from the origin,
// pitch and yaw from the drag in degrees, a vertical field of view of 45
// degrees scaled by 1.005 per pixel of a zoom drag.

#include "tests/wine/common/WineHost.h"

#include "spaceplot/spaceplot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using winhost::Capture;
using winhost::Drawn;
using winhost::Rgb;
using winhost::Settled;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// ------------------------------------------------------------------ the DLL

#define SPACEPLOT_EXPORTS(X)                                                                                      \
    X(Create) X(Destroy) X(Init) X(Deinit) X(GetInitiated) X(HandleResize) X(HandlePaint) X(HandleMouseMove)      \
    X(HandleMouseDown) X(HandleMouseUp) X(AddGraph) X(AddParametricGraph) X(AddParametricSurfaceGraph)           \
    X(DeleteGraph) X(UpdateGraphCache) X(UpdateGraphCaches) X(SetGetGraphRangesCallback)                        \
    X(SetGetFunctionGraphPropertiesCallback) X(SetUpdateFunctionGraphCallback)                                   \
    X(SetGetParametricGraph3DPropertiesCallback) X(SetUpdateParametricGraph3DCallback)                           \
    X(SetGetParametricSurfaceGraph3DPropertiesCallback) X(SetUpdateParametricSurfaceGraph3DCallback)

struct Api {
#define DECLARE(name) decltype(&Spaceplot_##name) name = nullptr;
    SPACEPLOT_EXPORTS(DECLARE)
#undef DECLARE
};

// Resolves every export by its plain name; reports the ones missing.
bool LoadApi(HMODULE module, Api& api) {
    bool ok = true;
#define RESOLVE(name)                                                                                \
    api.name = reinterpret_cast<decltype(api.name)>(                                                 \
        reinterpret_cast<void*>(GetProcAddress(module, "Spaceplot_" #name)));                        \
    if (!api.name) {                                                                                 \
        winhost::Note("missing export Spaceplot_%s", #name);                                         \
        ok = false;                                                                                  \
    }
    SPACEPLOT_EXPORTS(RESOLVE)
#undef RESOLVE
    return ok;
}

Api g_api;

// ------------------------------------------------------------------ the host's graphs

enum Kind { kFunction = 0, kCurve = 1, kSurface = 2 };

// One graph as the host defines it. Function graphs: z = f(x, y) with the
// counts in a and b. Curves: count a over t in [aMin, aMax]. Surfaces: a x b
// points over u in [aMin, aMax], v in [bMin, bMax].
struct GraphDef {
    Kind kind;
    int a, b;
    double aMin, aMax, bMin, bMax;
    unsigned char red, green, blue;
    std::function<void(double, double, double*)> eval;  // writes 1 value (function) or 3 coordinates
};

struct Call {
    std::string name;
    std::vector<double> args;  // every scalar argument, in order; pointers left out
};

struct Host {
    double xMin = -10, xMax = 10, yMin = -10, yMax = 10;
    std::vector<GraphDef> graphs;
    std::vector<Call> calls;
} g_host;

void Log(const char* name, std::vector<double> args) { g_host.calls.push_back({name, std::move(args)}); }

// A callback for a graph of the wrong kind, or an index the host never
// added, is logged with a negative index so that the order checks fail.
const GraphDef* Def(int index, Kind kind) {
    if (index < 0 || index >= int(g_host.graphs.size()) || g_host.graphs[index].kind != kind) return nullptr;
    return &g_host.graphs[index];
}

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
        for (int c = 0; c < xCount; ++c) {
            // The library places column c at c / xCount of the range.
            const double x = double(c) / xCount * (xMax - xMin) + xMin;
            const double y = double(r) / yCount * (yMax - yMin) + yMin;
            double z = 0;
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
        const double t = count > 1 ? tMin + (tMax - tMin) * i / (count - 1) : tMin;
        double* p = points + 3 * std::size_t(i);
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

// A square of side 2 * half in the plane z = depth centred at (cx, cy),
// facing the default camera, on a grid of n x n points.
GraphDef Square(double cx, double cy, double depth, double half, unsigned char r, unsigned char g, unsigned char b,
                int n = 5) {
    return {kSurface, n, n, -half, half, -half, half, r, g, b, [=](double u, double v, double* p) {
                p[0] = cx + u;
                p[1] = cy + v;
                p[2] = depth;
            }};
}

// A straight curve from (x0, y, 0) to (x1, y, 0).
GraphDef Segment(double x0, double x1, double y, unsigned char r, unsigned char g, unsigned char b) {
    return {kCurve, 50, 0, x0, x1, 0, 0, r, g, b, [=](double t, double, double* p) {
                p[0] = t;
                p[1] = y;
                p[2] = 0;
            }};
}

// ------------------------------------------------------------------ a drawer

// One drawer on the test window with every callback registered.
class Drawer {
public:
    explicit Drawer(HWND window) {
        if (!g_api.Create(&handle_)) handle_ = nullptr;
        g_api.SetGetGraphRangesCallback(handle_, Ranges);
        g_api.SetGetFunctionGraphPropertiesCallback(handle_, FunctionProperties);
        g_api.SetUpdateFunctionGraphCallback(handle_, FunctionUpdate);
        g_api.SetGetParametricGraph3DPropertiesCallback(handle_, CurveProperties);
        g_api.SetUpdateParametricGraph3DCallback(handle_, CurveUpdate);
        g_api.SetGetParametricSurfaceGraph3DPropertiesCallback(handle_, SurfaceProperties);
        g_api.SetUpdateParametricSurfaceGraph3DCallback(handle_, SurfaceUpdate);
        initiated_ = g_api.Init(handle_, window) == 1;
    }
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer() {
        if (handle_) g_api.Destroy(handle_);
    }

    SpaceplotHandle Handle() const { return handle_; }
    bool Initiated() const { return handle_ && initiated_; }

    // Adds the host's graph through the export of its kind.
    bool Add(const GraphDef& def) {
        g_host.graphs.push_back(def);
        switch (def.kind) {
        case kFunction: return g_api.AddGraph(handle_) == 1;
        case kCurve: return g_api.AddParametricGraph(handle_) == 1;
        case kSurface: return g_api.AddParametricSurfaceGraph(handle_) == 1;
        }
        return false;
    }

    // A drag as a host forwards it: a move to the start, the press, one move
    // by (dx, dy) with the button held, and the end of the drag.
    bool Rotate(int dx, int dy) {
        const int x = kWidth / 2, y = kHeight / 2;
        bool ok = g_api.HandleMouseMove(handle_, x, y, 0) == 1;
        ok = g_api.HandleMouseDown(handle_, x, y, 0, 0) == 1 && ok;
        ok = g_api.HandleMouseMove(handle_, x + dx, y + dy, 0x08) == 1 && ok;
        ok = g_api.HandleMouseUp(handle_, x + dx, y + dy, 0, 0) == 1 && ok;
        ok = g_api.HandleMouseMove(handle_, x + dx, y + dy, 0) == 1 && ok;  // ends the rotate drag
        return ok;
    }
    bool Zoom(int dx, int dy) {
        const int x = kWidth / 2, y = kHeight / 2;
        bool ok = g_api.HandleMouseMove(handle_, x, y, 0) == 1;
        ok = g_api.HandleMouseDown(handle_, x, y, 2, 0) == 1 && ok;
        ok = g_api.HandleMouseMove(handle_, x + dx, y + dy, 0x20) == 1 && ok;
        ok = g_api.HandleMouseUp(handle_, x + dx, y + dy, 2, 0) == 1 && ok;
        return ok;
    }

private:
    SpaceplotHandle handle_ = nullptr;
    bool initiated_ = false;
};

// ------------------------------------------------------------------ the camera, redone

struct View {
    double yawDegrees = 0, pitchDegrees = 0;
    double fieldOfView = kPi / 4;
    int width = kWidth, height = kHeight;
};

struct Pixel {
    double x, y;
};

// Where a world point lands on the client area (pixel centres at +0.5).
Pixel Project(const View& view, double px, double py, double pz) {
    const double yaw = view.yawDegrees * kPi / 180, pitch = view.pitchDegrees * kPi / 180;
    const double d = 20;
    const double eye[3] = {-d * std::sin(yaw) * std::cos(pitch), d * std::sin(pitch), -d * std::cos(yaw) * std::cos(pitch)};
    double z[3] = {-eye[0], -eye[1], -eye[2]};
    const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
    for (double& c : z) c /= zl;
    double x[3] = {z[2], 0, -z[0]};  // cross((0, 1, 0), z)
    const double xl = std::sqrt(x[0] * x[0] + x[2] * x[2]);
    for (double& c : x) c /= xl;
    const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
    const double rel[3] = {px - eye[0], py - eye[1], pz - eye[2]};
    auto dot = [&](const double* a) { return a[0] * rel[0] + a[1] * rel[1] + a[2] * rel[2]; };
    const double yScale = 1 / std::tan(view.fieldOfView / 2);
    const double xScale = yScale / (double(view.width) / view.height);
    const double ndcX = xScale * dot(x) / dot(z), ndcY = yScale * dot(y) / dot(z);
    return {(ndcX + 1) / 2 * view.width, (1 - ndcY) / 2 * view.height};
}

// ------------------------------------------------------------------ pixels

Rgb Scaled(unsigned char r, unsigned char g, unsigned char b, double f) {
    return {int(std::lround(r * f)), int(std::lround(g * f)), int(std::lround(b * f))};
}

// The pixels of one graph: those near its colour at any brightness from
// `low` to full (surfaces are lit, so their colour varies a little).
struct Region {
    int count = 0;
    double cx = 0, cy = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds
    int Width() const { return count ? x1 - x0 + 1 : 0; }
    int Height() const { return count ? y1 - y0 + 1 : 0; }
};

Region Find(const Capture& capture, Rgb colour, int tolerance) {
    Region region;
    capture.ForEach(0, 0, capture.Width(), capture.Height(), [&](int x, int y, Rgb c) {
        if (!winhost::Near(c, colour, tolerance)) return;
        ++region.count;
        region.cx += x + 0.5;
        region.cy += y + 0.5;
        region.x0 = std::min(region.x0, x);
        region.y0 = std::min(region.y0, y);
        region.x1 = std::max(region.x1, x);
        region.y1 = std::max(region.y1, y);
    });
    if (region.count) {
        region.cx /= region.count;
        region.cy /= region.count;
    }
    return region;
}

// The background is (1, 1, 1) at the bottom edge and (0.91, 0.95, 0.97) at the top.
const Rgb kBottom{255, 255, 255};
const Rgb kTop{232, 242, 247};

// How many pixels of row y differ from `colour` by more than the tolerance.
int RowMismatches(const Capture& capture, int y, Rgb colour) {
    return capture.Count(0, y, capture.Width(), y + 1, [&](Rgb c, int, int) { return !winhost::Near(c, colour, 2); });
}

std::string Describe(Rgb c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// ------------------------------------------------------------------ checks

void CheckBackground(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    WINHOST_CHECK("background: init", drawer.Initiated());
    const Capture shot =
        Drawn(window.Handle(), "background: paint", [&] { return g_api.HandlePaint(drawer.Handle()) == 1; });
    if (!WINHOST_CHECK("background: screen read", !shot.Empty())) return;
    const int bottom = RowMismatches(shot, shot.Height() - 1, kBottom);
    const int top = RowMismatches(shot, 0, kTop);
    WINHOST_CHECKF("background: bottom row white", bottom == 0, "%d pixels differ; (0, bottom) is %s", bottom,
                   Describe(shot.At(0, shot.Height() - 1)).c_str());
    WINHOST_CHECKF("background: top row (0.91, 0.95, 0.97)", top == 0, "%d pixels differ; (0, 0) is %s", top,
                   Describe(shot.At(0, 0)).c_str());
    WINHOST_CHECK("background: no callback without graphs", g_host.calls.empty());
}

// Each kind asks the host in its own order, with the update callback getting
// exactly what the properties (and ranges) callbacks said.
void CheckCallbackOrder(winhost::Window& window) {
    g_host = Host();
    g_host.xMin = -3;
    g_host.xMax = 4;
    g_host.yMin = -2;
    g_host.yMax = 5;
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("callbacks: init", drawer.Initiated())) return;
    WINHOST_CHECK("callbacks: init asks nothing", g_host.calls.empty());

    struct Step {
        const char* name;
        GraphDef def;
        std::vector<Call> expected;
    };
    const std::vector<Step> steps = {
        {"callbacks: function surface",
         {kFunction, 7, 6, 0, 0, 0, 0, 10, 20, 30, [](double x, double y, double* z) { *z = x * y / 10; }},
         {{"ranges", {}}, {"function properties", {0}}, {"function update", {0, -3, 4, -2, 5, 7, 6}}}},
        {"callbacks: curve",
         {kCurve, 9, 0, -1.5, 2.5, 0, 0, 40, 50, 60, [](double t, double, double* p) { p[0] = t; }},
         {{"curve properties", {1}}, {"curve update", {1, -1.5, 2.5, 9}}}},
        {"callbacks: parametric surface",
         {kSurface, 4, 3, -1, 1, -2, 2, 70, 80, 90, [](double u, double v, double* p) { p[0] = u, p[1] = v; }},
         {{"surface properties", {2}}, {"surface update", {2, -1, 1, -2, 2, 4, 3}}}},
    };

    auto same = [](const std::vector<Call>& a, const std::vector<Call>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].name != b[i].name || a[i].args != b[i].args) return false;
        return true;
    };
    auto describe = [](const std::vector<Call>& calls) {
        std::string text;
        for (const Call& c : calls) {
            text += c.name + "(";
            for (std::size_t i = 0; i < c.args.size(); ++i) text += (i ? ", " : "") + std::to_string(c.args[i]);
            text += ") ";
        }
        return text;
    };

    std::vector<Call> all;
    for (const Step& step : steps) {
        g_host.calls.clear();
        const bool added = drawer.Add(step.def);
        WINHOST_CHECKF(step.name, added && same(g_host.calls, step.expected), "added %d, calls: %s", added,
                       describe(g_host.calls).c_str());
        all.insert(all.end(), step.expected.begin(), step.expected.end());
    }

    // Registering any callback refreshes every record of every kind, in list order.
    g_host.calls.clear();
    const bool set = g_api.SetGetGraphRangesCallback(drawer.Handle(), Ranges) == 1;
    WINHOST_CHECKF("callbacks: a setter refreshes all graphs in order", set && same(g_host.calls, all), "calls: %s",
                   describe(g_host.calls).c_str());

    g_host.calls.clear();
    const bool one = g_api.UpdateGraphCache(drawer.Handle(), 1) == 1;
    WINHOST_CHECKF("callbacks: refresh of one graph", one && same(g_host.calls, steps[1].expected), "calls: %s",
                   describe(g_host.calls).c_str());

    g_host.calls.clear();
    WINHOST_CHECK("callbacks: painting asks nothing",
                  g_api.HandlePaint(drawer.Handle()) == 1 && g_host.calls.empty());
}

// A surface facing the camera, drawn at the predicted size and, by the
// headlight, in 20 / sqrt(401) of its colour at the centre; then the drags.
void CheckSurfaceAndDrags(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("surface: init", drawer.Initiated())) return;
    const GraphDef square = Square(0, 0, 0, 2, 0, 200, 100);
    Capture shot = Drawn(window.Handle(), "surface: add", [&] { return drawer.Add(square); });

    View view;
    auto expectedSide = [&] { return Project(view, 2, 0, 0).x - Project(view, -2, 0, 0).x; };
    const Rgb lit = Scaled(0, 200, 100, 20 / std::sqrt(401.0));

    const Rgb centre = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("surface: centre in 99.88 % of its colour", winhost::Near(centre, lit, 2), "centre %s, expected %s",
                   Describe(centre).c_str(), Describe(lit).c_str());
    Region face = Find(shot, lit, 6);
    const double side = expectedSide();
    WINHOST_CHECKF("surface: square of the predicted size",
                   std::abs(face.Width() - side) <= 2 && std::abs(face.Height() - side) <= 2,
                   "%d x %d pixels, expected %.1f", face.Width(), face.Height(), side);
    WINHOST_CHECKF("surface: square centred", std::abs(face.cx - kWidth / 2.0) <= 1 && std::abs(face.cy - kHeight / 2.0) <= 1,
                   "centre (%.1f, %.1f)", face.cx, face.cy);

    // Zoom in: 50 pixels up narrows the field of view by 1.005^-50.
    shot = Drawn(window.Handle(), "zoom in: drag", [&] { return drawer.Zoom(0, -50); });
    view.fieldOfView *= std::pow(1.005, -50);
    Region zoomed = Find(shot, lit, 6);
    WINHOST_CHECKF("zoom in: square grows as predicted",
                   zoomed.Width() > face.Width() && std::abs(zoomed.Width() - expectedSide()) <= 2 &&
                       std::abs(zoomed.Height() - expectedSide()) <= 2,
                   "%d x %d pixels, expected %.1f (before %d)", zoomed.Width(), zoomed.Height(), expectedSide(),
                   face.Width());

    // Zoom out: 120 pixels to the left (dy - dx = 120) widens it by 1.005^120.
    shot = Drawn(window.Handle(), "zoom out: drag", [&] { return drawer.Zoom(-120, 0); });
    view.fieldOfView *= std::pow(1.005, 120);
    Region widened = Find(shot, lit, 6);
    WINHOST_CHECKF("zoom out: square shrinks as predicted",
                   widened.Width() < face.Width() && std::abs(widened.Width() - expectedSide()) <= 2,
                   "%d x %d pixels, expected %.1f", widened.Width(), widened.Height(), expectedSide());

    // A quarter turn: the plane is seen edge-on and all but vanishes.
    auto greenish = [](Rgb c, int, int) { return c.g > c.r + 40 && c.g > c.b + 40; };
    const int before = shot.Count(0, 0, kWidth, kHeight, greenish);
    shot = Drawn(window.Handle(), "rotate 90: drag", [&] { return drawer.Rotate(90, 0); });
    const int after = shot.Count(0, 0, kWidth, kHeight, greenish);
    WINHOST_CHECKF("rotate 90: plane seen edge-on", before > 100 && after <= widened.Height() * 2,
                   "%d pixels of its hue before, %d after", before, after);
    const Rgb beside = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2 + 10, kHeight / 2);
    WINHOST_CHECKF("rotate 90: background where it was", beside.r > 220 && beside.g > 220 && beside.b > 220, "%s",
                   Describe(beside).c_str());

    // Another quarter turn: seen from behind, it is lit exactly as from the front.
    shot = Drawn(window.Handle(), "rotate 180: drag", [&] { return drawer.Rotate(90, 0); });
    const Rgb back = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    const Region behind = Find(shot, lit, 6);
    WINHOST_CHECKF("rotate 180: the back lit like the front",
                   winhost::Near(back, lit, 2) && std::abs(behind.Width() - widened.Width()) <= 1,
                   "centre %s, expected %s; %d pixels wide, %d from the front", Describe(back).c_str(),
                   Describe(lit).c_str(), behind.Width(), widened.Width());
}

// An object off the centre moves where the camera maths puts it.
void CheckRotateMovesObject(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("rotate: init", drawer.Initiated())) return;
    // Lit at a slant, so any bright shade of its magenta counts.
    auto find = [](const Capture& shot) {
        Region r;
        shot.ForEach(0, 0, shot.Width(), shot.Height(), [&](int x, int y, Rgb c) {
            if (c.g > 40 || c.r < 120 || c.b < 120) return;
            ++r.count;
            r.cx += x + 0.5;
            r.cy += y + 0.5;
        });
        if (r.count) r.cx /= r.count, r.cy /= r.count;
        return r;
    };

    struct Row {
        const char* name;
        int dx, dy;
    };
    const Row rows[] = {
        {"rotate: at the default view", 0, 0},
        {"rotate: 30 degrees to the right", 30, 0},
        {"rotate: then 20 degrees down", 0, 20},
        {"rotate: then 50 degrees back to the left", -50, 0},
    };
    View view;
    for (const Row& row : rows) {
        const Capture shot = Drawn(window.Handle(), (std::string(row.name) + ": drawn").c_str(), [&] {
            return (row.dx || row.dy) ? drawer.Rotate(row.dx, row.dy) : drawer.Add(Square(4, 2, 0, 0.5, 200, 0, 200));
        });
        view.yawDegrees += row.dx;
        view.pitchDegrees += row.dy;
        const Pixel expected = Project(view, 4, 2, 0);
        const Region seen = find(shot);
        WINHOST_CHECKF(row.name,
                       seen.count > 0 && std::abs(seen.cx - expected.x) <= 1.5 && std::abs(seen.cy - expected.y) <= 1.5,
                       "%d pixels centred at (%.1f, %.1f), expected (%.1f, %.1f)", seen.count, seen.cx, seen.cy,
                       expected.x, expected.y);
    }
}

// A tilted function surface z = y: its normal is (0, 1, -1) / sqrt(2), so the
// headlight draws its centre at 20 / sqrt(2 * 401) of the colour.
void CheckFunctionSurfaceLighting(winhost::Window& window) {
    g_host = Host();
    g_host.xMin = g_host.yMin = -3;
    g_host.xMax = g_host.yMax = 3;
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("function: init", drawer.Initiated())) return;
    const Capture shot = Drawn(window.Handle(), "function: add", [&] {
        return drawer.Add({kFunction, 30, 30, 0, 0, 0, 0, 255, 128, 0, [](double, double y, double* z) { *z = y; }});
    });
    const Rgb expected = Scaled(255, 128, 0, 20 / std::sqrt(2 * 401.0));
    const Rgb centre = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("function: tilted plane lit by the headlight", winhost::Near(centre, expected, 3),
                   "centre %s, expected %s", Describe(centre).c_str(), Describe(expected).c_str());
}

// A curve is drawn unlit in exactly its colour, on the predicted row.
void CheckCurve(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("curve: init", drawer.Initiated())) return;
    const Capture shot =
        Drawn(window.Handle(), "curve: add", [&] { return drawer.Add(Segment(-5, 5, 2, 30, 60, 240)); });
    const Region line = Find(shot, Rgb{30, 60, 240}, 2);
    const View view;
    const Pixel left = Project(view, -5, 2, 0), right = Project(view, 5, 2, 0);
    WINHOST_CHECKF("curve: drawn in its colour along the predicted row",
                   line.count >= (right.x - left.x) * 0.9 && std::abs(line.cy - left.y) <= 1 &&
                       std::abs(line.x0 - left.x) <= 2 && std::abs(line.x1 + 1 - right.x) <= 2,
                   "%d pixels, x %d..%d, mean row %.1f; expected x %.1f..%.1f on row %.1f", line.count, line.x0,
                   line.x1, line.cy, left.x, right.x, left.y);
}

// Graphs hide one another by depth, not by list order: a red square behind
// a green one, added after it, is hidden where they overlap.
void CheckDepth(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("depth: init", drawer.Initiated())) return;
    WINHOST_CHECK("depth: add front", drawer.Add(Square(0, 0, 0, 1, 0, 220, 0)));
    const Capture shot =
        Drawn(window.Handle(), "depth: add back", [&] { return drawer.Add(Square(0, 0, 5, 3, 220, 0, 0)); });
    const Rgb centre = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    const View view;
    const Pixel edge = Project(view, 2, 0, 5);  // on the red square, beside the green one
    const Rgb beside = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(int(edge.x), int(edge.y));
    WINHOST_CHECKF("depth: the nearer graph wins", centre.g > 150 && centre.r < 30 && beside.r > 150 && beside.g < 30,
                   "centre %s, beside %s", Describe(centre).c_str(), Describe(beside).c_str());

    // Deleting the front one shows the back one there.
    const Capture after = Drawn(window.Handle(), "depth: delete front", [&] {
        g_host.graphs.erase(g_host.graphs.begin());
        return g_api.DeleteGraph(drawer.Handle(), 0) == 1;
    });
    const Rgb now = after.Empty() ? Rgb{-1, -1, -1} : after.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("depth: after delete the back graph shows", now.r > 150 && now.g < 30, "centre %s",
                   Describe(now).c_str());
}

// After a resize the frame fills the new client area and stays centred.
void CheckResize(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("resize: init", drawer.Initiated())) return;
    WINHOST_CHECK("resize: add", drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)));
    window.Resize(400, 300);
    const Capture shot =
        Drawn(window.Handle(), "resize: handled", [&] { return g_api.HandleResize(drawer.Handle()) == 1; });
    const bool sized = shot.Width() == 400 && shot.Height() == 300;
    const int bottom = sized ? RowMismatches(shot, 299, kBottom) : -1;
    const int top = sized ? RowMismatches(shot, 0, kTop) : -1;
    WINHOST_CHECKF("resize: background fills the new area", sized && bottom == 0 && top == 0,
                   "%d x %d, %d bottom and %d top pixels differ", shot.Width(), shot.Height(), bottom, top);
    View view;
    view.width = 400;
    view.height = 300;
    const Region face = Find(shot, Scaled(0, 200, 100, 20 / std::sqrt(401.0)), 6);
    const double side = Project(view, 2, 0, 0).x - Project(view, -2, 0, 0).x;
    WINHOST_CHECKF("resize: square centred at the predicted size",
                   std::abs(face.cx - 200) <= 1 && std::abs(face.cy - 150) <= 1 && std::abs(face.Width() - side) <= 2,
                   "%d pixels wide at (%.1f, %.1f), expected %.1f", face.Width(), face.cx, face.cy, side);
    window.Resize(kWidth, kHeight);
}

// A mesh of more vertices than 16-bit indices can address is drawn whole:
// 300 x 300 points, the same square as a small grid would give.
void CheckLargeMesh(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("large mesh: init", drawer.Initiated())) return;
    const Capture shot = Drawn(window.Handle(), "large mesh: add 90,000 points",
                               [&] { return drawer.Add(Square(0, 0, 0, 2, 0, 200, 100, 300)); });
    const Rgb lit = Scaled(0, 200, 100, 20 / std::sqrt(401.0));
    const Region face = Find(shot, lit, 6);
    const double side = Project(View(), 2, 0, 0).x - Project(View(), -2, 0, 0).x;
    WINHOST_CHECKF("large mesh: the whole square, centred",
                   std::abs(face.Width() - side) <= 2 && std::abs(face.Height() - side) <= 2 &&
                       std::abs(face.cx - kWidth / 2.0) <= 1 && std::abs(face.cy - kHeight / 2.0) <= 1 &&
                       face.count >= 0.95 * side * side,
                   "%d pixels, %d x %d at (%.1f, %.1f), expected %.1f square", face.count, face.Width(),
                   face.Height(), face.cx, face.cy, side);
}

// A window collapsed to no width or no height is no failure: every call
// succeeds, and the next real size draws the full frame again.
void CheckCollapsedWindow(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("collapsed: init", drawer.Initiated())) return;
    WINHOST_CHECK("collapsed: add", drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)));
    const SpaceplotHandle h = drawer.Handle();
    struct Row {
        const char* name;
        int width, height;
    };
    const Row rows[] = {{"collapsed: 320 x 0", kWidth, 0}, {"collapsed: 0 x 240", 0, kHeight}, {"collapsed: 0 x 0", 0, 0}};
    for (const Row& row : rows) {
        window.Resize(row.width, row.height);
        const bool resized = g_api.HandleResize(h) == 1;
        const bool painted = g_api.HandlePaint(h) == 1;
        const bool dragged = drawer.Rotate(10, 10) && drawer.Rotate(-10, -10);
        const bool added = drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)) && g_api.DeleteGraph(h, 1) == 1;
        g_host.graphs.pop_back();
        WINHOST_CHECKF(row.name, resized && painted && dragged && added, "resize %d, paint %d, drag %d, add/delete %d",
                       resized, painted, dragged, added);

        window.Resize(kWidth, kHeight);
        const Capture shot = Drawn(window.Handle(), (std::string(row.name) + ": restored").c_str(),
                                   [&] { return g_api.HandleResize(h) == 1; });
        const Region face = Find(shot, Scaled(0, 200, 100, 20 / std::sqrt(401.0)), 6);
        const bool full = shot.Width() == kWidth && shot.Height() == kHeight &&
                          RowMismatches(shot, kHeight - 1, kBottom) == 0 && RowMismatches(shot, 0, kTop) == 0;
        WINHOST_CHECKF((std::string(row.name) + ": full frame again").c_str(),
                       full && std::abs(face.cx - kWidth / 2.0) <= 1 && std::abs(face.cy - kHeight / 2.0) <= 1,
                       "%d x %d, background %s, square at (%.1f, %.1f)", shot.Width(), shot.Height(),
                       full ? "complete" : "incomplete", face.cx, face.cy);
    }
}

// Deinit and Init on the same window start over with an empty list and the
// default view, and draw again.
void CheckReinit(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("reinit: init", drawer.Initiated())) return;
    WINHOST_CHECK("reinit: second init refused", g_api.Init(drawer.Handle(), window.Handle()) == 0);
    WINHOST_CHECK("reinit: add", drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)));
    WINHOST_CHECK("reinit: rotate", drawer.Rotate(90, 0));
    int initiated = -1;
    WINHOST_CHECK("reinit: deinit", g_api.Deinit(drawer.Handle()) == 1);
    WINHOST_CHECK("reinit: reports not initiated",
                  g_api.GetInitiated(drawer.Handle(), &initiated) == 1 && initiated == 0);
    WINHOST_CHECK("reinit: paint refused while not initiated", g_api.HandlePaint(drawer.Handle()) == 0);
    WINHOST_CHECK("reinit: init again", g_api.Init(drawer.Handle(), window.Handle()) == 1);
    g_host.graphs.clear();
    const Capture shot =
        Drawn(window.Handle(), "reinit: add again", [&] { return drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)); });
    const Rgb centre = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("reinit: default view again", winhost::Near(centre, Scaled(0, 200, 100, 20 / std::sqrt(401.0)), 2),
                   "centre %s", Describe(centre).c_str());
}

// A scene of all three kinds, saved as the run's screenshot.
void SaveReference(winhost::Window& window) {
    g_host = Host();
    g_host.xMin = g_host.yMin = -6;
    g_host.xMax = g_host.yMax = 6;
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("reference: init", drawer.Initiated())) return;
    bool ok = drawer.Add({kFunction, 40, 40, 0, 0, 0, 0, 230, 120, 30, [](double x, double y, double* z) {
                              const double r = std::sqrt(x * x + y * y);
                              *z = r > 1e-9 ? 3 * std::sin(r) / r - 3 : 0;
                          }});
    ok = drawer.Add({kCurve, 200, 0, 0, 6 * kPi, 0, 0, 20, 40, 220,
                     [](double t, double, double* p) {
                         p[0] = 4 * std::cos(t);
                         p[1] = t / 3 - 3;
                         p[2] = 4 * std::sin(t);
                     }}) && ok;
    ok = drawer.Add({kSurface, 40, 20, 0, 2 * kPi, 0, 2 * kPi, 40, 170, 90,
                     [](double u, double v, double* p) {
                         p[0] = (2.5 + std::cos(v)) * std::cos(u);
                         p[1] = std::sin(v) + 2;
                         p[2] = (2.5 + std::cos(v)) * std::sin(u);
                     }}) && ok;
    WINHOST_CHECK("reference: graphs added", ok);
    const Capture shot = Drawn(window.Handle(), "reference: rotated", [&] { return drawer.Rotate(25, 25); });
    const std::wstring path = winhost::ExecutableFolder() + L"spaceplot_reference.bmp";
    const bool saved = winhost::SaveBmp(shot, path);
    WINHOST_CHECKF("reference: screenshot saved", saved, "cannot write %s", winhost::HostPath(path).c_str());
    if (saved) winhost::Note("screenshot: %s", winhost::HostPath(path).c_str());
}

}  // namespace

int main() {
    HMODULE module = LoadLibraryW(L"Spaceplot.dll");
    if (!WINHOST_CHECK("load Spaceplot.dll by name", module != nullptr)) return winhost::Finish();
    if (!WINHOST_CHECK("every export resolves by its plain name", LoadApi(module, g_api))) return winhost::Finish();

    winhost::Window window(0, 0, kWidth, kHeight);
    if (!WINHOST_CHECK("test window", window && window.ClientSize().cx == kWidth)) return winhost::Finish();

    // The first frame on a new window also maps the window and the device's
    // drawable on the X server, which may clear it once more after that
    // frame arrived: draw one frame (unlike any checked after it) and let
    // everything come to rest before anything is checked.
    {
        g_host = Host();
        Drawer first(window.Handle());
        Drawn(window.Handle(), "first frame on the window", [&] { return first.Add(Square(0, 0, 0, 2, 90, 90, 90)); });
        Sleep(300);
        Settled(window.Handle());
    }

    CheckBackground(window);
    CheckCallbackOrder(window);
    CheckSurfaceAndDrags(window);
    CheckRotateMovesObject(window);
    CheckFunctionSurfaceLighting(window);
    CheckCurve(window);
    CheckDepth(window);
    CheckResize(window);
    CheckLargeMesh(window);
    CheckCollapsedWindow(window);
    CheckReinit(window);
    SaveReference(window);

    FreeLibrary(module);
    return winhost::Finish();
}
