// A Spaceplot scene of all three kinds of graph, saved as
// spaceplot_reference.bmp next to the executable.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <cmath>
#include <string>

namespace {

using namespace spaceplot_host;
using winhost::Drawn;

// A scene of all three kinds, saved as the run's screenshot.
void SaveReference(winhost::Window& window) {
    // The ranges must be in place before the function surface is added, since that is when they
    // are asked for.
    g_host = Host();
    g_host.xMin = g_host.yMin = -6;
    g_host.xMax = g_host.yMax = 6;
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("reference: init", drawer.Initiated())) return;
    bool ok = drawer.Add({kFunction, 40, 40, 0, 0, 0, 0, 230, 120, 30, [](double x, double y, double* z) {
                              // sin(r) / r tends to 1 as r goes to 0, so the height there is 3 * 1
                              // - 3 = 0. The guard returns that limit and avoids dividing zero by
                              // zero.
                              const double r = std::sqrt(x * x + y * y);
                              *z = r > 1e-9 ? 3 * std::sin(r) / r - 3 : 0;
                          }});
    // Add stands to the left of &&, so this graph is added even if an earlier one failed, and ok
    // still remembers the failure.
    ok = drawer.Add({kCurve, 200, 0, 0, 6 * kPi, 0, 0, 20, 40, 220,
                     [](double t, double, double* p) {
                         // A helix of radius 4 about the y axis: t runs to 6 pi, which makes three
                         // turns while y climbs from -3 to about 3.28.
                         p[0] = 4 * std::cos(t);
                         p[1] = t / 3 - 3;
                         p[2] = 4 * std::sin(t);
                     }}) && ok;
    ok = drawer.Add({kSurface, 40, 20, 0, 2 * kPi, 0, 2 * kPi, 40, 170, 90,
                     [](double u, double v, double* p) {
                         // A torus around the y axis, raised to y = 2: the tube has radius 1 and
                         // its centre line radius 2.5, so it reaches from 1.5 to 3.5 off the axis.
                         p[0] = (2.5 + std::cos(v)) * std::cos(u);
                         p[1] = std::sin(v) + 2;
                         p[2] = (2.5 + std::cos(v)) * std::sin(u);
                     }}) && ok;
    WINHOST_CHECK("reference: graphs added", ok);
    const Capture shot = Drawn(window.Handle(), "reference: rotated", [&] { return drawer.Rotate(25, 25); });
    const std::wstring path = winhost::ExecutableFolder() + L"spaceplot_reference.bmp";
    const bool saved = winhost::SaveBmp(shot, path);
    WINHOST_CHECKF("reference: screenshot saved", saved, "cannot write %s", winhost::HostPath(path).c_str());
    if (saved) winhost::Note("screenshot: %s", winhost::HostPath(path).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv, {
        {"reference", SaveReference},
    });
}
