// Spaceplot_Pick on the real device: what it finds at a pixel matched
// against the known geometry of the default camera (the graph in front, the
// world point where the pixel's ray meets it), a curve found on exactly the
// pixels the screen shows it on, a hole showing what lies behind it, the
// background, and pixels outside the window refused.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using namespace spaceplot_host;
using winhost::Drawn;

struct Picked {
    int ok = -1;
    int index = -77;
    float x = 0, y = 0, z = 0;
};

Picked PickAt(const Drawer& drawer, int x, int y) {
    Picked p;
    p.ok = g_api.Pick(drawer.Handle(), x, y, &p.index, &p.x, &p.y, &p.z);
    return p;
}

std::string Describe(const Picked& p) {
    char text[96];
    std::snprintf(text, sizeof text, "result %d, graph %d at (%.4f, %.4f, %.4f)", p.ok, p.index, p.x, p.y, p.z);
    return text;
}

// Where the ray through the centre of pixel (x, y) meets the plane z = depth,
// for the default camera (at (0, 0, -20), looking along +z, 45 degrees high).
void Unproject(int x, int y, double depth, double* wx, double* wy) {
    const View view;
    const double yScale = 1 / std::tan(view.fieldOfView / 2);
    const double xScale = yScale / (double(view.width) / view.height);
    const double ndcX = 2 * (x + 0.5) / view.width - 1, ndcY = 1 - 2 * (y + 0.5) / view.height;
    const double t = depth + 20;
    *wx = t * ndcX / xScale;
    *wy = t * ndcY / yScale;
}

// The pixel a world point lands in.
void PixelOf(double px, double py, double pz, int* x, int* y) {
    const Pixel p = Project(View(), px, py, pz);
    *x = int(std::floor(p.x));
    *y = int(std::floor(p.y));
}

// Graph `index` found at (x, y) on the plane z = depth, at the pixel's own point.
void ExpectOnPlane(const char* name, const Drawer& drawer, int x, int y, int index, double depth) {
    const Picked p = PickAt(drawer, x, y);
    double wx = 0, wy = 0;
    Unproject(x, y, depth, &wx, &wy);
    WINHOST_CHECKF(name,
                   p.ok == 1 && p.index == index && std::abs(p.x - wx) < 2e-3 && std::abs(p.y - wy) < 2e-3 &&
                       std::abs(p.z - depth) < 1e-4,
                   "pixel (%d, %d): %s; expected graph %d at (%.4f, %.4f, %.4f)", x, y, Describe(p).c_str(), index,
                   wx, wy, depth);
}

void CheckSurface(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("surface: init", drawer.Initiated())) return;
    WINHOST_CHECK("surface: add", drawer.Add(Square(0, 0, 0, 3, 0, 200, 0)));
    int x = 0, y = 0;
    const double points[][2] = {{0, 0}, {1, -1}, {-2.5, 2.5}, {2.9, 0.3}};
    for (const auto& point : points) {
        PixelOf(point[0], point[1], 0, &x, &y);
        ExpectOnPlane("surface: the pixel's point on the square", drawer, x, y, 0, 0);
    }
}

// The nearer graph is found where two overlap, whatever their list order;
// the farther one beside it.
void CheckDepth(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("depth: init", drawer.Initiated())) return;
    WINHOST_CHECK("depth: add front", drawer.Add(Square(0, 0, 0, 1, 0, 220, 0)));
    WINHOST_CHECK("depth: add back", drawer.Add(Square(0, 0, 5, 3, 220, 0, 0)));
    ExpectOnPlane("depth: the nearer graph in the middle", drawer, kWidth / 2, kHeight / 2, 0, 0);
    int x = 0, y = 0;
    PixelOf(2, -1.5, 5, &x, &y);
    ExpectOnPlane("depth: the farther graph beside it", drawer, x, y, 1, 5);
}

// A hole where a point was undefined shows, and picks, what lies behind it.
void CheckHole(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("hole: init", drawer.Initiated())) return;
    GraphDef holed = Square(0, 0, 0, 3, 0, 200, 0, 5);
    holed.eval = [](double u, double v, double* p) {
        const bool centre = std::abs(u) < 1e-9 && std::abs(v) < 1e-9;
        p[0] = centre ? std::numeric_limits<double>::quiet_NaN() : u;
        p[1] = v;
        p[2] = 0;
    };
    WINHOST_CHECK("hole: add holed square", drawer.Add(holed));
    const Picked none = PickAt(drawer, kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("hole: with nothing behind it, the background and NaN",
                   none.ok == 1 && none.index == -1 && std::isnan(none.x) && std::isnan(none.y) && std::isnan(none.z),
                   "%s", Describe(none).c_str());
    const Capture shot =
        Drawn(window.Handle(), "hole: add behind", [&] { return drawer.Add(Square(0, 0, 5, 4, 220, 0, 0)); });
    const Rgb centre = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("hole: the screen shows the graph behind", centre.r > 150 && centre.g < 30, "centre %s",
                   spaceplot_host::Describe(centre).c_str());
    ExpectOnPlane("hole: the graph behind is picked through it", drawer, kWidth / 2, kHeight / 2, 1, 5);
    int x = 0, y = 0;
    PixelOf(2.4, 2.4, 0, &x, &y);
    ExpectOnPlane("hole: the square around it", drawer, x, y, 0, 0);
}

// A curve is picked on exactly the pixels the screen shows it on: every
// pixel of a column within a few rows of it, one at a time.
void CheckCurve(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("curve: init", drawer.Initiated())) return;
    const Rgb blue{30, 60, 240};
    const Capture shot = Drawn(window.Handle(), "curve: add", [&] { return drawer.Add(Segment(-5, 5, 2, 30, 60, 240)); });
    if (!WINHOST_CHECK("curve: screen read", !shot.Empty())) return;
    const Pixel on = Project(View(), 0.5, 2, 0);
    int shown = 0, agree = 0, rows = 0;
    std::string differ;
    for (int column : {int(on.x), int(on.x) + 17, int(on.x) - 40}) {
        for (int y = int(on.y) - 4; y <= int(on.y) + 4; ++y) {
            const bool drawn = winhost::Near(shot.At(column, y), blue, 2);
            const Picked p = PickAt(drawer, column, y);
            double wx = 0, wy = 0;
            Unproject(column, y, 0, &wx, &wy);
            const bool picked = p.ok == 1 && p.index == 0;
            const bool right = drawn ? picked && std::abs(p.y - 2) < 1e-4 && std::abs(p.z) < 1e-4 &&
                                           std::abs(p.x - wx) < 0.05
                                     : p.ok == 1 && p.index == -1;
            shown += drawn;
            agree += right;
            ++rows;
            if (!right) {
                char item[160];
                std::snprintf(item, sizeof item, " (%d, %d) shown %d: %s;", column, y, int(drawn), Describe(p).c_str());
                differ += item;
            }
        }
    }
    WINHOST_CHECKF("curve: the screen shows it in each column", shown >= 3, "%d pixels in its colour", shown);
    WINHOST_CHECKF("curve: picked where shown, background elsewhere", agree == rows, "%d of %d agree:%s", agree, rows,
                   differ.c_str());
}

void CheckBackgroundAndOutside(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("background: init", drawer.Initiated())) return;
    WINHOST_CHECK("background: add", drawer.Add(Square(0, 0, 0, 1, 0, 200, 0)));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}, std::pair{kWidth - 1, 0}}) {
        const Picked p = PickAt(drawer, x, y);
        WINHOST_CHECKF("background: a corner is the background", p.ok == 1 && p.index == -1 && std::isnan(p.x),
                       "(%d, %d): %s", x, y, Describe(p).c_str());
    }
    for (const auto& [x, y] : {std::pair{kWidth, 0}, std::pair{0, kHeight}, std::pair{-1, 0}, std::pair{INT_MIN, INT_MAX}}) {
        const Picked p = PickAt(drawer, x, y);
        WINHOST_CHECKF("background: outside the window fails and writes nothing", p.ok == 0 && p.index == -77,
                       "(%d, %d): %s", x, y, Describe(p).c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {
        {"surface", CheckSurface},
        {"depth", CheckDepth},
        {"hole", CheckHole},
        {"curve", CheckCurve},
        {"background", CheckBackgroundAndOutside},
    });
}
