// A parametric curve of more segments than one path geometry can stroke
// here, through the real Planeplot.dll on a real display, with fast lines
// off and on: every stretch of it, its end above all, reaches the screen.
//
// The curve is a serpentine of short vertical strokes, one per column of a
// band and the bands one below the other, so that each stroke stands for two
// segments of the chain and the first stroke missing tells how many segments
// were stroked. Nothing is timed.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cstdio>
#include <string>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;
using winhost::Window;

using planeplot_host::api;

constexpr int kWidth = 400;
constexpr int kHeight = 300;
// Strokes of kStroke pixels, kBand pixels apart, in columns kLeft ... kLeft + kColumns - 1.
constexpr int kLeft = 10;
constexpr int kColumns = 380;
constexpr int kTop = 12;
constexpr int kBand = 8;
constexpr int kStroke = 3;
// The stroke's lowest pixel: the slanted segments on either side of a stroke
// pass more than half a pixel from its centre, so only the stroke's own
// segment lights it.
constexpr int kSample = kStroke - 1;
// 12,000 points: 11,999 segments, half as many again as Wine strokes of one geometry.
constexpr int kStrokes = 6000;
constexpr int kPoints = 2 * kStrokes;

// The view the drawer was initiated with, to place the curve by pixels.
double viewXMin, viewXMax, viewYMin, viewYMax;

int StrokeX(int k) { return kLeft + k % kColumns; }
int StrokeTop(int k) { return kTop + kBand * (k / kColumns); }

// The world point of pixel (x, y) by the drawer's own mapping: the view
// spans one pixel more than the client area each way.
void WorldOf(double px, double py, double* x, double* y) {
    *x = viewXMin + px / (kWidth + 1) * (viewXMax - viewXMin);
    *y = viewYMin + (1.0 - py / (kHeight + 1)) * (viewYMax - viewYMin);
}

void PLANEPLOT_CALL OnSize(int, int* size) { *size = kPoints; }

// Point 2k is the top of stroke k, point 2k + 1 its bottom; the next point
// goes on to the next column (or back to the start of the next band).
void PLANEPLOT_CALL OnPoints(int, double* points, int count) {
    for (int j = 0; j < count; ++j) {
        const int k = j / 2;
        const double px = StrokeX(k) + 0.5;
        const double py = StrokeTop(k) + (j % 2 ? kStroke : 0);
        WorldOf(px, py, &points[2 * j], &points[2 * j + 1]);
    }
}

void PLANEPLOT_CALL OnProperties(int, double* red, double* green, double* blue, double* lineWidth) {
    *red = 1.0;
    *green = 0.0;
    *blue = 0.0;
    *lineWidth = 1.0;
}

bool Red(Rgb c) { return c.r > 200 && c.g < 90 && c.b < 90; }

// The strokes the screen shows, counted from the first, and the first one missing (-1: none).
struct Drawn {
    int strokes = 0;
    int firstMissing = -1;
};

Drawn Read(const Capture& screen) {
    Drawn d;
    for (int k = 0; k < kStrokes; ++k) {
        if (Red(screen.At(StrokeX(k), StrokeTop(k) + kSample))) {
            ++d.strokes;
        } else if (d.firstMissing < 0) {
            d.firstMissing = k;
        }
    }
    return d;
}

void Run() {
    Window window(0, 0, kWidth, kHeight);
    PlaneplotHandle handle = nullptr;
    const bool made = window && api.Create(&handle) == 1 && api.Init(handle, window.Handle()) == 1;
    if (!WINHOST_CHECK("a drawer on the window", made)) {
        if (handle) api.Destroy(handle);
        return;
    }
    const bool scene = api.GetView(handle, &viewXMin, &viewXMax, &viewYMin, &viewYMax) == 1 &&
                       api.SetGetParametricGraphSizeCallback(handle, OnSize) == 1 &&
                       api.SetUpdateParametricGraphCallback(handle, OnPoints) == 1 &&
                       api.SetGetGraphPropertiesCallback(handle, OnProperties) == 1 &&
                       api.AddParametricGraph(handle) == 1;
    if (WINHOST_CHECK("the long curve added", scene)) {
        for (const bool fast : {false, true}) {
            const char* mode = fast ? "fast lines" : "default lines";
            WINHOST_CHECKF("the mode set", api.SetFastLines(handle, fast) == 1, "%s", mode);
            api.HandlePaint(handle);
            // Under load the picture may come late: read until every stroke shows, within a bound.
            const Capture screen = winhost::Awaited(window.Handle(), mode,
                                                    [](const Capture& c) { return Read(c).strokes == kStrokes; });
            if (!WINHOST_CHECKF("screen read", !screen.Empty(), "%s", mode)) continue;
            const Drawn d = Read(screen);
            Note("%s: %d of %d strokes drawn (%d segments), first missing %d", mode, d.strokes, kStrokes,
                 2 * kStrokes - 1, d.firstMissing);
            WINHOST_CHECKF(fast ? "fast lines: every stroke, the curve's end included"
                                : "default lines: every stroke, the curve's end included",
                           d.strokes == kStrokes, "%d of %d, the first missing is stroke %d (segment %d)", d.strokes,
                           kStrokes, d.firstMissing, 2 * d.firstMissing);
            const int last = kStrokes - 1;
            WINHOST_CHECKF(fast ? "fast lines: the last stroke" : "default lines: the last stroke",
                           Red(screen.At(StrokeX(last), StrokeTop(last) + kSample)), "at (%d, %d)", StrokeX(last),
                           StrokeTop(last) + kSample);
        }
    }
    api.Deinit(handle);
    api.Destroy(handle);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {{"long curve", Run}}, planeplot_host::Callbacks::kOwn);
}
