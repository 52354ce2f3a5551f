// The axes box of Spaceplot.dll on the real platform: its edges where the
// orbit camera puts the box's corners, the light grid on its far face, the
// frame of before once they are off again, and a picture in memory equal to
// the screen with them on. Its labels' text beside the box, in the original
// colours and in the dark ones.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <algorithm>
#include <cmath>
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
const Rgb kWeakGrid{219, 224, 230};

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
    // Strong lines on the rounder values (x = 0 and z = 0 here), weak ones between.
    const int strong = CountNear(on, kGrid, 8, x0, y0, x1, y1);
    const int weak = CountNear(on, kWeakGrid, 5, x0, y0, x1, y1);
    const int before = CountNear(plain, kGrid, 8, x0, y0, x1, y1) + CountNear(plain, kWeakGrid, 5, x0, y0, x1, y1);
    WINHOST_CHECKF("box: grid lines on the far face", strong > (x1 - x0) / 2 && weak > x1 - x0 && before == 0,
                   "%d strong and %d weak grid pixels in [%d, %d) x [%d, %d), %d before", strong, weak, x0, x1, y0,
                   y1, before);

    int asked = -1;
    WINHOST_CHECK("box: GetAxes says on", g_api.GetAxes(h, &asked) == 1 && asked == 1);
    WINHOST_CHECK("box: NaN and inverted boxes refused",
                  g_api.SetAxesBox(h, 0, 1, 1, 0, 0, 1) == 0 && g_api.SetAxesBox(h, 0.0 / 0.0, 1, 0, 1, 0, 1) == 0);

    // A picture in memory: the screen's pixels.
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4, 0);
    const bool drawn = g_api.RenderToBitmap(h, bytes.data(), kWidth, kHeight, kWidth * 4) == 1;
    const int differ = spaceplot_host::BitmapDiffers(on, bytes.data(), kWidth * 4);
    WINHOST_CHECKF("box: RenderToBitmap equals the screen", drawn && differ == 0, "drawn %d, %d pixels differ", drawn,
                   differ);

    const Capture off = Drawn(window.Handle(), "box: axes off", [&] { return g_api.SetAxes(h, 0) == 1; });
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) changed += !winhost::Near(off.At(x, y), plain.At(x, y), 0);
    WINHOST_CHECKF("box: off again, the frame of before", changed == 0, "%d pixels differ", changed);
}

// The box's silhouette on the screen: the convex hull of its eight corners
// (the monotone chain), every turn positive.
std::vector<Pixel> Silhouette(const View& view) {
    std::vector<Pixel> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(spaceplot_host::Project(view, kBox[i & 1], kBox[4 + ((i >> 2) & 1)], kBox[2 + ((i >> 1) & 1)]));
    std::sort(corners.begin(), corners.end(), [](Pixel a, Pixel b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    const auto turn = [](Pixel o, Pixel a, Pixel b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    const int n = int(corners.size());
    std::vector<Pixel> hull(2 * corners.size());
    int k = 0;
    for (int i = 0; i < n; ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    for (int i = n - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], corners[i]) <= 0) --k;
        hull[k++] = corners[i];
    }
    hull.resize(std::size_t(k - 1));  // the last point is the first
    return hull;
}

// How far (x, y) lies outside the silhouette; 0 inside it.
double OutsideBy(const std::vector<Pixel>& hull, double x, double y) {
    bool inside = true;
    double nearest = 1e300;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const Pixel a = hull[i], b = hull[(i + 1) % hull.size()];
        const double ex = b.x - a.x, ey = b.y - a.y;
        inside = inside && ex * (y - a.y) - ey * (x - a.x) > 0;
        const double t = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
        nearest = std::min(nearest, std::hypot(x - a.x - t * ex, y - a.y - t * ey));
    }
    return inside ? 0.0 : nearest;
}

// The labels' text beside the box: text pixels outside its silhouette and
// within 40 pixels of it (clear of the edges' own pixels) with the axes on,
// none there with them off. The tick labels stand half an em beyond the
// nearest edges; the names further out are not counted.
void CheckLabels(winhost::Window& window) {
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL;
    const SpaceplotColors dark = SPACEPLOT_COLORS_DARK;
    struct Row {
        const char* name;
        const SpaceplotColors* set;
        Rgb text;
    } rows[] = {{"labels, original colours", &original, spaceplot_host::kTextOnLight},
                {"labels, dark colours", &dark, spaceplot_host::kTextOnDark}};
    const std::vector<Pixel> hull = Silhouette(View());
    const auto inBand = [&](int x, int y) {
        const double d = OutsideBy(hull, x + 0.5, y + 0.5);
        return d > 3.0 && d <= 40.0;
    };
    for (const Row& row : rows) {
        const std::string name = row.name;
        Drawer drawer(window.Handle());
        if (!WINHOST_CHECK((name + ": init").c_str(), drawer.Initiated())) continue;
        const SpaceplotHandle h = drawer.Handle();
        WINHOST_CHECK((name + ": the host's box").c_str(),
                      g_api.SetAxesBox(h, kBox[0], kBox[1], kBox[2], kBox[3], kBox[4], kBox[5]) == 1);
        WINHOST_CHECK((name + ": axes off").c_str(), g_api.SetColors(h, row.set) == 1 && g_api.HandlePaint(h) == 1);
        // The original set may already be on the screen: wait for the set, not for a change.
        const Rgb top = spaceplot_host::BackgroundRow(*row.set, 0);
        winhost::Awaited(window.Handle(), (name + ": axes off").c_str(),
                         [&](const Capture& c) { return winhost::Near(c.At(kWidth / 2, 0), top, 3); });
        const Capture off = winhost::Settled(window.Handle());
        const Capture on = Drawn(window.Handle(), (name + ": axes on").c_str(), [&] { return g_api.SetAxes(h, 1) == 1; });
        const auto text = [&](const Capture& c, int& x0, int& y0, int& x1, int& y1) {
            x0 = y0 = 1 << 20;
            x1 = y1 = -1;
            return c.Count(0, 0, kWidth, kHeight, [&](Rgb p, int x, int y) {
                if (!inBand(x, y) || !spaceplot_host::TextPixel(p, row.text, spaceplot_host::BackgroundRow(*row.set, y)))
                    return false;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                return true;
            });
        };
        int x0, y0, x1, y1, ox0, oy0, ox1, oy1;
        const int shown = text(on, x0, y0, x1, y1);
        const int before = text(off, ox0, oy0, ox1, oy1);
        winhost::Note("%s: %d text pixels beside the box in [%d, %d] x [%d, %d]", row.name, shown, x0, x1, y0, y1);
        WINHOST_CHECKF((name + ": text beside the box").c_str(), shown >= 40 && before == 0,
                       "%d text pixels within 40 px outside the box, in [%d, %d] x [%d, %d]; %d with the axes off",
                       shown, x0, x1, y0, y1, before);
        if (shown < 40 || before != 0) winhost::SaveBmp(on, winhost::ExecutableFolder() + L"spaceplot-axes-labels.bmp");
    }
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {{"box", CheckBox}, {"labels", CheckLabels}});
}
