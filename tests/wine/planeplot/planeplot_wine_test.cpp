// Drives Planeplot.dll on a real display: loads it by name, resolves every
// export, and checks through real windows what the host sees of a drawer:
// the callbacks' arguments for the initial view, after a pan drag, a zoom
// drag and a resize, and the pixels of drawn frames read back from the
// screen. Each case owns the only window on screen while it reads pixels.
//
// Direct2D is slow here (a line costs a few hundred microseconds), so the
// scenes are small; nothing is timed.

#include "planeplot/planeplot.h"
#include "tests/wine/common/WineHost.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;
using winhost::Window;

#define PLANEPLOT_EXPORTS(X)                                                                                  \
    X(Planeplot_Create) X(Planeplot_Destroy) X(Planeplot_Init) X(Planeplot_Deinit) X(Planeplot_GetInitiated) \
    X(Planeplot_HandleResize) X(Planeplot_HandlePaint) X(Planeplot_HandleMouseMove)                          \
    X(Planeplot_HandleMouseDown) X(Planeplot_HandleMouseUp) X(Planeplot_SetUpdateGraphCallback)              \
    X(Planeplot_SetUpdateParametricGraphCallback) X(Planeplot_SetGetGraphPropertiesCallback)                 \
    X(Planeplot_SetGetParametricGraphSizeCallback) X(Planeplot_GetProportionalZoom)                          \
    X(Planeplot_SetProportionalZoom) X(Planeplot_GetZoomToMouse) X(Planeplot_SetZoomToMouse)                 \
    X(Planeplot_AddGraph) X(Planeplot_AddParametricGraph) X(Planeplot_InsertGraph)                           \
    X(Planeplot_InsertParametricGraph) X(Planeplot_DeleteGraph) X(Planeplot_GraphCount)                      \
    X(Planeplot_UpdateGraphCache) X(Planeplot_UpdateGraphCaches)

// The library's exports, found by name at run time as a host finds them.
struct Api {
#define PLANEPLOT_FIELD(name) decltype(&::name) name = nullptr;
    PLANEPLOT_EXPORTS(PLANEPLOT_FIELD)
#undef PLANEPLOT_FIELD

    // Returns the names that could not be resolved.
    std::string Load(HMODULE module) {
        std::string missing;
#define PLANEPLOT_RESOLVE(fn)                                                                           \
    fn = reinterpret_cast<decltype(fn)>(reinterpret_cast<void*>(GetProcAddress(module, #fn))); \
    if (!fn) missing += " " #fn;
        PLANEPLOT_EXPORTS(PLANEPLOT_RESOLVE)
#undef PLANEPLOT_RESOLVE
        return missing;
    }
};

Api api;

// ------------------------------------------------------------ the host's side

struct UpdateCall {
    int index;
    double xMin, xMax;
    int count;
};

struct GraphLook {
    double red, green, blue, lineWidth;
};

// What the host defines and what the library asked of it.
struct Host {
    std::vector<std::function<double(double)>> functions;  // by graph index; missing: y = 0
    std::vector<std::vector<double>> curves;                // parametric points by index: x0, y0, x1, ...
    std::vector<GraphLook> looks;                            // properties by index
    std::vector<UpdateCall> updates;
    int propertiesCalls = 0;

    void Reset() { *this = Host(); }
};

Host host;

void PLANEPLOT_CALL OnUpdate(int index, double xMin, double xMax, double* values, int count) {
    host.updates.push_back(UpdateCall{index, xMin, xMax, count});
    const bool defined = index >= 0 && std::size_t(index) < host.functions.size() && host.functions[index];
    for (int i = 0; i < count; ++i) {
        const double x = xMin + i * (xMax - xMin) / count;
        values[i] = defined ? host.functions[index](x) : 0.0;
    }
}

void PLANEPLOT_CALL OnParametricSize(int index, int* size) {
    const bool known = index >= 0 && std::size_t(index) < host.curves.size() && !host.curves[index].empty();
    *size = known ? int(host.curves[index].size() / 2) : 1;
}

void PLANEPLOT_CALL OnParametric(int index, double* points, int count) {
    const bool known = index >= 0 && std::size_t(index) < host.curves.size();
    for (int i = 0; i < 2 * count; ++i) {
        points[i] = (known && std::size_t(i) < host.curves[index].size()) ? host.curves[index][i] : 0.0;
    }
}

void PLANEPLOT_CALL OnProperties(int index, double* red, double* green, double* blue, double* lineWidth) {
    ++host.propertiesCalls;
    const GraphLook look = (index >= 0 && std::size_t(index) < host.looks.size()) ? host.looks[index]
                                                                                    : GraphLook{0, 0, 0, 1};
    *red = look.red;
    *green = look.green;
    *blue = look.blue;
    *lineWidth = look.lineWidth;
}

// One drawer, destroyed with the object whatever the case did to it.
class Drawer {
public:
    Drawer() { created_ = api.Planeplot_Create(&handle_) == 1 && handle_ != nullptr; }
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer() {
        if (handle_) api.Planeplot_Destroy(handle_);
    }
    PlaneplotHandle Get() const { return handle_; }
    bool Created() const { return created_; }

    // Registers the update callbacks and binds the window.
    bool Start(HWND window) {
        return api.Planeplot_SetUpdateGraphCallback(handle_, OnUpdate) == 1 &&
               api.Planeplot_SetUpdateParametricGraphCallback(handle_, OnParametric) == 1 &&
               api.Planeplot_SetGetParametricGraphSizeCallback(handle_, OnParametricSize) == 1 &&
               api.Planeplot_Init(handle_, window) == 1;
    }

private:
    PlaneplotHandle handle_ = nullptr;
    bool created_ = false;
};

// A window at (x, y) with a started drawer on it, holding `graphs` function
// graphs: the host's callbacks are registered and a frame has been drawn
// whenever there is a graph.
struct Scene {
    Window window;
    Drawer drawer;
    bool ready = false;

    Scene(int width, int height, int graphs, int x = 0, int y = 0) : window(x, y, width, height) {
        ready = drawer.Created() && drawer.Start(window.Handle());
        for (int i = 0; i < graphs && ready; ++i) ready = api.Planeplot_AddGraph(drawer.Get()) == 1;
    }
    PlaneplotHandle Handle() const { return drawer.Get(); }
};

bool Close(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// The initial world x range of a client area w pixels wide: the view is one
// pixel wider than the client area, at 0.02 world units per pixel, centred.
double InitialXMax(int clientWidth) { return (clientWidth + 1) * 0.02 * 0.5; }

// ------------------------------------------------------------ pixel helpers

bool IsRed(Rgb c) { return c.r > 200 && c.g < 70 && c.b < 70; }
bool IsGreen(Rgb c) { return c.g > 200 && c.r < 70 && c.b < 70; }
bool IsBlue(Rgb c) { return c.b > 200 && c.r < 70 && c.g < 70; }
bool IsDark(Rgb c) { return std::max({c.r, c.g, c.b}) < 90; }

int CountWhere(const Capture& cap, int x0, int y0, int x1, int y1, bool (*pred)(Rgb)) {
    return cap.Count(x0, y0, x1, y1, [&](Rgb c, int, int) { return pred(c); });
}

// The longest run of matching pixels down one column, within [y0, y1).
int LongestRun(const Capture& cap, int x, int y0, int y1, bool (*pred)(Rgb)) {
    int best = 0, run = 0;
    for (int y = y0; y < y1; ++y) {
        run = (cap.Contains(x, y) && pred(cap.At(x, y))) ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// A column in [x0, x1) that is dark over all rows [y0, y1), or -1.
int DarkColumn(const Capture& cap, int x0, int x1, int y0, int y1) {
    for (int x = x0; x < x1; ++x) {
        if (CountWhere(cap, x, y0, x + 1, y1, IsDark) == y1 - y0) return x;
    }
    return -1;
}

// A row in [y0, y1) that is dark over all columns [x0, x1), or -1.
int DarkRow(const Capture& cap, int y0, int y1, int x0, int x1) {
    for (int y = y0; y < y1; ++y) {
        if (CountWhere(cap, x0, y, x1, y + 1, IsDark) == x1 - x0) return y;
    }
    return -1;
}

const Rgb kTopColour{255, 255, 255};
const Rgb kBottomColour{232, 242, 247};  // (0.91, 0.95, 0.97) in bytes

// ------------------------------------------------------------ cases

void CheckCallbackArguments() {
    host.Reset();
    Scene scene(640, 480, 0);
    const SIZE client = scene.window.ClientSize();
    WINHOST_CHECKF("window-640x480: client area", client.cx == 640 && client.cy == 480, "client %ldx%ld",
                   long(client.cx), long(client.cy));
    WINHOST_CHECK("callbacks-640x480: init", scene.ready);
    WINHOST_CHECK("callbacks-640x480: no call before a graph", host.updates.empty());
    WINHOST_CHECK("callbacks-640x480: add graph", api.Planeplot_AddGraph(scene.Handle()) == 1);
    const bool one = host.updates.size() == 1;
    WINHOST_CHECKF("callbacks-640x480: one update", one, "%u updates", unsigned(host.updates.size()));
    if (!one) return;
    const UpdateCall call = host.updates[0];
    Note("index %d, count %d, x from %.17g to %.17g", call.index, call.count, call.xMin, call.xMax);
    WINHOST_CHECKF("callbacks-640x480: index 0, count 641", call.index == 0 && call.count == 641, "index %d count %d",
                   call.index, call.count);
    WINHOST_CHECKF("callbacks-640x480: x from -6.41 to 6.41",
                   Close(call.xMin, -InitialXMax(640), 1e-12) && Close(call.xMax, InitialXMax(640), 1e-12) &&
                       Close(call.xMin, -6.41, 1e-9) && Close(call.xMax, 6.41, 1e-9),
                   "x from %.17g to %.17g", call.xMin, call.xMax);
}

// Rests the mouse at (100, 75), presses `button` there and moves to
// (toX, 75) holding `flags`: the first step of a drag. It must sample the
// function graph exactly once; that call is returned in `step`.
bool FirstDragStep(const std::string& name, PlaneplotHandle h, int button, int flags, int toX, UpdateCall& step) {
    host.updates.clear();
    const bool moved = api.Planeplot_HandleMouseMove(h, 100, 75, 0) == 1 &&
                       api.Planeplot_HandleMouseDown(h, 100, 75, button, 0) == 1 &&
                       api.Planeplot_HandleMouseMove(h, toX, 75, flags) == 1;
    WINHOST_CHECK((name + ": mouse messages").c_str(), moved);
    const bool once = WINHOST_CHECKF((name + ": the step samples once").c_str(), host.updates.size() == 1,
                                     "%u updates", unsigned(host.updates.size()));
    if (once) step = host.updates[0];
    return once;
}

// A drag seen by the host: each step samples the function graph again over
// the new x range.
void CheckPanDrag() {
    host.Reset();
    Scene scene(200, 150, 1);
    if (!WINHOST_CHECK("pan: start", scene.ready)) return;
    const PlaneplotHandle h = scene.Handle();
    const double half = InitialXMax(200);

    // Moving the mouse 10 pixels left drags the content left: the view moves
    // 10 pixels, 0.2 world units, to larger x.
    UpdateCall step{};
    if (!FirstDragStep("pan", h, 0, 0x08, 90, step)) return;
    Note("after the pan: count %d, x from %.17g to %.17g", step.count, step.xMin, step.xMax);
    WINHOST_CHECKF("pan: x range moved by 10 pixels",
                   step.count == 201 && Close(step.xMin, -half + 10 * 0.02, 1e-12) &&
                       Close(step.xMax, half + 10 * 0.02, 1e-12),
                   "count %d, x from %.17g to %.17g", step.count, step.xMin, step.xMax);

    // A vertical step leaves the x range alone but still samples again.
    api.Planeplot_HandleMouseMove(h, 90, 80, 0x08);
    WINHOST_CHECK("pan: vertical step keeps the x range",
                  host.updates.size() == 2 && host.updates[1].xMin == step.xMin && host.updates[1].xMax == step.xMax);

    // A move without the pan bit ends the drag; later moves change nothing.
    api.Planeplot_HandleMouseMove(h, 90, 80, 0);
    api.Planeplot_HandleMouseMove(h, 50, 80, 0x08);
    WINHOST_CHECKF("pan: the drag ends without the pan bit", host.updates.size() == 2, "%u updates",
                   unsigned(host.updates.size()));
}

void CheckZoomDrag() {
    host.Reset();
    Scene scene(200, 150, 1);
    if (!WINHOST_CHECK("zoom: start", scene.ready)) return;
    const PlaneplotHandle h = scene.Handle();

    // Five pixels to the right are five steps in, about the window centre.
    UpdateCall step{};
    if (!FirstDragStep("zoom", h, 2, 0x20, 105, step)) return;
    const double span = 201 * 0.02 * std::pow(0.9900990099009901, 5);
    Note("after the zoom: count %d, x from %.17g to %.17g", step.count, step.xMin, step.xMax);
    WINHOST_CHECKF("zoom: span shrinks by 1.01^5 about the centre",
                   step.count == 201 && Close(step.xMax - step.xMin, span, 1e-12) &&
                       Close(step.xMin + step.xMax, 0.0, 1e-12),
                   "span %.17g (expected %.17g), centre %.17g", step.xMax - step.xMin, span,
                   (step.xMin + step.xMax) * 0.5);

    // Back to the left by ten: five steps out of where it stands now.
    api.Planeplot_HandleMouseMove(h, 95, 75, 0x20);
    const bool second = host.updates.size() == 2;
    WINHOST_CHECK("zoom: zooming out widens the range",
                  second && host.updates[1].xMax - host.updates[1].xMin > 201 * 0.02);

    // The zoom button's release ends the drag.
    api.Planeplot_HandleMouseUp(h, 95, 75, 2, 0);
    api.Planeplot_HandleMouseMove(h, 120, 75, 0x20);
    WINHOST_CHECKF("zoom: the mouse-up ends the drag", host.updates.size() == 2, "%u updates",
                   unsigned(host.updates.size()));
}

void CheckResize() {
    host.Reset();
    Scene scene(200, 150, 1);
    if (!WINHOST_CHECK("resize: start", scene.ready)) return;

    host.updates.clear();
    scene.window.Resize(300, 200);
    WINHOST_CHECK("resize: handled", api.Planeplot_HandleResize(scene.Handle()) == 1);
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
    const Capture cap = winhost::CaptureClient(scene.window.Handle());
    const Rgb corner = cap.Brightest(250, 186, 296, 196);
    Note("bottom right after the resize: (%d, %d, %d)", corner.r, corner.g, corner.b);
    WINHOST_CHECKF("resize: the frame fills the new area", winhost::Near(corner, kBottomColour, 5), "(%d, %d, %d)",
                   corner.r, corner.g, corner.b);
}

// One frame of a 200 x 150 client area: view x from -2.01 to 2.01, y from
// -1.51 to 1.51, so world 0 is at pixel (100.5, 75.5), y = 0.5 on row 50.5
// and y = -0.5 on row 100.5.
void CheckFramePixels() {
    host.Reset();
    host.functions = {[](double) { return 0.5; }, [](double) { return -0.5; }};
    Scene scene(200, 150, 2);
    const PlaneplotHandle h = scene.Handle();
    if (!WINHOST_CHECK("pixels: frame drawn", scene.ready && api.Planeplot_HandlePaint(h) == 1)) return;
    const Capture cap = winhost::CaptureClient(scene.window.Handle());
    WINHOST_CHECK("pixels: screen read", cap.Width() == 200 && cap.Height() == 150);
    if (cap.Empty()) return;

    // Grid lines and text only darken the background, so the brightest
    // pixel of a band is the gradient itself.
    const Rgb top = cap.Brightest(120, 3, 190, 9);
    const Rgb bottom = cap.Brightest(120, 142, 190, 148);
    Note("gradient: top (%d, %d, %d), bottom (%d, %d, %d)", top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
    WINHOST_CHECKF("pixels: gradient white at the top", winhost::Near(top, kTopColour, 3), "(%d, %d, %d)", top.r,
                   top.g, top.b);
    WINHOST_CHECKF("pixels: gradient (0.91, 0.95, 0.97) at the bottom", winhost::Near(bottom, kBottomColour, 5),
                   "(%d, %d, %d)", bottom.r, bottom.g, bottom.b);

    const int yAxis = DarkColumn(cap, 96, 106, 10, 40);
    const int xAxis = DarkRow(cap, 70, 81, 120, 190);
    Note("axes: y axis on column %d, x axis on row %d", yAxis, xAxis);
    WINHOST_CHECKF("pixels: y axis at x = 0", yAxis >= 99 && yAxis <= 102, "column %d", yAxis);
    WINHOST_CHECKF("pixels: x axis at y = 0", xAxis >= 74 && xAxis <= 77, "row %d", xAxis);

    // Without a properties callback graph 0 is red and graph 1 green, one pixel wide.
    const int red = CountWhere(cap, 130, 45, 171, 57, IsRed);
    const int green = CountWhere(cap, 130, 95, 171, 107, IsGreen);
    Note("default colours: %d red pixels near row 50, %d green near row 100 (41 columns)", red, green);
    WINHOST_CHECKF("pixels: graph 0 in its default red", red >= 38 && red <= 45, "%d red pixels", red);
    WINHOST_CHECKF("pixels: graph 1 in its default green", green >= 38 && green <= 45, "%d green pixels", green);

    // Labels: dark text along the bottom (the x labels) and the left edge
    // (the y labels), away from the axes.
    const auto darkOffAxes = [&](int x0, int y0, int x1, int y1) {
        return cap.Count(x0, y0, x1, y1, [&](Rgb c, int x, int y) {
            return IsDark(c) && std::abs(x - yAxis) > 2 && std::abs(y - xAxis) > 2;
        });
    };
    const int xLabels = darkOffAxes(2, 118, 198, 141);
    const int yLabels = darkOffAxes(8, 4, 60, 105);
    Note("label text: %d dark pixels in the x label strip, %d in the y label strip", xLabels, yLabels);
    WINHOST_CHECKF("pixels: x label text present", xLabels >= 20, "%d dark pixels", xLabels);
    WINHOST_CHECKF("pixels: y label text present", yLabels >= 20, "%d dark pixels", yLabels);
    // The x labels end 11 pixels above the bottom edge; the y labels start
    // 10 pixels from the left edge.
    const int belowXLabels = darkOffAxes(2, 142, 198, 149);
    const int leftOfYLabels = darkOffAxes(2, 4, 9, 118);
    WINHOST_CHECKF("pixels: label margins clear", belowXLabels == 0 && leftOfYLabels == 0,
                   "%d dark pixels below the x labels, %d left of the y labels", belowXLabels, leftOfYLabels);

    // With the host's properties: graph 1 blue and five pixels wide.
    host.looks = {{1, 0, 0, 1}, {0, 0, 1, 5}};
    WINHOST_CHECK("pixels: properties callback redraws",
                  api.Planeplot_SetGetGraphPropertiesCallback(h, OnProperties) == 1 && host.propertiesCalls == 2);
    const Capture hosted = winhost::CaptureClient(scene.window.Handle());
    if (hosted.Empty()) return;
    const int run = LongestRun(hosted, 150, 90, 112, IsBlue);
    const int blue = CountWhere(hosted, 130, 90, 171, 112, IsBlue);
    Note("host look: blue run of %d pixels on column 150, %d blue pixels in 41 columns", run, blue);
    WINHOST_CHECKF("pixels: graph 1 in the host's colour and width", run >= 4 && run <= 6 && blue >= 41 * 4,
                   "run %d, %d blue pixels", run, blue);
    WINHOST_CHECK("pixels: graph 1 no longer green", CountWhere(hosted, 130, 90, 171, 112, IsGreen) == 0);
}

// Two drawers side by side, each with its own window, factories and view.
void CheckTwoDrawers() {
    host.Reset();
    Scene left(100, 80, 1);
    Scene right(150, 80, 1, 300, 0);
    if (!WINHOST_CHECK("two drawers: start", left.ready && right.ready)) return;
    WINHOST_CHECKF("two drawers: each samples its own width",
                   host.updates.size() == 2 && host.updates[0].count == 101 && host.updates[1].count == 151,
                   "%u updates", unsigned(host.updates.size()));
    const Rgb topLeft = winhost::CaptureClient(left.window.Handle()).Brightest(60, 3, 95, 8);
    const Rgb topRight = winhost::CaptureClient(right.window.Handle()).Brightest(90, 3, 140, 8);
    WINHOST_CHECKF("two drawers: both windows drawn",
                   winhost::Near(topLeft, kTopColour, 3) && winhost::Near(topRight, kTopColour, 3),
                   "(%d, %d, %d) and (%d, %d, %d)", topLeft.r, topLeft.g, topLeft.b, topRight.r, topRight.g,
                   topRight.b);
}

// The real resources are released and made again: the drawer draws after
// every Init, and Destroy takes an initiated drawer down.
void CheckLifecycle() {
    host.Reset();
    Window window(0, 0, 120, 90);
    PlaneplotHandle h = nullptr;
    WINHOST_CHECK("lifecycle: create", api.Planeplot_Create(&h) == 1 && h);
    if (!h) return;
    WINHOST_CHECK("lifecycle: window -1 refused",
                  api.Planeplot_Init(h, reinterpret_cast<void*>(~std::uintptr_t{0})) == 0);
    int cycles = 0;
    for (int i = 0; i < 3; ++i) {
        int initiated = -1;
        const bool init = api.Planeplot_Init(h, window.Handle()) == 1;
        const bool add = api.Planeplot_AddGraph(h) == 1;
        const bool state = api.Planeplot_GetInitiated(h, &initiated) == 1 && initiated == 1;
        const Rgb top = winhost::CaptureClient(window.Handle()).Brightest(70, 3, 110, 8);
        const bool deinit = api.Planeplot_Deinit(h) == 1;
        cycles += init && add && state && winhost::Near(top, kTopColour, 3) && deinit;
    }
    WINHOST_CHECKF("lifecycle: init, draw, deinit three times", cycles == 3, "%d good cycles", cycles);
    WINHOST_CHECK("lifecycle: init again", api.Planeplot_Init(h, window.Handle()) == 1);
    WINHOST_CHECK("lifecycle: destroy an initiated drawer", api.Planeplot_Destroy(h) == 1);

    // A null window goes through to the platform; whatever it answers, the
    // drawer's state agrees with the result.
    PlaneplotHandle n = nullptr;
    api.Planeplot_Create(&n);
    const int result = api.Planeplot_Init(n, nullptr);
    int initiated = -1;
    api.Planeplot_GetInitiated(n, &initiated);
    Note("Init on a null window returned %d", result);
    WINHOST_CHECKF("lifecycle: null window is consistent", initiated == result, "returned %d, initiated %d", result,
                   initiated);
    WINHOST_CHECK("lifecycle: destroy after a null window", api.Planeplot_Destroy(n) == 1);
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
        const bool shrunk = api.Planeplot_HandleResize(h) == 1 && api.Planeplot_HandlePaint(h) == 1;
        const int count = host.updates.empty() ? -1 : host.updates.back().count;
        scene.window.Resize(120, 90);
        const bool grown = api.Planeplot_HandleResize(h) == 1;
        const Rgb top = winhost::CaptureClient(scene.window.Handle()).Brightest(70, 3, 110, 8);
        WINHOST_CHECKF(row.name,
                       scene.ready && shrunk && count == row.shrunk.cx + 1 && grown &&
                           winhost::Near(top, kTopColour, 3),
                       "started %d, shrunk %d (count %d), grown %d, top (%d, %d, %d)", scene.ready, shrunk, count,
                       grown, top.r, top.g, top.b);
    }
}

// A plot worth looking at, saved next to the executable.
void SaveReferencePlot() {
    host.Reset();
    host.functions = {[](double x) { return std::sin(x); }, [](double x) { return x * x / 4 - 2; }};
    std::vector<double> circle;
    for (int i = 0; i <= 48; ++i) {
        const double t = i * 2 * 3.14159265358979323846 / 48;
        circle.push_back(1.5 * std::cos(t));
        circle.push_back(1.5 * std::sin(t));
    }
    host.curves = {{}, {}, circle};
    host.looks = {{0.1, 0.3, 0.8, 2}, {0.1, 0.6, 0.2, 1}, {0.8, 0.1, 0.1, 1.5}};

    Scene scene(320, 240, 0);
    const PlaneplotHandle h = scene.Handle();
    const bool drawn = scene.ready && api.Planeplot_SetGetGraphPropertiesCallback(h, OnProperties) == 1 &&
                       api.Planeplot_AddGraph(h) == 1 && api.Planeplot_AddGraph(h) == 1 &&
                       api.Planeplot_AddParametricGraph(h) == 1;
    WINHOST_CHECK("reference: drawn", drawn);
    const Capture cap = winhost::CaptureClient(scene.window.Handle());
    const std::wstring path = winhost::ExecutableFolder() + L"planeplot-reference.bmp";
    const bool saved = winhost::SaveBmp(cap, path);
    WINHOST_CHECK("reference: screenshot saved", saved);
    if (saved) std::printf("reference plot: %s\n", winhost::HostPath(path).c_str());
}

}  // namespace

// With arguments, only the named cases run (for looking at one at a time).
int main(int argc, char** argv) {
    winhost::ReportCrashes();
    WINHOST_CHECK("frames reach the screen before EndDraw returns", winhost::PresentSynchronously());
    HMODULE module = LoadLibraryW(L"Planeplot.dll");
    WINHOST_CHECKF("load Planeplot.dll by name", module != nullptr, "error %lu", GetLastError());
    if (!module) return winhost::Finish();
    const std::string missing = api.Load(module);
    WINHOST_CHECKF("resolve the 26 exports", missing.empty(), "missing:%s", missing.c_str());
    if (!missing.empty()) return winhost::Finish();

    const struct {
        const char* name;
        void (*run)();
    } cases[] = {
        {"callbacks", CheckCallbackArguments},
        {"pan", CheckPanDrag},
        {"zoom", CheckZoomDrag},
        {"resize", CheckResize},
        {"pixels", CheckFramePixels},
        {"two-drawers", CheckTwoDrawers},
        {"lifecycle", CheckLifecycle},
        {"zero-size", CheckZeroSize},
        {"reference", SaveReferencePlot},
    };
    for (const auto& c : cases) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::string(argv[i]) == c.name;
        if (wanted) c.run();
    }

    FreeLibrary(module);
    return winhost::Finish();
}
