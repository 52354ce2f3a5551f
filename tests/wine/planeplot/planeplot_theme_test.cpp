// Colours and dpi through the real Planeplot.dll on a real display
// (Planeplot_SetColors, Planeplot_GetColors, Planeplot_SetDpi,
// Planeplot_GetDpi, Planeplot_GetPresentMode): the sets and the dpi read back; the dark
// set's gradient, grid, axes and labels on the screen; labels at 192 dpi
// about twice as tall as at 96; RenderToBitmap equal to the screen in both
// sets. Small windows and no graphs keep the frames cheap; nothing is timed.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;

using planeplot_host::api;

constexpr int kW = 300;
constexpr int kH = 200;

int Byte(float c) { return int(c * 255.0f + 0.5f); }
Rgb RgbOf(const PlaneplotColor& c) { return Rgb{Byte(c.red), Byte(c.green), Byte(c.blue)}; }

// The frame as RenderToBitmap draws it, as a screen capture would hold it.
Capture Bitmap(PlaneplotHandle handle, int w, int h, bool* ok) {
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * 4);
    *ok = api.RenderToBitmap(handle, bytes.data(), w, h, w * 4) == 1;
    Capture c(w, h);
    for (std::size_t i = 0; i < std::size_t(w) * h; ++i) {
        const std::uint8_t* p = &bytes[i * 4];
        c.Data()[i] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
    return c;
}

int Differing(const Capture& a, const Capture& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b;
        }
    return n;
}

// Paints, then reads the screen until it shows the frame RenderToBitmap
// draws; checks that the two are the same picture.
Capture ScreenEqualToBitmap(planeplot_host::Scene& scene, const char* name) {
    api.HandlePaint(scene.Handle());
    bool ok = false;
    const Capture expected = Bitmap(scene.Handle(), kW, kH, &ok);
    WINHOST_CHECKF("theme: RenderToBitmap succeeds", ok, "%s", name);
    const Capture screen = winhost::Awaited(scene.window.Handle(), name,
                                            [&](const Capture& c) { return Differing(c, expected) == 0; });
    const int d = Differing(screen, expected);
    WINHOST_CHECKF("theme: RenderToBitmap equals the screen", ok && d == 0, "%s: %d pixels differ", name, d);
    return screen;
}

void CheckDarkSet() {
    planeplot_host::Scene scene(kW, kH, 0);
    if (!WINHOST_CHECK("dark: scene", scene.ready)) return;
    ScreenEqualToBitmap(scene, "original set");
    const PlaneplotColors dark = PLANEPLOT_COLORS_DARK;
    WINHOST_CHECK("dark: SetColors takes the dark set", api.SetColors(scene.Handle(), &dark) == 1);
    PlaneplotColors read{};
    read.size = sizeof read;
    WINHOST_CHECK("dark: GetColors reads the dark set back",
                  api.GetColors(scene.Handle(), &read) == 1 && read.gradientTop.red == dark.gradientTop.red &&
                      read.labels.green == dark.labels.green);
    int mode = -1;
    WINHOST_CHECKF("dark: the present mode reads back", api.GetPresentMode(scene.Handle(), &mode) == 1 &&
                                                            mode >= PLANEPLOT_PRESENT_AUTOMATIC &&
                                                            mode <= PLANEPLOT_PRESENT_COPY,
                   "mode %d", mode);
    const Capture screen = ScreenEqualToBitmap(scene, "dark set");
    if (screen.Empty()) return;
    // The gradient near its two edges, away from the border, the axes and the labels.
    const Rgb top = screen.At(kW / 4 + 3, 3);
    const Rgb bottom = screen.At(kW / 4 + 3, kH - 4);
    Note("dark: top %d %d %d, bottom %d %d %d", top.r, top.g, top.b, bottom.r, bottom.g, bottom.b);
    WINHOST_CHECKF("dark: the gradient's top", winhost::Near(top, RgbOf(dark.gradientTop), 4), "%d %d %d", top.r,
                   top.g, top.b);
    WINHOST_CHECKF("dark: the gradient's bottom", winhost::Near(bottom, RgbOf(dark.gradientBottom), 4), "%d %d %d",
                   bottom.r, bottom.g, bottom.b);
    // Grid lines are white at graded opacity: in a row between the axis and
    // the labels, some pixels are lighter than the gradient, and grey.
    const int row = kH / 4;
    const Rgb base = screen.At(kW / 4 + 3, row);
    int lighter = 0;
    for (int x = 60; x < kW - 3; ++x) {
        const Rgb c = screen.At(x, row);
        lighter += c.r > base.r + 12 && std::abs(c.r - c.b) < 12;
    }
    WINHOST_CHECKF("dark: light grid lines", lighter >= 3, "%d lighter pixels in row %d", lighter, row);
    // The axes: the x axis is the middle row, in the axes' colour.
    const Rgb axis = screen.Brightest(kW / 2 + 10, kH / 2 - 1, kW / 2 + 40, kH / 2 + 2);
    WINHOST_CHECKF("dark: the axes' colour", winhost::Near(axis, RgbOf(dark.axes), 8), "%d %d %d", axis.r, axis.g,
                   axis.b);
    // The labels: the brightest pixel of the x labels' band is the label colour.
    const Rgb label = screen.Brightest(kW / 2 + 20, kH - 40, kW - 10, kH - 8);
    WINHOST_CHECKF("dark: the labels' colour", winhost::Near(label, RgbOf(dark.labels), 24), "%d %d %d", label.r,
                   label.g, label.b);
}

// Labels in pure red on white, nothing else drawn: the red rows of the x
// labels' band are the labels' height.
int LabelHeight(float dpi) {
    planeplot_host::Scene scene(kW, kH, 0);
    if (!WINHOST_CHECK("dpi: scene", scene.ready)) return 0;
    PlaneplotColors only = PLANEPLOT_COLORS_ORIGINAL;
    only.gradientTop = only.gradientBottom = only.axes = PlaneplotColor{1.0f, 1.0f, 1.0f, 1.0f};
    only.grid.alpha = only.borderOuter.alpha = only.borderInner.alpha = 0.0f;
    only.labels = PlaneplotColor{1.0f, 0.0f, 0.0f, 1.0f};
    WINHOST_CHECK("dpi: SetColors", api.SetColors(scene.Handle(), &only) == 1);
    float read = 0.0f;
    WINHOST_CHECKF("dpi: SetDpi", api.SetDpi(scene.Handle(), dpi) == 1 && api.GetDpi(scene.Handle(), &read) == 1 &&
                                      read == dpi,
                   "%g, read %g", dpi, read);
    const Capture screen = ScreenEqualToBitmap(scene, dpi == 96.0f ? "labels at 96 dpi" : "labels at 192 dpi");
    int first = -1, last = -1;
    for (int y = kH / 2 + 10; y < kH; ++y)
        for (int x = kW / 3; x < kW; ++x) {
            const Rgb c = screen.At(x, y);
            if (c.r > 200 && c.g < 150 && c.b < 150) {
                if (first < 0) first = y;
                last = y;
            }
        }
    Note("dpi: %g dpi, label rows %d ... %d", dpi, first, last);
    return first < 0 ? 0 : last - first + 1;
}

void CheckLabelsScale() {
    const int at96 = LabelHeight(96.0f);
    const int at192 = LabelHeight(192.0f);
    WINHOST_CHECKF("dpi: labels at 96 dpi are drawn", at96 >= 5, "%d rows", at96);
    WINHOST_CHECKF("dpi: labels at 192 dpi about twice as tall", at96 > 0 && at192 >= 2 * at96 - 3 && at192 <= 2 * at96 + 3,
                   "%d rows at 96, %d at 192", at96, at192);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv, {{"dark", CheckDarkSet}, {"dpi", CheckLabelsScale}});
}
