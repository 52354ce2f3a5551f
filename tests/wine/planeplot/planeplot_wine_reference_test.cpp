// A Planeplot plot worth looking at (two function graphs and a circle, in
// the host's colours and widths), saved as planeplot-reference.bmp next to
// the executable.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace planeplot_host;
using winhost::Capture;
using winhost::Rgb;

// A plot worth looking at, saved next to the executable.
void SaveReferencePlot() {
    host.Reset();
    host.functions = {[](double x) { return std::sin(x); }, [](double x) { return x * x / 4 - 2; }};
    std::vector<double> circle;
    for (int i = 0; i <= 48; ++i) {
        const double t = i * 2 * 3.14159265358979323846 / 48;
        circle.push_back(1.5 * std::cos(t));
        circle.push_back(1.5 * std::sin(t));
    }
    host.curves = {{}, {}, circle};
    host.looks = {{0.1, 0.3, 0.8, 2}, {0.1, 0.6, 0.2, 1}, {0.8, 0.1, 0.1, 1.5}};

    Scene scene(320, 240, 0);
    const PlaneplotHandle h = scene.Handle();
    const bool drawn = scene.ready && api.SetGetGraphPropertiesCallback(h, OnProperties) == 1 && api.AddGraph(h) == 1 &&
                       api.AddGraph(h) == 1 && api.AddParametricGraph(h) == 1;
    WINHOST_CHECK("reference: drawn", drawn);
    // The picture is there once each graph shows in its colour.
    const Capture cap = winhost::Awaited(scene.window.Handle(), "reference: the frame", [](const Capture& c) {
        bool all = true;
        for (const Rgb colour : {Rgb{26, 77, 204}, Rgb{26, 153, 51}, Rgb{204, 26, 26}}) {
            all = all && c.Count(0, 0, c.Width(), c.Height(),
                                 [&](Rgb p, int, int) { return winhost::Near(p, colour, 40); }) >= 50;
        }
        return all;
    });
    const std::wstring path = winhost::ExecutableFolder() + L"planeplot-reference.bmp";
    const bool saved = winhost::SaveBmp(cap, path);
    WINHOST_CHECK("reference: screenshot saved", saved);
    if (saved) std::printf("reference plot: %s\n", winhost::HostPath(path).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {
        {"reference", SaveReferencePlot},
    });
}
