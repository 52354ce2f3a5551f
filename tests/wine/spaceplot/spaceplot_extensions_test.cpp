// The host extensions of Spaceplot.dll on the real platform: the camera set,
// read and reset; the wheel's zoom; a frame into host memory compared with
// the same frame read back from the screen; and multisampling, seen as the
// intermediate colours it leaves along a slanted surface edge.

#include "tests/wine/spaceplot/SpaceplotHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using winhost::Capture;
using winhost::Rgb;

namespace {

using spaceplot_host::g_api;
using spaceplot_host::kHeight;
using spaceplot_host::kPi;
using spaceplot_host::kWidth;

// ------------------------------------------------------------------ the host's surfaces

// A square of side 2 * half in the plane z = 0 centred at the origin, facing
// the default camera, turned by `turn` radians in its own plane.
struct Surface {
    double half = 2;
    double turn = 0;
    unsigned char red = 0, green = 200, blue = 100;
};
std::vector<Surface> g_surfaces;

void SPACEPLOT_CALL SurfaceProperties(int index, int* uCount, int* vCount, double* uMin, double* uMax, double* vMin,
                                      double* vMax, unsigned char* r, unsigned char* g, unsigned char* b) {
    const Surface s = index >= 0 && index < int(g_surfaces.size()) ? g_surfaces[index] : Surface{};
    *uCount = *vCount = 5;
    *uMin = *vMin = -s.half;
    *uMax = *vMax = s.half;
    *r = s.red;
    *g = s.green;
    *b = s.blue;
}

void SPACEPLOT_CALL SurfaceUpdate(int index, double uMin, double uMax, double vMin, double vMax, double* points,
                                  int uCount, int vCount) {
    const Surface s = index >= 0 && index < int(g_surfaces.size()) ? g_surfaces[index] : Surface{};
    for (int r = 0; r < vCount; ++r) {
        for (int c = 0; c < uCount; ++c) {
            const double u = uMin + (uMax - uMin) * c / (uCount - 1);
            const double v = vMin + (vMax - vMin) * r / (vCount - 1);
            double* p = points + 3 * (std::size_t(r) * uCount + c);
            p[0] = u * std::cos(s.turn) - v * std::sin(s.turn);
            p[1] = u * std::sin(s.turn) + v * std::cos(s.turn);
            p[2] = 0;
        }
    }
}

class Drawer {
public:
    explicit Drawer(HWND window) {
        if (!g_api.Create(&handle_)) handle_ = nullptr;
        g_api.SetGetParametricSurfaceGraph3DPropertiesCallback(handle_, SurfaceProperties);
        g_api.SetUpdateParametricSurfaceGraph3DCallback(handle_, SurfaceUpdate);
        initiated_ = g_api.Init(handle_, window) == 1;
    }
    Drawer(const Drawer&) = delete;
    Drawer& operator=(const Drawer&) = delete;
    ~Drawer() {
        if (handle_) g_api.Destroy(handle_);
    }
    SpaceplotHandle Handle() const { return handle_; }
    bool Initiated() const { return handle_ && initiated_; }
    bool Add(const Surface& s) {
        g_surfaces.push_back(s);
        return g_api.AddParametricSurfaceGraph(handle_) == 1;
    }

private:
    SpaceplotHandle handle_ = nullptr;
    bool initiated_ = false;
};

// ------------------------------------------------------------------ pixels

using winhost::Drawn;
using winhost::Same;
using winhost::Screen;
using winhost::Settled;

// The host's BGRA rows as a capture (0x00RRGGBB), and whether every alpha was 255.
Capture FromBitmap(const std::vector<std::uint8_t>& bytes, int width, int height, int stride, bool& opaque) {
    Capture capture(width, height);
    opaque = true;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = bytes.data() + std::size_t(y) * stride + 4 * x;
            capture.Data()[std::size_t(y) * width + x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            opaque = opaque && p[3] == 255;
        }
    }
    return capture;
}

struct Difference {
    int pixels = 0;   // pixels that differ at all
    int largest = 0;  // the largest difference of one channel
};

Difference Compare(const Capture& a, const Capture& b) {
    Difference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) return {-1, 256};
    a.ForEach(0, 0, a.Width(), a.Height(), [&](int x, int y, Rgb p) {
        const Rgb q = b.At(x, y);
        const int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
        if (m) ++d.pixels;
        d.largest = std::max(d.largest, m);
    });
    return d;
}

std::string Describe(Rgb c) {
    char text[48];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// Pixels that are neither the surface's lit colour nor the background of
// their row (read at the left edge, which the surfaces here never reach):
// the mixed colours multisampling leaves along an edge.
int Intermediates(const Capture& shot, Rgb surface) {
    int n = 0;
    for (int y = 0; y < shot.Height(); ++y) {
        const Rgb background = shot.At(0, y);
        for (int x = 0; x < shot.Width(); ++x) {
            const Rgb c = shot.At(x, y);
            if (!winhost::Near(c, background, 2) && !winhost::Near(c, surface, 8)) ++n;
        }
    }
    return n;
}

int Count(const Capture& shot, Rgb colour, int tolerance) {
    return shot.Count(0, 0, shot.Width(), shot.Height(), [&](Rgb c, int, int) { return winhost::Near(c, colour, tolerance); });
}

// The width in pixels of the surface's row through the centre.
int CentreRowWidth(const Capture& shot, Rgb colour) {
    int n = 0;
    for (int x = 0; x < shot.Width(); ++x) n += winhost::Near(shot.At(x, shot.Height() / 2), colour, 8) ? 1 : 0;
    return n;
}

// The lit colour of the square seen face-on by the headlight at distance 20.
const Rgb kLit{0, int(std::lround(200 * 20 / std::sqrt(401.0))), int(std::lround(100 * 20 / std::sqrt(401.0)))};

// ------------------------------------------------------------------ checks

// SetCamera places the camera as asked (held to its ranges), GetCamera reads
// it back, ResetCamera gives back the very picture Init started with.
void CheckCamera(winhost::Window& window) {
    g_surfaces.clear();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("camera: init", drawer.Initiated())) return;
    const SpaceplotHandle h = drawer.Handle();
    const Capture start = Drawn(window.Handle(), "camera: add", [&] { return drawer.Add(Surface{}); });
    float pitch = -1, yaw = -1, fov = -1;
    WINHOST_CHECKF("camera: Init's camera read back",
                   g_api.GetCamera(h, &pitch, &yaw, &fov) == 1 && pitch == 0 && yaw == 0 &&
                       fov == SPACEPLOT_CAMERA_FIELD_OF_VIEW_DEFAULT,
                   "%g, %g, %g", pitch, yaw, fov);
    // A quarter turn about the vertical: the square is seen edge-on.
    const Capture turned = Drawn(window.Handle(), "camera: set a quarter turn",
                                 [&] { return g_api.SetCamera(h, 0, float(kPi / 2), fov) == 1; });
    const int before = Count(start, kLit, 6), after = Count(turned, kLit, 6);
    WINHOST_CHECKF("camera: a quarter turn shows the square edge-on", before > 1000 && after < before / 20,
                   "%d pixels of its colour before, %d after", before, after);
    WINHOST_CHECK("camera: read back as set",
                  g_api.GetCamera(h, &pitch, &yaw, &fov) == 1 && pitch == 0 && yaw == float(kPi / 2));
    WINHOST_CHECK("camera: held to the ranges",
                  g_api.SetCamera(h, 3.0f, -1.0f, 10.0f) == 1 && g_api.GetCamera(h, &pitch, &yaw, &fov) == 1 &&
                      pitch == float(kPi / 2) && yaw == -1.0f + float(2 * kPi) && fov == float(kPi));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const bool refused = g_api.SetCamera(h, nan, 0, 1) == 0 && g_api.SetCamera(h, 0, inf, 1) == 0 &&
                         g_api.SetCamera(h, 0, 0, -inf) == 0;
    float p2 = 0, y2 = 0, f2 = 0;
    WINHOST_CHECK("camera: non-finite angles refused, camera kept",
                  refused && g_api.GetCamera(h, &p2, &y2, &f2) == 1 && p2 == pitch && y2 == yaw && f2 == fov);
    const Capture reset = Drawn(window.Handle(), "camera: reset", [&] { return g_api.ResetCamera(h) == 1; });
    const Difference d = Compare(reset, start);
    WINHOST_CHECKF("camera: reset gives the first picture back", d.pixels == 0, "%d pixels differ by up to %d",
                   d.pixels, d.largest);
}

// A notch forward is ten pixels of a field-of-view drag upwards: 1.005^-10,
// halves add up, and the square grows as the narrower view predicts.
void CheckWheel(winhost::Window& window) {
    g_surfaces.clear();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("wheel: init", drawer.Initiated())) return;
    const SpaceplotHandle h = drawer.Handle();
    const Capture start = Drawn(window.Handle(), "wheel: add", [&] { return drawer.Add(Surface{}); });
    float pitch = 0, yaw = 0, fov0 = 0, fov = 0;
    g_api.GetCamera(h, &pitch, &yaw, &fov0);
    const bool half = g_api.HandleMouseWheel(h, kWidth / 2, kHeight / 2, 60) == 1;
    g_api.GetCamera(h, &pitch, &yaw, &fov);
    WINHOST_CHECKF("wheel: half a notch does not zoom", half && fov == fov0, "field of view %.7f", fov);
    const Capture zoomed = Drawn(window.Handle(), "wheel: the other half",
                                 [&] { return g_api.HandleMouseWheel(h, kWidth / 2, kHeight / 2, 60) == 1; });
    g_api.GetCamera(h, &pitch, &yaw, &fov);
    const double ratio = double(fov) / fov0, expected = std::pow(1.005, -10);
    WINHOST_CHECKF("wheel: a notch narrows the view by 1.005^-10", std::abs(ratio - expected) < 1e-5,
                   "ratio %.7f, expected %.7f", ratio, expected);
    // The square's width on screen grows with 1 / tan(fov / 2).
    const int w0 = CentreRowWidth(start, kLit), w1 = CentreRowWidth(zoomed, kLit);
    const double predicted = w0 * std::tan(fov0 / 2.0) / std::tan(fov / 2.0);
    WINHOST_CHECKF("wheel: the square grows as the view narrows", w1 > w0 && std::abs(w1 - predicted) <= 2,
                   "%d pixels wide, then %d, predicted %.1f", w0, w1, predicted);
    g_api.HandleMouseWheel(h, 0, 0, -120);
    g_api.GetCamera(h, &pitch, &yaw, &fov);
    WINHOST_CHECKF("wheel: a notch back undoes it", std::abs(double(fov) / fov0 - 1) < 1e-5, "ratio %.7f",
                   double(fov) / fov0);
    WINHOST_CHECK("wheel: the extremes", g_api.HandleMouseWheel(h, 0, 0, 2147483647) == 1 &&
                                             g_api.GetCamera(h, &pitch, &yaw, &fov) == 1 &&
                                             std::abs(fov - float(kPi / 180)) < 1e-7f &&
                                             g_api.HandleMouseWheel(h, 0, 0, -2147483647 - 1) == 1 &&
                                             g_api.GetCamera(h, &pitch, &yaw, &fov) == 1 && fov == float(kPi));
}

// The picture in memory is the picture on the screen, pixel for pixel.
void CheckBitmap(winhost::Window& window, int samples) {
    const std::string prefix = "bitmap " + std::to_string(samples) + "x: ";
    auto name = [&](const char* what) { return prefix + what; };
    g_surfaces.clear();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK(name("init").c_str(), drawer.Initiated())) return;
    const SpaceplotHandle h = drawer.Handle();
    WINHOST_CHECK(name("multisampling").c_str(), g_api.SetMultisampling(h, samples) == 1);
    drawer.Add(Surface{2, 0.5, 0, 200, 100});
    drawer.Add(Surface{1, 0.2, 230, 60, 20});
    const Capture shot = Drawn(window.Handle(), name("turned camera").c_str(),
                               [&] { return g_api.SetCamera(h, 0.4f, 0.7f, 0.9f) == 1; });
    const int stride = kWidth * 4 + 12;
    std::vector<std::uint8_t> bytes(std::size_t(kHeight) * stride, 0x5A);
    const bool drawn = g_api.RenderToBitmap(h, bytes.data(), kWidth, kHeight, stride) == 1;
    bool opaque = false;
    const Capture memory = FromBitmap(bytes, kWidth, kHeight, stride, opaque);
    bool padding = true;
    for (int y = 0; y < kHeight; ++y)
        for (int b = kWidth * 4; b < stride; ++b) padding = padding && bytes[std::size_t(y) * stride + b] == 0x5A;
    WINHOST_CHECKF(name("drawn into memory, opaque, the padding untouched").c_str(), drawn && opaque && padding,
                   "drawn %d, opaque %d, padding %d", drawn, opaque, padding);
    const Difference d = Compare(memory, shot);
    WINHOST_CHECKF(name("the same pixels as the screen").c_str(), d.pixels == 0, "%d pixels differ by up to %d",
                   d.pixels, d.largest);
    // Nothing reached the screen: it still shows the last frame.
    const Difference screen = Compare(Settled(window.Handle()), shot);
    WINHOST_CHECKF(name("the screen untouched").c_str(), screen.pixels == 0, "%d pixels changed", screen.pixels);

    std::vector<std::uint8_t> untouched(bytes.size(), 0x33);
    const bool refused = g_api.RenderToBitmap(h, untouched.data(), kWidth - 1, kHeight, stride) == 0 &&
                         g_api.RenderToBitmap(h, untouched.data(), kWidth, kHeight + 1, stride) == 0 &&
                         g_api.RenderToBitmap(h, untouched.data(), kWidth, kHeight, kWidth * 4 - 1) == 0 &&
                         g_api.RenderToBitmap(h, untouched.data(), kWidth, kHeight, 2147483647) == 0 &&
                         g_api.RenderToBitmap(h, nullptr, kWidth, kHeight, stride) == 0;
    WINHOST_CHECK(name("bad sizes and strides refused, nothing written").c_str(),
                  refused && std::all_of(untouched.begin(), untouched.end(), [](std::uint8_t b) { return b == 0x33; }));
}

// Along the slanted edges of a square turned in its plane, one sample per
// pixel gives only the surface's colour or the background's; four give the
// mixtures in between. The count lives across Deinit.
void CheckMultisampling(winhost::Window& window) {
    g_surfaces.clear();
    Drawer drawer(window.Handle());
    if (!WINHOST_CHECK("multisampling: init", drawer.Initiated())) return;
    const SpaceplotHandle h = drawer.Handle();
    int samples = -1;
    WINHOST_CHECK("multisampling: one sample by default", g_api.GetMultisampling(h, &samples) == 1 && samples == 1);
    const Capture single = Drawn(window.Handle(), "multisampling: add a turned square",
                                 [&] { return drawer.Add(Surface{2, kPi / 8, 0, 200, 100}); });
    const Capture four = Drawn(window.Handle(), "multisampling: four samples",
                               [&] { return g_api.SetMultisampling(h, 4) == 1; });
    const int mixed1 = Intermediates(single, kLit), mixed4 = Intermediates(four, kLit);
    // The square's outline is about four sides long; at least half of it
    // must be mixed (a slanted edge crosses most pixels it touches partly).
    const double side = std::sqrt(double(Count(single, kLit, 8)));
    const int enough = int(2 * side);
    WINHOST_CHECKF("multisampling: no mixed colours with one sample", mixed1 == 0, "%d pixels", mixed1);
    WINHOST_CHECKF("multisampling: mixed colours along the edges with four", side > 40 && mixed4 > enough,
                   "%d pixels, a side of %.1f", mixed4, side);
    const Rgb centre = four.At(kWidth / 2, kHeight / 2);
    WINHOST_CHECKF("multisampling: the inside as before", winhost::Near(centre, kLit, 2), "centre %s",
                   Describe(centre).c_str());
    WINHOST_CHECK("multisampling: unsupported counts refused",
                  g_api.SetMultisampling(h, 0) == 0 && g_api.SetMultisampling(h, 64) == 0 &&
                      g_api.SetMultisampling(h, -4) == 0 && g_api.GetMultisampling(h, &samples) == 1 && samples == 4);

    // Across Deinit and Init: still four.
    const bool again = g_api.Deinit(h) == 1 && g_api.GetMultisampling(h, &samples) == 1 && samples == 4 &&
                       g_api.Init(h, window.Handle()) == 1;
    g_surfaces.clear();
    const Capture reinit = Drawn(window.Handle(), "multisampling: init again",
                                 [&] { return drawer.Add(Surface{2, kPi / 8, 0, 200, 100}); });
    const int mixedAgain = Intermediates(reinit, kLit);
    WINHOST_CHECKF("multisampling: kept across Deinit", again && mixedAgain > enough, "again %d, %d pixels", again,
                   mixedAgain);
    const Capture back = Drawn(window.Handle(), "multisampling: back to one",
                               [&] { return g_api.SetMultisampling(h, 1) == 1; });
    const Difference d = Compare(back, single);
    WINHOST_CHECKF("multisampling: one sample gives the first picture back", d.pixels == 0,
                   "%d pixels differ by up to %d", d.pixels, d.largest);
    winhost::Note("mixed pixels: %d with one sample, %d with four (a side of %.1f pixels)", mixed1, mixed4, side);
}

}  // namespace

int main(int argc, char** argv) {
    return spaceplot_host::Main(argc, argv,
                                {{"camera", CheckCamera},
                                 {"wheel", CheckWheel},
                                 {"bitmap", [](winhost::Window& window) { CheckBitmap(window, 1); }},
                                 {"bitmap-multisampled", [](winhost::Window& window) { CheckBitmap(window, 4); }},
                                 {"multisampling", CheckMultisampling}},
                                spaceplot_host::Callbacks::kOwn);
}
