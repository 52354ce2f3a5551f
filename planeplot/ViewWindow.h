#pragma once

#include <cstdint>

#include "planeplot/planeplot.h"
#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Plane {

struct TickLayout {
    std::int64_t first = 0;  // tick i lies at world coordinate i * step
    std::int64_t last = 0;   // one past the last tick
    double step = 0.0;
    double stepPixels = 0.0;
};

// More ticks than this on one axis means the view's numbers are absurd (ticks
// are at least 5 pixels apart, and no render target is 20000 pixels wide):
// such an axis gets no ticks rather than a loop without end.
constexpr std::int64_t kMaxTickCount = 4096;

// The smallest power of ten not below minPixels * scale (so ticks lie
// minPixels to ten times as many pixels apart), and the ticks of min ... max.
// Non-finite or non-positive scales, and bounds too large for exact tick
// indices, give an empty layout.
TickLayout ComputeTickLayout(double min, double max, double scale, double minPixels = 5.0);

// 10^k, correctly rounded for |k| <= 22 on every build.
double Pow10(int k);

// The client size of a window, as every part of the drawer sees it: the
// extent of the client rectangle (an inverted one is empty), capped so that
// the view's one extra pixel still fits 32 bits.
struct ClientSize {
    std::int32_t width;
    std::int32_t height;
    std::int32_t left;
    std::int32_t top;
    std::int32_t bottom;
};
ClientSize ReadClientSize(Platform2D::System& system, Platform2D::WindowHandle window);

// The pixel row of world y in a view of yMin ... yMax on `height` rows, row 0
// at the top. The frame, its refined segments and the adaptive sampler all
// place y by this one expression, so that they agree bit for bit.
inline double PixelRowOf(double y, double yMin, double yMax, std::int32_t height) {
    return (1.0 - (y - yMin) / (yMax - yMin)) * height;
}

// The numbers a frame is drawn from; copied whole as the frame snapshot.
struct ViewState {
    std::int32_t width = 1;   // client width + 1
    std::int32_t height = 1;  // client height + 1
    double xMin = 0.0;
    double yMax = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double scaleX = 0.0;
    double scaleY = 0.0;
    TickLayout yTicks;
    TickLayout xTicks;

    double WorldToPixelX(double x) const { return (x - xMin) / (xMax - xMin) * width; }
    double WorldToPixelY(double y) const { return PixelRowOf(y, yMin, yMax, height); }
};

// The rule of the view after every step, or null when it holds: the name of
// the first rule broken (for tests and fuzzers, which report it). The bounds
// are held against the scales too, to the last bits of a million: no axis
// finer than the lowest scale, none wider than its scale, and with
// proportional set one scale that both axes span.
const char* BrokenViewRule(const ViewState& view, bool proportional = false);

class ViewWindow : public ViewState {
public:
    static constexpr double kInitialScale = 0.02;
    static constexpr double kWorldLimit = 1000000.0;
    static constexpr double kZoomIn = PLANEPLOT_ZOOM_STEP;
    static constexpr double kZoomOut = 1.0 / kZoomIn;
    static constexpr double kMinScale = static_cast<double>(1e-6f);
    // Independent zoom raises a scale to the minimum before a step's factor,
    // so a one-pixel step leaves it one factor below the minimum; a step of
    // any size ends no lower than that.
    static constexpr double kLowestScale = kMinScale * kZoomOut;
    // The whole world in one pixel: a larger scale shows nothing more, and this
    // one keeps any pan or zoom step of 32-bit pixel counts finite.
    static constexpr double kMaxScale = 2.0 * kWorldLimit;

    // dpiFactor is dpi / 96: the initial scale is divided by it and the
    // least tick spacing multiplied, so that both keep their physical size.
    ViewWindow(Platform2D::System& system, Platform2D::WindowHandle window, double dpiFactor = 1.0);

    void ComputeTicks();
    // The one place that keeps the view a view: bounds finite, ordered and
    // inside the world, scales from kLowestScale to kMaxScale. A pair partly
    // outside is pulled in (it narrows); a pair with less than the lowest
    // scale's worth of it inside is slid in whole; a pair inside is untouched.
    // With proportional set, a change restores equal scales.
    void ClampToLimits(bool proportional);
    // Pixel and step counts are 64-bit: a difference of two 32-bit mouse
    // positions does not fit 32 bits.
    void Pan(std::int64_t dx, std::int64_t dy, bool proportional);
    // dx and dy count zoom steps; with perDip set they count pixels of a
    // drag, each step one device-independent unit of it.
    void Zoom(std::int64_t dx, std::int64_t dy, bool proportional, double ax, double ay, bool perDip = false);
    void MakeProportional();
    // Re-reads the client size, keeps centre and scales, clamps and recomputes ticks.
    void Resize(bool proportional);
    // The view the constructor makes, for the size the view has now.
    void Reset();
    // Shows the world rectangle xMin ... xMax by yMin ... yMax (finite, and
    // each min below its max: the caller checks) at the scales of the client
    // size, or, with proportional set, at the larger of the two on both axes
    // about the rectangle's centre, so that all of it is visible. The scales
    // are raised to the minimum scale and the bounds held as after a zoom step.
    void Show(double xMin, double xMax, double yMin, double yMax, bool proportional);
    // Whether Show takes these bounds: all finite, each min below its max.
    static bool IsShowable(double xMin, double xMax, double yMin, double yMax);

    // The factor of n zoom steps: 1.01^n or 0.9900990099009901^-n.
    static double ZoomFactor(std::int64_t n);
    // A scale brought into kLowestScale ... kMaxScale (NaN to kLowestScale).
    static double HeldScale(double scale);

    // The view at another dpi: the scales multiplied by old / new factor
    // about the centre, so the same world fills the same physical size;
    // then held and its ticks recomputed.
    void SetDpiFactor(double factor, bool proportional);
    double DpiFactor() const { return dpiFactor; }
    // Only the factor, for a change undone whose view numbers were put back whole.
    void RestoreDpiFactor(double factor) { dpiFactor = factor; }
    // A zoom drag's factor for n pixels of motion: n / dpiFactor steps, one
    // step per device-independent unit (exactly ZoomFactor(n) at 96 dpi).
    double DragZoomFactor(std::int64_t n) const;

    Platform2D::WindowHandle hwnd;

private:
    // The bounds of the scales as they are, centred on (cx, cy).
    void PlaceAbout(double cx, double cy);
    // Holds one pair of bounds of an axis of `size` pixels at `scale`; tells whether it changed.
    static bool HoldPair(double& low, double& high, double scale, std::int32_t size);

    Platform2D::System& system;
    double dpiFactor = 1.0;
};

}  // namespace QelGraphDrawer::Plane
