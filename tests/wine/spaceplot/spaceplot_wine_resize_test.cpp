// A Spaceplot drawer whose window changes: a resize fills the new client
// area and keeps the picture centred, a window collapsed to no width or
// height is no failure, and Deinit and Init start over.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using namespace spaceplot_host;
using winhost::Drawn;

// After a resize the frame fills the new client area and stays centred.
void CheckResize(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("resize: init", drawer.Initiated())) return;
    WINHOST_CHECK("resize: add", drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)));
    // The window changes size first; the drawer is told of it by HandleResize in the next step.
    window.Resize(400, 300);
    const Capture shot =
        Drawn(window.Handle(), "resize: handled", [&] { return g_api.HandleResize(drawer.Handle()) == 1; });
    const bool sized = shot.Width() == 400 && shot.Height() == 300;
    // Row 299 exists only if the capture has the new height, so the rows are read only when the
    // size is right; -1 in the message means they were not.
    const int bottom = sized ? RowMismatches(shot, 299, kBottom) : -1;
    const int top = sized ? RowMismatches(shot, 0, kTop) : -1;
    WINHOST_CHECKF("resize: background fills the new area", sized && bottom == 0 && top == 0,
                   "%d x %d, %d bottom and %d top pixels differ", shot.Width(), shot.Height(), bottom, top);
    // The prediction has to use the new client size, as Project works from the view's width and
    // height.
    View view;
    view.width = 400;
    view.height = 300;
    const Region face = Find(shot, Scaled(0, 200, 100, 20 / std::sqrt(401.0)), 6);
    const double side = Project(view, 2, 0, 0).x - Project(view, -2, 0, 0).x;
    WINHOST_CHECKF("resize: square centred at the predicted size",
                   std::abs(face.cx - 200) <= 1 && std::abs(face.cy - 150) <= 1 && std::abs(face.Width() - side) <= 2,
                   "%d pixels wide at (%.1f, %.1f), expected %.1f", face.Width(), face.cx, face.cy, side);
    // Puts back the size that the checks built on kWidth and kHeight count on.
    window.Resize(kWidth, kHeight);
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
    // Each dimension collapses alone and then both together.
    const Row rows[] = {{"collapsed: 320 x 0", kWidth, 0}, {"collapsed: 0 x 240", 0, kHeight}, {"collapsed: 0 x 0", 0, 0}};
    for (const Row& row : rows) {
        window.Resize(row.width, row.height);
        const bool resized = g_api.HandleResize(h) == 1;
        const bool painted = g_api.HandlePaint(h) == 1;
        // The two drags cancel out, so the view is back at its default and the square can be
        // expected in the centre after the restore.
        const bool dragged = drawer.Rotate(10, 10) && drawer.Rotate(-10, -10);
        // The extra square becomes index 1 behind the one added at the start, and is deleted again
        // so that each pass begins with a single graph.
        const bool added = drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)) && g_api.DeleteGraph(h, 1) == 1;
        // DeleteGraph does not touch the host's own list, so its last entry is dropped by hand to
        // keep the indices of both lists in step.
        g_host.graphs.pop_back();
        WINHOST_CHECKF(row.name, resized && painted && dragged && added, "resize %d, paint %d, drag %d, add/delete %d",
                       resized, painted, dragged, added);

        window.Resize(kWidth, kHeight);
        const Capture shot = Drawn(window.Handle(), (std::string(row.name) + ": restored").c_str(),
                                   [&] { return g_api.HandleResize(h) == 1; });
        const Region face = Find(shot, Scaled(0, 200, 100, 20 / std::sqrt(401.0)), 6);
        // The size is compared first, so the rows are read only from a capture of full size.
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
    // The refusal must also leave the drawer working, because the add and the rotation that follow
    // are expected to succeed.
    WINHOST_CHECK("reinit: second init refused", g_api.Init(drawer.Handle(), window.Handle()) == 0);
    WINHOST_CHECK("reinit: add", drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)));
    // A quarter turn shows the square edge-on. If this view outlived Deinit and Init, the centre
    // pixel would not have the lit colour checked at the end.
    WINHOST_CHECK("reinit: rotate", drawer.Rotate(90, 0));
    // Neither 0 nor 1, so the query below passes only if it really writes its answer.
    int initiated = -1;
    WINHOST_CHECK("reinit: deinit", g_api.Deinit(drawer.Handle()) == 1);
    WINHOST_CHECK("reinit: reports not initiated",
                  g_api.GetInitiated(drawer.Handle(), &initiated) == 1 && initiated == 0);
    WINHOST_CHECK("reinit: paint refused while not initiated", g_api.HandlePaint(drawer.Handle()) == 0);
    WINHOST_CHECK("reinit: init again", g_api.Init(drawer.Handle(), window.Handle()) == 1);
    // The DLL's list starts empty again, so the host's must be emptied before the next add;
    // otherwise the new graph's index 0 would refer to the old entry.
    g_host.graphs.clear();
    const Capture shot =
        Drawn(window.Handle(), "reinit: add again", [&] { return drawer.Add(Square(0, 0, 0, 2, 0, 200, 100)); });
    // An unreadable screen gives channels of -1, which cannot match the expected green of about
    // 200, so the check fails without reading a pixel from an empty capture.
    const Rgb centre = shot.Empty() ? Rgb{-1, -1, -1} : shot.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("reinit: default view again", winhost::Near(centre, Scaled(0, 200, 100, 20 / std::sqrt(401.0)), 2),
                   "centre %s", Describe(centre).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {
        {"resize", CheckResize},
        {"collapsed", CheckCollapsedWindow},
        {"reinit", CheckReinit},
    });
}
