// Background colours through the real Spaceplot.dll on a real display: the
// dark set's gradient at the window's top and bottom rows, the original set
// back, and RenderToBitmap equal to the screen in both sets.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using winhost::Capture;
using winhost::Rgb;

using spaceplot_host::Drawer;
using spaceplot_host::g_api;
using spaceplot_host::kHeight;
using spaceplot_host::kWidth;

// Rounds to the nearest step: 0.5 gives 127.5, and the added 0.5 makes the truncating cast yield
// 128. Nothing is clamped, so the input has to lie in 0 to 1.
int Byte(float c) { return int(c * 255.0f + 0.5f); }
Rgb RgbOf(const SpaceplotColor& c) { return Rgb{Byte(c.red), Byte(c.green), Byte(c.blue)}; }

// Counts the pixels whose colour is not exactly equal. The buffer stores blue first, so p[2] is
// held against red and p[0] against blue; the fourth byte of a pixel is ignored.
int Differing(const Capture& a, const std::vector<std::uint8_t>& bgra) {
    int n = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            // The row length is kWidth, not a.Width(), so the capture must have the buffer's
            // dimensions for the two to line up.
            const std::uint8_t* p = &bgra[(std::size_t(y) * kWidth + x) * 4];
            const Rgb c = a.At(x, y);
            n += c.r != p[2] || c.g != p[1] || c.b != p[0];
        }
    return n;
}

void CheckSets(winhost::Window& window) {
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("theme: init", drawer.Initiated())) return;
    const SpaceplotHandle h = drawer.Handle();
    const SpaceplotColors dark = SPACEPLOT_COLORS_DARK;
    const SpaceplotColors original = SPACEPLOT_COLORS_ORIGINAL;
    struct Row {
        const char* name;
        const SpaceplotColors* set;
    } rows[] = {{"dark", &dark}, {"original", &original}};
    // Dark goes first, so the second pass shows that the original colours return after another set
    // was active.
    for (const Row& row : rows) {
        const std::string name = std::string("theme: ") + row.name;
        const Capture shot =
            winhost::Drawn(window.Handle(), (name + " set").c_str(), [&] { return g_api.SetColors(h, row.set) == 1; });
        const Rgb top = shot.At(kWidth / 2, 0);
        const Rgb bottom = shot.At(kWidth / 2, kHeight - 1);
        winhost::Note("%s: top %s, bottom %s", row.name, spaceplot_host::Describe(top).c_str(),
                      spaceplot_host::Describe(bottom).c_str());
        // The end rows are allowed a tolerance of 3, while the bitmap comparison further down
        // allows not one differing pixel.
        WINHOST_CHECKF((name + ": the top row").c_str(), winhost::Near(top, RgbOf(row.set->backgroundTop), 3), "%s",
                       spaceplot_host::Describe(top).c_str());
        WINHOST_CHECKF((name + ": the bottom row").c_str(),
                       winhost::Near(bottom, RgbOf(row.set->backgroundBottom), 3), "%s",
                       spaceplot_host::Describe(bottom).c_str());
        // Four bytes a pixel with no padding between rows, which matches both the kWidth * 4
        // stride passed below and the indexing in Differing.
        std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
        const bool drawn = g_api.RenderToBitmap(h, bytes.data(), kWidth, kHeight, kWidth * 4) == 1;
        // A failed render gives -1, so it cannot pass as zero differences and can be told apart in
        // the message.
        const int d = drawn ? Differing(shot, bytes) : -1;
        WINHOST_CHECKF((name + ": RenderToBitmap equals the screen").c_str(), d == 0, "%d pixels differ", d);
    }
}

}  // namespace

int main(int argc, char** argv) { return spaceplot_host::Main(argc, argv, {{"sets", CheckSets}}); }
