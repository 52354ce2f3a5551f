// The axes box of Spaceplot.dll on the real platform: its edges where the
// orbit camera puts the box's corners, the light grid on its far face, the
// frame of before once they are off again, and a picture in memory equal to
// the screen with them on.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using winhost::Capture;
using winhost::Rgb;

namespace {

using spaceplot_host::Drawer;
using spaceplot_host::g_api;
using spaceplot_host::kHeight;
using spaceplot_host::kWidth;
using spaceplot_host::Pixel;
using spaceplot_host::View;
using winhost::Drawn;

// The host's box: x -4 ... 4, y -3 ... 3, z -2 ... 2; the world's X, Z and Y.
constexpr double kBox[6] = {-4, 4, -3, 3, -2, 2};
const Rgb kEdge{64, 64, 64};
const Rgb kGrid{204, 209, 217};

// The darkest pixel within `reach` of (x, y).
int DarkestNear(const Capture& c, Pixel p, int reach) {
    int darkest = 3 * 255;
    for (int y = int(p.y) - reach; y <= int(p.y) + reach; ++y)
        for (int x = int(p.x) - reach; x <= int(p.x) + reach; ++x)
            if (x >= 0 && y >= 0 && x < c.Width() && y < c.Height()) darkest = std::min(darkest, c.At(x, y).Brightness());
    return darkest;
}

int CountNear(const Capture& c, Rgb colour, int tolerance, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(c.Height(), y1); ++y)
        for (int x = std::max(0, x0); x < std::min(c.Width(), x1); ++x) n += winhost::Near(c.At(x, y), colour, tolerance);
    return n;
}

void CheckBox(winhost::Window& window) {
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("box: init", drawer.Initiated())) return;
    const SpaceplotHandle h = drawer.Handle();
    const Capture plain = Drawn(window.Handle(), "box: a frame without axes", [&] { return g_api.HandlePaint(h) == 1; });
    WINHOST_CHECK("box: the host's box while off draws nothing",
                  g_api.SetAxesBox(h, kBox[0], kBox[1], kBox[2], kBox[3], kBox[4], kBox[5]) == 1);
    const Capture on = Drawn(window.Handle(), "box: axes on", [&] { return g_api.SetAxes(h, 1) == 1; });
    // Every corner of the box, seen by the default camera: the front face's
    // four and the back face's four, all inside the window.
    const View view;
    int dark = 0;
    std::string seen;
    for (int i = 0; i < 8; ++i) {
        const double X = kBox[i & 1], Z = kBox[2 + ((i >> 1) & 1)], Y = kBox[4 + ((i >> 2) & 1)];
        const Pixel p = spaceplot_host::Project(view, X, Y, Z);
        const int darkest = DarkestNear(on, p, 2);
        dark += darkest < kEdge.Brightness() + 90;
        char item[64];
        std::snprintf(item, sizeof item, " (%.0f,%.0f):%d", p.x, p.y, darkest);
        seen += item;
    }
    WINHOST_CHECKF("box: a dark edge pixel at every corner", dark == 8, "%d of 8;%s", dark, seen.c_str());
    // The far face across the view (the host's y = 3 plane) carries the grid.
    const Pixel a = spaceplot_host::Project(view, kBox[0], kBox[4], kBox[3]);
    const Pixel b = spaceplot_host::Project(view, kBox[1], kBox[5], kBox[3]);
    const int x0 = int(std::min(a.x, b.x)) + 3, x1 = int(std::max(a.x, b.x)) - 3;
    const int y0 = int(std::min(a.y, b.y)) + 3, y1 = int(std::max(a.y, b.y)) - 3;
    const int grid = CountNear(on, kGrid, 12, x0, y0, x1, y1);
    const int before = CountNear(plain, kGrid, 12, x0, y0, x1, y1);
    WINHOST_CHECKF("box: grid lines on the far face", grid > 2 * (x1 - x0) && before == 0,
                   "%d grid pixels in [%d, %d) x [%d, %d), %d before", grid, x0, x1, y0, y1, before);

    int asked = -1;
    WINHOST_CHECK("box: GetAxes says on", g_api.GetAxes(h, &asked) == 1 && asked == 1);
    WINHOST_CHECK("box: NaN and inverted boxes refused",
                  g_api.SetAxesBox(h, 0, 1, 1, 0, 0, 1) == 0 && g_api.SetAxesBox(h, 0.0 / 0.0, 1, 0, 1, 0, 1) == 0);

    // A picture in memory: the screen's pixels.
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4, 0);
    const bool drawn = g_api.RenderToBitmap(h, bytes.data(), kWidth, kHeight, kWidth * 4) == 1;
    int differ = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* p = &bytes[(std::size_t(y) * kWidth + x) * 4];
            const Rgb s = on.At(x, y);
            differ += !(s.r == p[2] && s.g == p[1] && s.b == p[0]);
        }
    WINHOST_CHECKF("box: RenderToBitmap equals the screen", drawn && differ == 0, "drawn %d, %d pixels differ", drawn,
                   differ);

    const Capture off = Drawn(window.Handle(), "box: axes off", [&] { return g_api.SetAxes(h, 0) == 1; });
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) changed += !winhost::Near(off.At(x, y), plain.At(x, y), 0);
    WINHOST_CHECKF("box: off again, the frame of before", changed == 0, "%d pixels differ", changed);
}

}  // namespace

int main(int argc, char** argv) { return spaceplot_host::Main(argc, argv, {{"box", CheckBox}}); }
