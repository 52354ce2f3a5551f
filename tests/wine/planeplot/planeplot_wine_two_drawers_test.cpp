// Two Planeplot drawers at once, each on its own window: each has its own
// factories and view and draws its own window.

#include "tests/wine/planeplot/PlaneplotHost.h"

namespace {

using namespace planeplot_host;
using winhost::Rgb;

// Two drawers side by side, each with its own window, factories and view.
void CheckTwoDrawers() {
    host.Reset();
    Scene left(100, 80, 1);
    Scene right(150, 80, 1, 300, 0);
    if (!WINHOST_CHECK("two drawers: start", left.ready && right.ready)) return;
    WINHOST_CHECKF("two drawers: each samples its own width",
                   host.updates.size() == 2 && host.updates[0].count == 101 && host.updates[1].count == 151,
                   "%u updates", unsigned(host.updates.size()));
    const Rgb topLeft = winhost::AwaitedBrightest(left.window.Handle(), "left", 60, 3, 95, 8, kTopColour, 3);
    const Rgb topRight = winhost::AwaitedBrightest(right.window.Handle(), "right", 90, 3, 140, 8, kTopColour, 3);
    WINHOST_CHECKF("two drawers: both windows drawn",
                   winhost::Near(topLeft, kTopColour, 3) && winhost::Near(topRight, kTopColour, 3),
                   "(%d, %d, %d) and (%d, %d, %d)", topLeft.r, topLeft.g, topLeft.b, topRight.r, topRight.g,
                   topRight.b);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {
        {"two-drawers", CheckTwoDrawers},
    });
}
