// The pixels of Spaceplot frames read back from the screen: the background
// gradient, a function surface lit by the headlight, a curve in exactly its
// colour, graphs hiding one another by depth, and a mesh beyond 16-bit
// indices drawn whole.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace spaceplot_host;
using winhost::Drawn;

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

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {
        {"background", CheckBackground},
        {"function-lighting", CheckFunctionSurfaceLighting},
        {"curve", CheckCurve},
        {"depth", CheckDepth},
        {"large-mesh", CheckLargeMesh},
    });
}
