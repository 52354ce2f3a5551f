// Drives the host extensions of Planeplot.dll on a real display: the picture
// RenderToBitmap gives against the screen's read-back of the same frame, and
// the fast-lines picture against the default one. Every difference found is
// printed with its size, so that a tolerance is a measured one.

#include "tests/wine/planeplot/PlaneplotHost.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using winhost::Capture;
using winhost::Note;
using winhost::Rgb;
using winhost::Window;

using planeplot_host::api;

// ------------------------------------------------------------ the host's scene

// Three functions (one with an undefined stretch, one twice as wide) and a
// circle; the colours can change behind the library's back.
double colourShift = 0.0;

void PLANEPLOT_CALL OnUpdate(int index, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = xMin + i * (xMax - xMin) / count;
        switch (index) {
        case 0: values[i] = std::sin(3 * x); break;
        case 1: values[i] = (x > 0.3 && x < 0.6) ? std::nan("") : 0.5 * x - 0.4; break;
        default: values[i] = 0.8 * std::cos(2 * x) + 0.2; break;
        }
    }
}

void PLANEPLOT_CALL OnUpdateParametric(int, double* points, int count) {
    for (int j = 0; j < count; ++j) {
        const double t = 6.283185307179586 * j / (count - 1);
        points[2 * j] = 0.6 * std::cos(t);
        points[2 * j + 1] = 0.6 * std::sin(t);
    }
}

void PLANEPLOT_CALL OnSize(int, int* size) { *size = 60; }

void PLANEPLOT_CALL OnProperties(int index, double* red, double* green, double* blue, double* lineWidth) {
    const double looks[4][4] = {{0.8, 0.1, 0.1, 1}, {0.1, 0.5, 0.1, 2}, {0.1, 0.2, 0.9, 1}, {0.6, 0.1, 0.6, 1}};
    const double* l = looks[index % 4];
    *red = std::fabs(l[0] - colourShift);
    *green = l[1];
    *blue = std::fabs(l[2] - colourShift);
    *lineWidth = l[3];
}

// One drawer on one window, with the scene added.
class Scene {
public:
    Scene(int width, int height) : window(0, 0, width, height) {
        colourShift = 0.0;
        ok = window && api.Create(&handle) == 1 && api.Init(handle, window.Handle()) == 1 &&
             api.SetUpdateGraphCallback(handle, OnUpdate) == 1 &&
             api.SetUpdateParametricGraphCallback(handle, OnUpdateParametric) == 1 &&
             api.SetGetParametricGraphSizeCallback(handle, OnSize) == 1 &&
             api.SetGetGraphPropertiesCallback(handle, OnProperties) == 1 && api.AddGraph(handle) == 1 &&
             api.AddGraph(handle) == 1 && api.AddGraph(handle) == 1 && api.AddParametricGraph(handle) == 1;
    }
    ~Scene() {
        if (handle) {
            api.Deinit(handle);
            api.Destroy(handle);
        }
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The screen after one more frame of the window, once it shows it.
    Capture Screen();

    Window window;
    PlaneplotHandle handle = nullptr;
    bool ok = false;
};

// A picture from RenderToBitmap with room to spare at the end of each row.
struct Picture {
    int width = 0, height = 0, stride = 0;
    std::vector<std::uint8_t> bytes;
    static constexpr std::uint8_t kPadding = 0x5A;

    Picture(int w, int h) : width(w), height(h), stride(w * 4 + 8), bytes(std::size_t(h) * stride, kPadding) {}
    int Render(PlaneplotHandle handle) { return api.RenderToBitmap(handle, bytes.data(), width, height, stride); }
    Rgb At(int x, int y) const {
        const std::uint8_t* p = &bytes[std::size_t(y) * stride + std::size_t(x) * 4];
        return Rgb{p[2], p[1], p[0]};
    }
    int Alpha(int x, int y) const { return bytes[std::size_t(y) * stride + std::size_t(x) * 4 + 3]; }
    bool PaddingUntouched() const {
        for (int y = 0; y < height; ++y)
            for (int x = width * 4; x < stride; ++x)
                if (bytes[std::size_t(y) * stride + x] != kPadding) return false;
        return true;
    }
    Capture AsCapture() const {
        Capture c(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Rgb p = At(x, y);
                c.Data()[std::size_t(y) * width + x] = std::uint32_t(p.r) << 16 | std::uint32_t(p.g) << 8 | p.b;
            }
        return c;
    }
};

// How two pictures of the same size differ: pixels off by more than
// `tolerance` in any channel, and the largest difference of any channel.
struct Difference {
    int pixels = 0;
    int largest = 0;
    int firstX = -1, firstY = -1;
};

Difference Compare(const Capture& a, const Capture& b, int tolerance) {
    Difference d;
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        d.pixels = -1;
        return d;
    }
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            const int diff = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            d.largest = std::max(d.largest, diff);
            if (diff > tolerance) {
                if (d.pixels++ == 0) {
                    d.firstX = x;
                    d.firstY = y;
                }
            }
        }
    return d;
}

void Save(const Capture& capture, const wchar_t* name) {
    const std::wstring path = winhost::ExecutableFolder() + name;
    if (winhost::SaveBmp(capture, path)) Note("saved %s", winhost::HostPath(path).c_str());
}

// ------------------------------------------------------------ the checks

// The frame on the screen is known before it arrives: RenderToBitmap draws
// the same frame, pixel for pixel (the bitmap case checks just that), so
// the screen is read until it shows that picture.
Capture Scene::Screen() {
    api.HandlePaint(handle);
    const SIZE size = window.ClientSize();
    Picture expected(size.cx, size.cy);
    if (expected.Render(handle) != 1) return winhost::Settled(window.Handle());
    const Capture picture = expected.AsCapture();
    return winhost::Awaited(window.Handle(), "the window's frame",
                            [&](const Capture& c) { return Compare(c, picture, 0).pixels == 0; });
}

constexpr int kW = 200;
constexpr int kH = 150;

void CheckBitmapEqualsScreen() {
    for (const bool fast : {false, true}) {
        const char* mode = fast ? "fast lines" : "default lines";
        Scene scene(kW, kH);
        if (!WINHOST_CHECKF("bitmap: scene", scene.ok, "%s", mode)) return;
        api.SetFastLines(scene.handle, fast);
        const Capture screen = scene.Screen();
        Picture picture(kW, kH);
        const int result = picture.Render(scene.handle);
        WINHOST_CHECKF(fast ? "bitmap (fast lines): RenderToBitmap succeeds" : "bitmap: RenderToBitmap succeeds",
                       result == 1, "result %d", result);
        if (result != 1 || screen.Empty()) continue;
        int opaque = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) opaque += picture.Alpha(x, y) == 255;
        WINHOST_CHECKF(fast ? "bitmap (fast lines): alpha 255 everywhere" : "bitmap: alpha 255 everywhere",
                       opaque == kW * kH, "%d of %d opaque", opaque, kW * kH);
        WINHOST_CHECK(fast ? "bitmap (fast lines): row padding untouched" : "bitmap: row padding untouched",
                      picture.PaddingUntouched());
        // Both targets are Wine's Direct2D on the same device type, and the
        // screen of Xvfb holds 8 bits a channel: the same frame, pixel for pixel.
        const Capture drawn = picture.AsCapture();
        const Difference d = Compare(screen, drawn, 0);
        Note("%s: %d of %d pixels differ from the screen, largest channel difference %d", mode, d.pixels, kW * kH,
             d.largest);
        WINHOST_CHECKF(fast ? "bitmap (fast lines): equals the screen's frame" : "bitmap: equals the screen's frame",
                       d.pixels == 0, "%d pixels differ, first at (%d, %d), largest %d", d.pixels, d.firstX,
                       d.firstY, d.largest);
        if (d.pixels != 0) {
            Save(screen, fast ? L"extensions_fast_screen.bmp" : L"extensions_screen.bmp");
            Save(drawn, fast ? L"extensions_fast_bitmap.bmp" : L"extensions_bitmap.bmp");
        }
    }
}

void CheckBitmapLeavesTheWindowAlone() {
    Scene scene(kW, kH);
    if (!WINHOST_CHECK("window alone: scene", scene.ok)) return;
    const Capture before = scene.Screen();
    // The next frame asks for other colours; only a frame drawn into the
    // window would bring them to the screen.
    colourShift = 0.7;
    Picture picture(kW, kH);
    WINHOST_CHECK("window alone: RenderToBitmap succeeds", picture.Render(scene.handle) == 1);
    // Nothing is to arrive: whatever might is given until the screen holds still.
    const Capture after = winhost::Settled(scene.window.Handle());
    const Difference onScreen = Compare(before, after, 0);
    WINHOST_CHECKF("window alone: the screen keeps its frame", onScreen.pixels == 0, "%d pixels changed",
                   onScreen.pixels);
    const Difference inPicture = Compare(before, picture.AsCapture(), 0);
    WINHOST_CHECKF("window alone: the picture has the new colours", inPicture.pixels > 100, "%d pixels differ",
                   inPicture.pixels);
}

void CheckBitmapBadArguments() {
    Scene scene(kW, kH);
    if (!WINHOST_CHECK("bad arguments: scene", scene.ok)) return;
    std::vector<std::uint8_t> bytes(std::size_t(kW + 1) * 4 * (kH + 1), 0x77);
    const struct {
        const char* name;
        void* pixels;
        int w, h, stride;
    } rows[] = {
        {"bad arguments: null pixels", nullptr, kW, kH, kW * 4},
        {"bad arguments: the view's size", bytes.data(), kW + 1, kH + 1, (kW + 1) * 4},
        {"bad arguments: one row short", bytes.data(), kW, kH - 1, kW * 4},
        {"bad arguments: short stride", bytes.data(), kW, kH, kW * 4 - 4},
        {"bad arguments: overflowing stride", bytes.data(), kW, kH, 0x7FFFFFFF},
    };
    for (const auto& row : rows) {
        const int result = api.RenderToBitmap(scene.handle, row.pixels, row.w, row.h, row.stride);
        const bool untouched = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0x77; });
        WINHOST_CHECKF(row.name, result == 0 && untouched, "result %d, buffer %s", result,
                       untouched ? "untouched" : "written");
    }
}

void CheckFastLinesPicture() {
    Scene scene(kW, kH);
    if (!WINHOST_CHECK("fast lines: scene", scene.ok)) return;
    PlaneplotBool on = true;
    WINHOST_CHECK("fast lines: off by default", api.GetFastLines(scene.handle, &on) == 1 && !on);
    const Capture plain = scene.Screen();
    WINHOST_CHECK("fast lines: turned on", api.SetFastLines(scene.handle, 1) == 1);
    const Capture fast = scene.Screen();
    if (plain.Empty() || fast.Empty()) {
        WINHOST_CHECK("fast lines: screen read", false);
        return;
    }
    // Joints are where the two pictures could part. Measured under Wine 8
    // on this scene (one-pixel lines, which Wine draws without antialiasing,
    // and a two-pixel one): no pixel differs, so none may.
    const Difference any = Compare(plain, fast, 0);
    Note("fast lines: %d of %d pixels differ, largest channel difference %d", any.pixels, kW * kH, any.largest);
    WINHOST_CHECKF("fast lines: the same picture", any.pixels == 0, "%d pixels differ (first at %d, %d), largest %d",
                   any.pixels, any.firstX, any.firstY, any.largest);
    // The undefined stretch of the second graph stays a gap.
    const int plainGreen = plain.Count(0, 0, kW, kH, [](Rgb c, int, int) { return c.g > c.r + 60 && c.g > c.b + 60; });
    const int fastGreen = fast.Count(0, 0, kW, kH, [](Rgb c, int, int) { return c.g > c.r + 60 && c.g > c.b + 60; });
    Note("fast lines: green pixels %d by default, %d fast", plainGreen, fastGreen);
    WINHOST_CHECKF("fast lines: the broken graph draws as much", plainGreen > 50 && std::abs(plainGreen - fastGreen) <= plainGreen / 10,
                   "%d against %d", plainGreen, fastGreen);
    if (any.pixels > 0) {
        Save(plain, L"extensions_lines_default.bmp");
        Save(fast, L"extensions_lines_fast.bmp");
    }
    WINHOST_CHECK("fast lines: turned off again", api.SetFastLines(scene.handle, 0) == 1);
    const Difference back = Compare(plain, scene.Screen(), 0);
    WINHOST_CHECKF("fast lines: off gives the default picture back exactly", back.pixels == 0, "%d pixels differ",
                   back.pixels);
}

}  // namespace

int main(int argc, char** argv) {
    return planeplot_host::Main(argc, argv,
                                {{"bitmap", CheckBitmapEqualsScreen},
                                 {"window-alone", CheckBitmapLeavesTheWindowAlone},
                                 {"bad-arguments", CheckBitmapBadArguments},
                                 {"fast-lines", CheckFastLinesPicture}},
                                planeplot_host::Callbacks::kOwn);
}
