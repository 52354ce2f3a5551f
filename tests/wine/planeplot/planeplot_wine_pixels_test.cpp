// The pixels of one Planeplot frame read back from the screen: the
// background gradient, the axes, two graphs in their default colours and
// then in the host's, and the label texts with their margins.
//
// Direct2D is slow here (a line costs a few hundred microseconds), so the
// scene is small; nothing is timed.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <algorithm>
#include <cstdlib>

namespace {

using namespace planeplot_host;
using winhost::Capture;
using winhost::Note;
using winhost::Rgb;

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

// One frame of a 200 x 150 client area: view x from -2.01 to 2.01, y from
// -1.51 to 1.51, so world 0 is at pixel (100.5, 75.5), y = 0.5 on row 50.5
// and y = -0.5 on row 100.5.
void CheckFramePixels() {
    host.Reset();
    host.functions = {[](double) { return 0.5; }, [](double) { return -0.5; }};
    Scene scene(200, 150, 2);
    const PlaneplotHandle h = scene.Handle();
    if (!WINHOST_CHECK("pixels: frame drawn", scene.ready && api.HandlePaint(h) == 1)) return;
    // The frame is there once the gradient and both graphs are.
    const Capture cap = winhost::Awaited(scene.window.Handle(), "pixels: the frame", [](const Capture& c) {
        const int red = CountWhere(c, 130, 45, 171, 57, IsRed);
        const int green = CountWhere(c, 130, 95, 171, 107, IsGreen);
        return winhost::Near(c.Brightest(120, 3, 190, 9), kTopColour, 3) && red >= 38 && red <= 45 && green >= 38 &&
               green <= 45;
    });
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
                  api.SetGetGraphPropertiesCallback(h, OnProperties) == 1 && host.propertiesCalls == 2);
    const Capture hosted = winhost::Awaited(scene.window.Handle(), "pixels: the host's look", [](const Capture& c) {
        return CountWhere(c, 130, 90, 171, 112, IsBlue) >= 41 * 4 && CountWhere(c, 130, 90, 171, 112, IsGreen) == 0;
    });
    if (hosted.Empty()) return;
    const int run = LongestRun(hosted, 150, 90, 112, IsBlue);
    const int blue = CountWhere(hosted, 130, 90, 171, 112, IsBlue);
    Note("host look: blue run of %d pixels on column 150, %d blue pixels in 41 columns", run, blue);
    WINHOST_CHECKF("pixels: graph 1 in the host's colour and width", run >= 4 && run <= 6 && blue >= 41 * 4,
                   "run %d, %d blue pixels", run, blue);
    WINHOST_CHECK("pixels: graph 1 no longer green", CountWhere(hosted, 130, 90, 171, 112, IsGreen) == 0);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {
        {"pixels", CheckFramePixels},
    });
}
