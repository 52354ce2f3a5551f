// Colour by height on the real device (Spaceplot_SetColorMap,
// Spaceplot_GetColorMap): a function surface z = x runs from
// one end of the map to the other along x, the colour bar shows the map at
// the right of the window, a picture in memory equals the screen, and off
// gives back the very pixels of a drawer that never had a map. The bar's
// values stand just left of its strip and never on it, with the axes' labels
// or without.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace spaceplot_host;
using winhost::Drawn;
using winhost::Settled;

// The map's points at its ends and middle, as spaceplot/ColorMap.cpp has them.
const Rgb kBgyLow{0, 34, 103}, kBgyMiddle{0, 141, 144}, kBgyHigh{228, 236, 17};

// The plane z = x over [-4, 4] x [-4, 4]: world points (x, x, y).
GraphDef Ramp() {
    GraphDef def{kFunction, 40, 40, 0, 0, 0, 0, 200, 30, 30, [](double x, double, double* z) { *z = x; }};
    return def;
}

// Seen from a yaw of 45 degrees, so that the headlight meets the tilted plane.
View RampView() {
    View view;
    view.yawDegrees = 45;
    return view;
}

bool Start(Drawer& drawer, winhost::Window& window) {
    g_host.xMin = g_host.yMin = -4;
    g_host.xMax = g_host.yMax = 4;
    // The ranges are asked for again at the next refresh.
    g_api.UpdateGraphCaches(drawer.Handle());
    const bool placed = g_api.SetCamera(drawer.Handle(), 0, float(kPi / 4), float(kPi / 4)) == 1;
    return drawer.Initiated() && placed && drawer.Add(Ramp()) && g_api.HandlePaint(drawer.Handle()) == 1 &&
           window.Handle() != nullptr;
}

Rgb At(const Capture& shot, double wx, double wy, double wz) {
    const Pixel p = Project(RampView(), wx, wy, wz);
    return shot.At(int(p.x), int(p.y));
}

void CheckAlongX(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("along x: init and the ramp", Start(drawer, window))) return;
    const SpaceplotHandle h = drawer.Handle();
    // Grey: lightness grows along x; the light is near even across the plane.
    const Capture grey = Drawn(window.Handle(), "along x: grey", [&] { return g_api.SetColorMap(h, SPACEPLOT_COLOR_MAP_GREY) == 1; });
    std::vector<int> levels;
    for (double x = -3.5; x <= 3.3; x += 0.85) levels.push_back(At(grey, x, x, 0).Brightness());
    bool rising = true;
    for (std::size_t i = 1; i < levels.size(); ++i) rising = rising && levels[i] > levels[i - 1];
    WINHOST_CHECKF("along x: grey rises from dark to light", rising && levels.back() > 3 * levels.front(),
                   "first %d, last %d, %zu samples", levels.front(), levels.back(), levels.size());
    const Rgb low = At(grey, -3.8, -3.8, 0), high = At(grey, 3.6, 3.6, 0);
    WINHOST_CHECKF("along x: grey is grey", std::abs(low.r - low.b) <= 2 && std::abs(high.r - high.b) <= 2,
                   "low %s, high %s", Describe(low).c_str(), Describe(high).c_str());

    const Capture bgy = Drawn(window.Handle(), "along x: blue-green-yellow",
                              [&] { return g_api.SetColorMap(h, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW) == 1; });
    const Rgb blue = At(bgy, -3.8, -3.8, 0), middle = At(bgy, -0.1, -0.1, 0), yellow = At(bgy, 3.6, 3.6, 0);
    WINHOST_CHECKF("along x: blue at the low end", blue.b > blue.r + 20 && blue.b > blue.g, "%s", Describe(blue).c_str());
    WINHOST_CHECKF("along x: teal in the middle", middle.g > middle.r + 40 && middle.b > middle.r + 40, "%s",
                   Describe(middle).c_str());
    WINHOST_CHECKF("along x: yellow at the high end", yellow.r > yellow.b + 60 && yellow.g > yellow.b + 60, "%s",
                   Describe(yellow).c_str());
    // Lit as the plain surface is: the same light, only the colour differs.
    const double scale = double(yellow.g) / kBgyHigh.g;
    WINHOST_CHECKF("along x: lit by the headlight", scale > 0.3 && scale <= 1.02, "%.2f of the map's colour", scale);
}

void CheckBar(winhost::Window& window) {
    g_host = Host();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("bar: init and the ramp", Start(drawer, window))) return;
    const SpaceplotHandle h = drawer.Handle();
    const Capture off = Settled(window.Handle());
    // The strip: clip x 0.84 .. 0.90, y -0.75 .. 0.75; the frame 0.01 beyond.
    const int x = int(std::lround((0.87 + 1) / 2 * kWidth));
    const int bottom = int((1 + 0.74) / 2 * kHeight), top = int((1 - 0.74) / 2 * kHeight) + 1;
    const int middle = kHeight / 2;
    const Capture shot = Drawn(window.Handle(), "bar: turn on", [&] {
        return g_api.SetColorMap(h, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW) == 1;
    });
    WINHOST_CHECKF("bar: the lowest colour at the bottom", winhost::Near(shot.At(x, bottom), kBgyLow, 12), "%s",
                   Describe(shot.At(x, bottom)).c_str());
    WINHOST_CHECKF("bar: the middle colour in the middle", winhost::Near(shot.At(x, middle), kBgyMiddle, 12), "%s",
                   Describe(shot.At(x, middle)).c_str());
    WINHOST_CHECKF("bar: the highest colour at the top", winhost::Near(shot.At(x, top), kBgyHigh, 12), "%s",
                   Describe(shot.At(x, top)).c_str());
    const int frameX = int((0.835 + 1) / 2 * kWidth);
    WINHOST_CHECKF("bar: a dark frame beside the strip", winhost::Near(shot.At(frameX, middle), Rgb{51, 51, 51}, 6),
                   "%s", Describe(shot.At(frameX, middle)).c_str());
    WINHOST_CHECKF("bar: not there with the map off", !winhost::Near(off.At(x, middle), kBgyMiddle, 30), "%s",
                   Describe(off.At(x, middle)).c_str());

    // A picture in memory is the screen.
    const int stride = kWidth * 4 + 8;
    std::vector<std::uint8_t> bytes(std::size_t(kHeight) * stride, 0x5A);
    const bool drawn = g_api.RenderToBitmap(h, bytes.data(), kWidth, kHeight, stride) == 1;
    const int differ = BitmapDiffers(shot, bytes.data(), stride);
    WINHOST_CHECKF("bar: RenderToBitmap equals the screen with the map on", drawn && differ == 0, "drawn %d, %d pixels differ",
                   drawn, differ);

    // Off again: the pixels of the drawer before its map.
    const Capture back = Drawn(window.Handle(), "bar: turn off", [&] { return g_api.SetColorMap(h, SPACEPLOT_COLOR_MAP_OFF) == 1; });
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int px = 0; px < kWidth; ++px) changed += winhost::Near(back.At(px, y), off.At(px, y), 0) ? 0 : 1;
    WINHOST_CHECKF("bar: off draws today's pixels", changed == 0, "%d pixels differ", changed);
    int map = -1;
    WINHOST_CHECK("bar: out of range refused",
                  g_api.SetColorMap(h, SPACEPLOT_COLOR_MAP_COUNT) == 0 && g_api.GetColorMap(h, &map) == 1 && map == 0);
}

// A window column or row at a clip-space coordinate.
int ColumnAt(double clipX) { return int(std::floor((clipX + 1) / 2 * kWidth)); }
int RowAt(double clipY) { return int(std::floor((1 - clipY) / 2 * kHeight)); }

// The bar's values: right-aligned at clip x 0.82, centred on their heights
// over the strip's. The band they stand in reaches from the middle of the
// right half to the bar's frame; a plane of heights -1 ... 1 in the middle of
// the window stays clear of it.
struct Band {
    int x0 = ColumnAt(0.5), x1 = ColumnAt(0.83), y0 = RowAt(0.85), y1 = RowAt(-0.85);
};

// Text pixels in the band, and the rightmost column holding one.
int BandText(const Capture& shot, int& rightmost) {
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL;
    const Band band;
    rightmost = -1;
    return shot.Count(band.x0, band.y0, band.x1, band.y1, [&](Rgb c, int x, int y) {
        const bool text = TextPixel(c, kTextOnLight, BackgroundRow(original, y));
        if (text) rightmost = std::max(rightmost, x);
        return text;
    });
}

// Rows of the strip's inside that are not one colour across: the map varies
// along the strip's height only, so any such row carries something else.
int MixedStripRows(const Capture& shot, std::string& first) {
    const int x0 = ColumnAt(0.84) + 2, x1 = ColumnAt(0.90) - 1;
    int mixed = 0;
    for (int y = RowAt(0.75) + 2; y < RowAt(-0.75) - 2; ++y) {
        const Rgb reference = shot.At(x0, y);
        const int off = shot.Count(x0, y, x1, y + 1, [&](Rgb c, int, int) { return !winhost::Near(c, reference, 6); });
        if (off && first.empty()) first = "row " + std::to_string(y) + " from " + Describe(reference);
        mixed += off != 0;
    }
    return mixed;
}

void CheckBarLabels(winhost::Window& window) {
    g_host = Host();
    g_host.xMin = g_host.yMin = -1;
    g_host.xMax = g_host.yMax = 1;
    Drawer drawer(window.Handle());
    const GraphDef plane{kFunction, 20, 20, 0, 0, 0, 0, 200, 30, 30, [](double x, double, double* z) { *z = x; }};
    if (!WINHOST_CHECK("bar labels: init and the plane",
                       drawer.Initiated() && drawer.Add(plane) && g_api.HandlePaint(drawer.Handle()) == 1))
        return;
    const SpaceplotHandle h = drawer.Handle();
    const Capture off = Settled(window.Handle());
    const Capture on = Drawn(window.Handle(), "bar labels: the map on",
                             [&] { return g_api.SetColorMap(h, SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW) == 1; });
    const Band band;
    int right = -1, rightOff = -1;
    const int shown = BandText(on, right), before = BandText(off, rightOff);
    winhost::Note("bar labels: %d text pixels left of the strip, the rightmost in column %d", shown, right);
    WINHOST_CHECKF("bar labels: text left of the strip, none with the map off", shown >= 20 && before == 0,
                   "%d text pixels in [%d, %d) x [%d, %d), %d with the map off", shown, band.x0, band.x1, band.y0,
                   band.y1, before);
    // Right-aligned: the glyphs end before 0.82, by a trailing blank's width
    // at most. (The bar is drawn at depth 0 before the labels, so a label
    // pushed onto it is cut at its frame rather than shown on the strip.)
    const int end = ColumnAt(0.82);
    WINHOST_CHECKF("bar labels: right-aligned at clip x 0.82", right < end && right >= end - 16,
                   "the rightmost text column %d, 0.82 is column %d", right, end);
    std::string first;
    const int mixed = MixedStripRows(on, first);
    WINHOST_CHECKF("bar labels: none on the strip", mixed == 0, "%d rows of the strip not one colour; %s", mixed,
                   first.c_str());

    // The axes' labels too: still none on the strip, and a picture in memory is the screen.
    const Capture both = Drawn(window.Handle(), "bar labels: the axes on", [&] { return g_api.SetAxes(h, 1) == 1; });
    first.clear();
    const int mixedBoth = MixedStripRows(both, first);
    WINHOST_CHECKF("bar labels: none on the strip with the axes on", mixedBoth == 0,
                   "%d rows of the strip not one colour; %s", mixedBoth, first.c_str());
    const int stride = kWidth * 4;
    std::vector<std::uint8_t> bytes(std::size_t(kHeight) * stride, 0x5A);
    const bool drawn = g_api.RenderToBitmap(h, bytes.data(), kWidth, kHeight, stride) == 1;
    const int differ = BitmapDiffers(both, bytes.data(), stride);
    WINHOST_CHECKF("bar labels: RenderToBitmap equals the screen with the axes and the map on", drawn && differ == 0,
                   "drawn %d, %d pixels differ", drawn, differ);
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv,
                                {{"along-x", CheckAlongX}, {"bar", CheckBar}, {"bar-labels", CheckBarLabels}});
}
