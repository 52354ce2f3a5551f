// Adaptive sampling through the real Planeplot.dll on a real display: tan x
// drawn with the option off shows the near-vertical lines across its poles;
// with it on, the columns around the poles hold no pixel of the graph while
// the branches are still drawn. The two new exports are found by name.
//
// A small window keeps the frame cheap (a Direct2D line costs a few hundred
// microseconds here); nothing is timed.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;
using winhost::Window;

using planeplot_host::api;
int subIntervals = 0;

constexpr double kPi = 3.14159265358979323846;
constexpr int kWidth = 200;
constexpr int kHeight = 150;

void PLANEPLOT_CALL Tangent(int, double xMin, double xMax, double* values, int count) {
    if (count != kWidth + 1) ++subIntervals;
    for (int i = 0; i < count; ++i) values[i] = std::tan(xMin + i * (xMax - xMin) / count);
}

void PLANEPLOT_CALL Blue(int, double* red, double* green, double* blue, double* lineWidth) {
    *red = 0;
    *green = 0;
    *blue = 1;
    *lineWidth = 1;
}

bool IsGraph(Rgb c) { return c.b > 150 && c.r < 110 && c.g < 110; }

// Graph pixels in the columns within 3 of x, over the rows inside the border.
int GraphPixelsNear(const Capture& cap, int x) {
    return cap.Count(x - 3, 3, x + 4, cap.Height() - 3, [](Rgb c, int, int) { return IsGraph(c); });
}

void Save(const Capture& cap, const wchar_t* name) {
    const std::wstring path = winhost::ExecutableFolder() + name;
    if (winhost::SaveBmp(cap, path)) Note("picture: %s", winhost::HostPath(path).c_str());
}

void CheckTangent() {
    Window window(0, 0, kWidth, kHeight);
    WINHOST_CHECK("window", static_cast<bool>(window));
    PlaneplotHandle h = nullptr;
    WINHOST_CHECK("create", api.Create(&h) == 1);
    PlaneplotBool on = true;
    WINHOST_CHECK("off by default", api.GetAdaptiveSampling(h, &on) == 1 && !on);
    WINHOST_CHECK("start", api.SetUpdateGraphCallback(h, Tangent) == 1 &&
                               api.SetGetGraphPropertiesCallback(h, Blue) == 1 && api.Init(h, window.Handle()) == 1 &&
                               api.AddGraph(h) == 1 && api.HandlePaint(h) == 1);
    winhost::PumpMessages();
    // The view starts at x = -(width + 1) / 2 * 0.02 with 0.02 per column.
    const double xMin = -(kWidth + 1) * 0.01;
    const int poles[] = {static_cast<int>(std::lround((-kPi / 2 - xMin) / 0.02)),
                         static_cast<int>(std::lround((kPi / 2 - xMin) / 0.02))};
    const int middle = kWidth / 2;
    const auto acrossEveryPole = [&](const Capture& c) {
        bool all = true;
        for (int pole : poles) all = all && GraphPixelsNear(c, pole) >= kHeight / 2;
        return all;
    };
    const Capture off = winhost::Awaited(window.Handle(), "off", acrossEveryPole);
    Save(off, L"planeplot-adaptive-off.bmp");
    WINHOST_CHECK("off: no sub-interval asked for", subIntervals == 0);
    for (int pole : poles) {
        const int n = GraphPixelsNear(off, pole);
        WINHOST_CHECKF("off: the line across the pole is drawn", n >= kHeight / 2, "column %d: %d graph pixels", pole,
                       n);
    }

    WINHOST_CHECK("turned on", api.SetAdaptiveSampling(h, 1) == 1 && api.GetAdaptiveSampling(h, &on) == 1 && on);
    winhost::PumpMessages();
    // Setting it drew the frame: no paint in between.
    const Capture onCap = winhost::Awaited(window.Handle(), "on", [&](const Capture& c) {
        bool clear = GraphPixelsNear(c, middle) >= 5;
        for (int pole : poles) clear = clear && GraphPixelsNear(c, pole) == 0;
        return clear;
    });
    Save(onCap, L"planeplot-adaptive-on.bmp");
    WINHOST_CHECKF("on: sub-intervals asked for", subIntervals > 0, "%d", subIntervals);
    for (int pole : poles) {
        const int n = GraphPixelsNear(onCap, pole);
        WINHOST_CHECKF("on: no graph pixel beside the pole", n == 0, "column %d: %d graph pixels", pole, n);
    }
    const int branch = GraphPixelsNear(onCap, middle);
    WINHOST_CHECKF("on: the middle branch is still drawn", branch >= 5, "%d graph pixels", branch);
    const int offBranch = GraphPixelsNear(off, middle);
    WINHOST_CHECKF("on: as many pixels on the middle branch as off", branch == offBranch, "%d on, %d off", branch,
                   offBranch);

    WINHOST_CHECK("deinit keeps it", api.Deinit(h) == 1 && api.GetAdaptiveSampling(h, &on) == 1 && on);
    WINHOST_CHECK("destroy", api.Destroy(h) == 1);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {{"tangent", CheckTangent}}, planeplot_host::Callbacks::kOwn);
}
