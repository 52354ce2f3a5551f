// The Spaceplot camera under the host's drags, seen in the presented
// pixels: a zoom drag narrows and widens the field of view, a rotate drag
// turns a surface edge-on and round to its back, and moves an object off
// the centre to where the camera maths puts it.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace spaceplot_host;
using winhost::Drawn;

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

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {
        {"surface-and-drags", CheckSurfaceAndDrags},
        {"rotate", CheckRotateMovesObject},
    });
}
