#pragma once

// What every Spaceplot Wine host shares: the library's exports found by
// name, the host's graphs and the log of every callback the library makes,
// a drawer on the test window, the orbit camera's maths redone here, pixel
// helpers, and the host's main.
//
// The expected pixel positions come from the orbit camera's own maths,
// redone here in double precision: camera at distance 20 from the origin,
// pitch and yaw from the drag in degrees, a vertical field of view of 45
// degrees scaled by 1.005 per pixel of a zoom drag.

#include "spaceplot/SpaceplotExports.h"
#include "tests/wine/common/WineHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace spaceplot_host {

using winhost::Capture;
using winhost::Rgb;

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 320;
constexpr int kHeight = 240;

// ------------------------------------------------------------------ the DLL

// The library's exports, found by name at run time as a host finds them.
extern SpaceplotExports g_api;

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
};

extern Host g_host;

void SPACEPLOT_CALL Ranges(double* xMin, double* xMax, double* yMin, double* yMax);
void SPACEPLOT_CALL FunctionProperties(int index, int* xCount, int* yCount, unsigned char* r, unsigned char* g,
                                       unsigned char* b);
void SPACEPLOT_CALL FunctionUpdate(int index, double xMin, double xMax, double yMin, double yMax, double* values,
                                   int xCount, int yCount);
void SPACEPLOT_CALL CurveProperties(int index, int* count, double* tMin, double* tMax, unsigned char* r,
                                    unsigned char* g, unsigned char* b);
void SPACEPLOT_CALL CurveUpdate(int index, double tMin, double tMax, double* points, int count);
void SPACEPLOT_CALL SurfaceProperties(int index, int* uCount, int* vCount, double* uMin, double* uMax,
                                      double* vMin, double* vMax, unsigned char* r, unsigned char* g,
                                      unsigned char* b);
void SPACEPLOT_CALL SurfaceUpdate(int index, double uMin, double uMax, double vMin, double vMax, double* points,
                                  int uCount, int vCount);

// A square of side 2 * half in the plane z = depth centred at (cx, cy),
// facing the default camera, on a grid of n x n points.
GraphDef Square(double cx, double cy, double depth, double half, unsigned char r, unsigned char g, unsigned char b,
                int n = 5);

// A straight curve from (x0, y, 0) to (x1, y, 0).
GraphDef Segment(double x0, double x1, double y, unsigned char r, unsigned char g, unsigned char b);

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
        ok = g_api.HandleMouseDown(handle_, x, y, SPACEPLOT_BUTTON_ROTATE, 0) == 1 && ok;
        ok = g_api.HandleMouseMove(handle_, x + dx, y + dy, SPACEPLOT_HELD_ROTATE) == 1 && ok;
        ok = g_api.HandleMouseUp(handle_, x + dx, y + dy, SPACEPLOT_BUTTON_ROTATE, 0) == 1 && ok;
        ok = g_api.HandleMouseMove(handle_, x + dx, y + dy, 0) == 1 && ok;  // ends the rotate drag
        return ok;
    }
    bool Zoom(int dx, int dy) {
        const int x = kWidth / 2, y = kHeight / 2;
        bool ok = g_api.HandleMouseMove(handle_, x, y, 0) == 1;
        ok = g_api.HandleMouseDown(handle_, x, y, SPACEPLOT_BUTTON_ZOOM, 0) == 1 && ok;
        ok = g_api.HandleMouseMove(handle_, x + dx, y + dy, SPACEPLOT_HELD_ZOOM) == 1 && ok;
        ok = g_api.HandleMouseUp(handle_, x + dx, y + dy, SPACEPLOT_BUTTON_ZOOM, 0) == 1 && ok;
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
Pixel Project(const View& view, double px, double py, double pz);

// ------------------------------------------------------------------ pixels

Rgb Scaled(unsigned char r, unsigned char g, unsigned char b, double f);

// The pixels of one graph: those within the tolerance of its colour
// (surfaces are lit, so their colour varies a little).
struct Region {
    int count = 0;
    double cx = 0, cy = 0;
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive bounds
    int Width() const { return count ? x1 - x0 + 1 : 0; }
    int Height() const { return count ? y1 - y0 + 1 : 0; }
};

Region Find(const Capture& capture, Rgb colour, int tolerance);

// The background is (1, 1, 1) at the bottom edge and (0.91, 0.95, 0.97) at the top.
inline const Rgb kBottom{255, 255, 255};
inline const Rgb kTop{232, 242, 247};

// How many pixels of row y differ from `colour` by more than the tolerance.
int RowMismatches(const Capture& capture, int y, Rgb colour);

std::string Describe(Rgb c);

// The colour set's gradient on row y of the window.
Rgb BackgroundRow(const SpaceplotColors& set, int y);

// The labels' text: black on the original background, (0.85, 0.87, 0.90) on
// a dark one. A pixel of it is one nearer the text than halfway from the
// background, by brightness: the glyphs' cores, not their faint rims.
inline const Rgb kTextOnLight{0, 0, 0};
inline const Rgb kTextOnDark{217, 222, 230};
bool TextPixel(Rgb c, Rgb text, Rgb background);

// How many pixels of a picture in memory (BGRA rows `stride` bytes apart,
// the screen's size) differ from the screen.
int BitmapDiffers(const Capture& screen, const std::uint8_t* bgra, int stride);

// A host's main: the DLL loaded by name with all its exports, one test
// window of kWidth x kHeight, a first frame drawn and settled on it, then
// the cases (those named on the command line, or all), each followed by a
// check that the library asked only about graphs the host defined.
// Whose callbacks a host's cases register: the shared ones above, and then
// every case is also checked to have been asked only about graphs the host
// defined, or callbacks of the host's own, which keep their own account.
enum class Callbacks { kShared, kOwn };

using Case = winhost::Case<void (*)(winhost::Window&)>;
int Main(int argc, char** argv, const std::vector<Case>& cases, Callbacks callbacks = Callbacks::kShared);

}  // namespace spaceplot_host
