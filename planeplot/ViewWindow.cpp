#include "planeplot/ViewWindow.h"

#include "planeplot/Appearance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace QelGraphDrawer::Plane {

namespace {

// Slides a pair of bounds back within the world limit, keeping its span: the
// upper end first, then the lower. Tells whether anything moved.
bool SlideInside(double& low, double& high) {
    bool moved = false;
    if (high > ViewWindow::kWorldLimit) {
        low -= high - ViewWindow::kWorldLimit;
        high = ViewWindow::kWorldLimit;
        moved = true;
    }
    if (low < -ViewWindow::kWorldLimit) {
        high += -ViewWindow::kWorldLimit - low;
        low = -ViewWindow::kWorldLimit;
        moved = true;
    }
    return moved;
}

// Beyond 2^52 neighbouring tick indices are no longer distinct doubles.
constexpr double kMaxTickIndex = 4503599627370496.0;

double PowerBySquaring(double base, std::uint64_t n) {
    // Only multiplications, so every build gets the same bits (a library pow may differ).
    double result = 1.0;
    while (n != 0) {
        if (n & 1u) {
            result *= base;
        }
        base *= base;
        n >>= 1;
    }
    return result;
}

// The integer e with 10^e <= value < 10^(e+1); value finite and positive.
int FloorLog10(double value) {
    int e = static_cast<int>(std::clamp(std::floor(std::log10(value)), -330.0, 330.0));
    while (e > -330 && Pow10(e) > value) {
        --e;
    }
    while (e < 330 && Pow10(e + 1) <= value) {
        ++e;
    }
    return e;
}

// The integer e with 10^(e-1) < value <= 10^e; value finite and positive.
int CeilLog10(double value) {
    int e = FloorLog10(value);
    return Pow10(e) == value ? e : e + 1;
}

std::int32_t PlusOne(std::int32_t size) { return size + 1; }  // size is at most INT32_MAX - 1

}  // namespace

double Pow10(int k) {
    if (k >= 0 && k <= 22) {
        return PowerBySquaring(10.0, static_cast<std::uint64_t>(k));  // exact
    }
    if (k < 0 && k >= -22) {
        return 1.0 / PowerBySquaring(10.0, static_cast<std::uint64_t>(-k));  // one rounding
    }
    return std::pow(10.0, k);
}

TickLayout ComputeTickLayout(double min, double max, double scale, double minPixels) {
    TickLayout t;
    if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(min) || !std::isfinite(max)) {
        return t;
    }
    const double a = Pow10(FloorLog10(scale));
    const double ratio = minPixels * scale / a;
    if (!std::isfinite(a) || !(a > 0.0) || !std::isfinite(ratio) || !(ratio > 0.0)) {
        return t;
    }
    const double b = Pow10(CeilLog10(ratio));
    const double step = b * a;
    if (!std::isfinite(step) || !(step > 0.0)) {
        return t;
    }
    t.step = step;
    t.stepPixels = step / scale;
    const double lo = std::floor(min / step);
    const double hi = std::ceil(max / step);
    if (!(std::fabs(lo) <= kMaxTickIndex) || !(std::fabs(hi) <= kMaxTickIndex)) {
        return t;
    }
    std::int64_t first = static_cast<std::int64_t>(lo);
    while (min > static_cast<double>(first) * step) {
        ++first;
    }
    std::int64_t last = static_cast<std::int64_t>(hi);
    while (max > static_cast<double>(last) * step) {
        ++last;
    }
    if (last - first <= kMaxTickCount) {
        t.first = first;
        t.last = last;
    }
    return t;
}

const char* BrokenViewRule(const ViewState& view, bool proportional) {
    const double bounds[] = {view.xMin, view.xMax, view.yMin, view.yMax, view.scaleX, view.scaleY};
    for (double b : bounds) {
        if (!std::isfinite(b)) {
            return "the view is finite";
        }
    }
    if (!(view.xMin < view.xMax) || !(view.yMin < view.yMax)) {
        return "the view is ordered (min below max on both axes)";
    }
    const double limit = ViewWindow::kWorldLimit;
    if (view.xMin < -limit || view.xMax > limit || view.yMin < -limit || view.yMax > limit) {
        return "the view is inside the world limits";
    }
    if (view.scaleX < ViewWindow::kLowestScale || view.scaleY < ViewWindow::kLowestScale) {
        return "the scales are not below the lowest scale";
    }
    if (view.scaleX > ViewWindow::kMaxScale || view.scaleY > ViewWindow::kMaxScale) {
        return "the scales are not above the largest scale";
    }
    // Bounds are made from a centre and a span, or moved by a pan of up to
    // 2^32 pixels: each is off by a few of its last bits, which is a few
    // units in 1e-8 of a million, or a millionth of the span after the
    // largest pan. Anything beyond that is a span lost, not rounded.
    constexpr double kSlack = 16.0 * 4.0 * ViewWindow::kWorldLimit * std::numeric_limits<double>::epsilon();
    constexpr double kRelative = 1e-6;
    const double spanX = view.xMax - view.xMin;
    const double spanY = view.yMax - view.yMin;
    auto near = [](double span, double expected) {
        return std::fabs(span - expected) <= kRelative * expected + kSlack;
    };
    const double lowestX = ViewWindow::kLowestScale * view.width;
    const double lowestY = ViewWindow::kLowestScale * view.height;
    if ((spanX < lowestX && !near(spanX, lowestX)) || (spanY < lowestY && !near(spanY, lowestY))) {
        return "the bounds span no less than the lowest scale's worth of pixels";
    }
    // A pair cut at a limit narrows; nothing widens beyond its scale.
    const double fullX = view.scaleX * view.width;
    const double fullY = view.scaleY * view.height;
    if ((spanX > fullX && !near(spanX, fullX)) || (spanY > fullY && !near(spanY, fullY))) {
        return "the bounds span no more than their scale's worth of pixels";
    }
    if (proportional && (view.scaleX != view.scaleY || !near(spanX, fullX) || !near(spanY, fullY))) {
        return "with proportional zoom both axes have one scale, and the bounds span it";
    }
    return nullptr;
}

ClientSize ReadClientSize(Platform2D::System& system, Platform2D::WindowHandle window) {
    Platform2D::Rect rect{0, 0, 0, 0};
    // A failed call leaves the empty rectangle: a window that cannot be asked is treated as zero-sized.
    system.GetClientRect(window, &rect);
    static constexpr std::uint32_t kMaxSize = std::numeric_limits<std::int32_t>::max() - 1;
    auto extent = [](std::int32_t from, std::int32_t to) {
        return static_cast<std::int32_t>(std::min(Platform::Extent(from, to), kMaxSize));
    };
    return ClientSize{extent(rect.left, rect.right), extent(rect.top, rect.bottom), rect.left, rect.top,
                      rect.bottom};
}

ViewWindow::ViewWindow(Platform2D::System& system, Platform2D::WindowHandle window, double dpiFactor)
    : hwnd(window), system(system), dpiFactor(dpiFactor) {
    const ClientSize size = ReadClientSize(system, window);
    width = PlusOne(size.width);
    height = PlusOne(size.height);
    Reset();
}

void ViewWindow::Reset() {
    const double initialScale = MetricsForDpi(dpiFactor * kDefaultDpi).initialScale;
    scaleX = scaleY = initialScale;
    xMin = width * initialScale * -0.5;
    xMax = width * initialScale * 0.5;
    yMax = height * initialScale * 0.5;
    yMin = height * initialScale * -0.5;
    // Only a client wider or taller than the world at the initial scale is
    // changed here; the initial view has one scale whatever the zoom option.
    ClampToLimits(true);
    ComputeTicks();
}

void ViewWindow::PlaceAbout(double cx, double cy) {
    xMin = cx - width * scaleX * 0.5;
    xMax = cx + width * scaleX * 0.5;
    yMin = cy - height * scaleY * 0.5;
    yMax = cy + height * scaleY * 0.5;
}

void ViewWindow::ComputeTicks() {
    const double minPixels = MetricsForDpi(dpiFactor * kDefaultDpi).minTickPixels;
    xTicks = ComputeTickLayout(xMin, xMax, scaleX, minPixels);
    yTicks = ComputeTickLayout(yMin, yMax, scaleY, minPixels);
}

void ViewWindow::SetDpiFactor(double factor, bool proportional) {
    const double ratio = dpiFactor / factor;
    dpiFactor = factor;
    const double cx = (xMax + xMin) * 0.5;
    const double cy = (yMin + yMax) * 0.5;
    scaleX = HeldScale(scaleX * ratio);
    scaleY = HeldScale(scaleY * ratio);
    PlaceAbout(cx, cy);
    ClampToLimits(proportional);
    ComputeTicks();
}

double ViewWindow::DragZoomFactor(std::int64_t n) const {
    if (dpiFactor == 1.0) {
        return ZoomFactor(n);
    }
    return std::pow(kZoomIn, static_cast<double>(n) / dpiFactor);
}

double ViewWindow::HeldScale(double scale) {
    // NaN compares false both ways and ends at the lowest scale.
    if (!(scale >= kLowestScale)) {
        return kLowestScale;
    }
    return std::min(scale, kMaxScale);
}

bool ViewWindow::HoldPair(double& low, double& high, double scale, std::int32_t size) {
    if (low >= -kWorldLimit && high <= kWorldLimit && low < high) {
        return false;
    }
    const double inLow = std::max(low, -kWorldLimit);
    const double inHigh = std::min(high, kWorldLimit);
    if (inHigh - inLow >= kLowestScale * size) {
        // Enough of it lies inside: the outer ends are pulled in, the pair narrows.
        low = inLow;
        high = inHigh;
        return true;
    }
    // Beyond a limit altogether, inverted, collapsed or not a number: the pair
    // becomes the span of its scale at the nearest place inside, as a pan
    // against the limit does. Its middle is halved before adding, so that
    // bounds near the largest double give no infinity.
    const double span = std::min(HeldScale(scale) * size, 2.0 * kWorldLimit);
    double middle = low * 0.5 + high * 0.5;
    middle = std::isnan(middle) ? 0.0 : std::clamp(middle, -kWorldLimit, kWorldLimit);
    low = middle - span * 0.5;
    high = middle + span * 0.5;
    SlideInside(low, high);
    return true;
}

void ViewWindow::ClampToLimits(bool proportional) {
    const double cx = (xMax + xMin) * 0.5;
    const double cy = (yMin + yMax) * 0.5;
    const bool changedX = HoldPair(xMin, xMax, scaleX, width);
    const bool changedY = HoldPair(yMin, yMax, scaleY, height);
    if (!(changedX || changedY) || !proportional) {
        return;
    }
    // The recomputed pair is centred on the old centre, which may lie far
    // outside the world; left there, a later clamp of its other end would turn
    // the view inside out (a negative scale). It is slid back inside instead:
    // its span, that of the shorter side at the common scale, always fits.
    // A centre beyond the world is first brought to its edge: at 1e10 or
    // 1e307 the span would round away before the slide could keep it, while
    // at the edge it survives to the last few bits of a million.
    if (width > height) {
        const double s = HeldScale((xMax - xMin) / width);
        const double c = std::clamp(cy, -kWorldLimit, kWorldLimit);
        scaleX = scaleY = s;
        yMax = c + height * s * 0.5;
        yMin = c - height * s * 0.5;
        SlideInside(yMin, yMax);
        HoldPair(yMin, yMax, s, height);
    } else {
        const double s = HeldScale((yMax - yMin) / height);
        const double c = std::clamp(cx, -kWorldLimit, kWorldLimit);
        scaleX = scaleY = s;
        xMin = c - width * s * 0.5;
        xMax = c + width * s * 0.5;
        SlideInside(xMin, xMax);
        HoldPair(xMin, xMax, s, width);
    }
}

void ViewWindow::Pan(std::int64_t dx, std::int64_t dy, bool proportional) {
    const double ox = static_cast<double>(dx) * scaleX;
    const double oy = static_cast<double>(dy) * scaleY;
    xMin += ox;
    xMax += ox;
    yMax += oy;
    yMin += oy;
    const bool movedX = SlideInside(xMin, xMax);
    const bool movedY = SlideInside(yMin, yMax);
    const bool moved = movedX || movedY;
    // A pair already inside is left as it is by the clamp; one that a pan of
    // billions of pixels has rounded to a point is opened again there.
    if (moved || !(xMin < xMax) || !(yMin < yMax)) {
        ClampToLimits(proportional);
    }
    ComputeTicks();
}

static_assert(ViewWindow::kZoomOut == 0.9900990099009901, "the zoom-out step is the double nearest 1 / 1.01");

double ViewWindow::ZoomFactor(std::int64_t n) {
    if (n > 0) {
        return PowerBySquaring(kZoomIn, static_cast<std::uint64_t>(n));
    }
    // -n in unsigned arithmetic: no overflow for the most negative count.
    return PowerBySquaring(kZoomOut, 0u - static_cast<std::uint64_t>(n));
}

void ViewWindow::Zoom(std::int64_t dx, std::int64_t dy, bool proportional, double ax, double ay, bool perDip) {
    const auto factorOf = [&](std::int64_t n) { return perDip ? DragZoomFactor(n) : ZoomFactor(n); };
    // A one-pixel axis (zero client size) has no span to take a fraction of;
    // its anchor is the middle, so the view stays finite.
    const double fx = width > 1 ? ax / (width - 1) : 0.5;
    const double fy = height > 1 ? ((height - 1) - ay) / (height - 1) : 0.5;
    const double wx = (xMax - xMin) * fx + xMin;
    const double wy = (yMax - yMin) * fy + yMin;
    // The scales are held before the bounds are made from them: a scale times
    // a size that overflowed would leave no view to hold.
    if (proportional) {
        const std::int64_t n = dx + dy;  // both come from 32-bit differences: no overflow
        if (n == 0) {
            return;
        }
        const double factor = factorOf(n);
        scaleX = HeldScale(std::max(scaleX * factor, kMinScale));
        scaleY = HeldScale(std::max(scaleY * factor, kMinScale));
    } else {
        if (dx != 0) {
            scaleX = HeldScale(std::max(scaleX, kMinScale) * factorOf(dx));
        }
        if (dy != 0) {
            scaleY = HeldScale(std::max(scaleY, kMinScale) * factorOf(dy));
        }
    }
    xMin = wx - scaleX * width * fx;
    xMax = wx + (1 - fx) * scaleX * width;
    yMax = wy + (1 - fy) * scaleY * height;
    yMin = wy - scaleY * height * fy;
    ClampToLimits(proportional);
    ComputeTicks();
}

void ViewWindow::MakeProportional() {
    const double cx = (xMax + xMin) * 0.5;
    const double cy = (yMin + yMax) * 0.5;
    if (scaleY > scaleX) {
        scaleY = scaleX;
    } else {
        scaleX = scaleY;
    }
    PlaceAbout(cx, cy);
    ClampToLimits(true);
    ComputeTicks();
}

void ViewWindow::Resize(bool proportional) {
    const ClientSize size = ReadClientSize(system, hwnd);
    width = PlusOne(size.width);
    height = PlusOne(size.height);
    const double cx = (xMax + xMin) * 0.5;
    const double cy = (yMin + yMax) * 0.5;
    xMax = cx + width * 0.5 * scaleX;
    xMin = cx - width * 0.5 * scaleX;
    yMax = cy + height * 0.5 * scaleY;
    yMin = cy - height * 0.5 * scaleY;
    ClampToLimits(proportional);
    ComputeTicks();
}

bool ViewWindow::IsShowable(double xMin, double xMax, double yMin, double yMax) {
    // Comparisons with NaN are false, so NaN fails the order tests as well.
    return std::isfinite(xMin) && std::isfinite(xMax) && std::isfinite(yMin) && std::isfinite(yMax) &&
           xMin < xMax && yMin < yMax;
}

void ViewWindow::Show(double newXMin, double newXMax, double newYMin, double newYMax, bool proportional) {
    // Halves before the difference and the sum: bounds near the largest
    // double give a finite span and centre (an infinite scale is held below).
    const double cx = newXMin * 0.5 + newXMax * 0.5;
    const double cy = newYMin * 0.5 + newYMax * 0.5;
    double sx = (newXMax * 0.5 - newXMin * 0.5) * 2.0 / width;
    double sy = (newYMax * 0.5 - newYMin * 0.5) * 2.0 / height;
    if (proportional) {
        sx = sy = std::max(sx, sy);
    }
    // As a zoom step does: no scale below the minimum, none beyond the
    // largest, and the bounds made from the held scales.
    scaleX = HeldScale(std::max(sx, kMinScale));
    scaleY = HeldScale(std::max(sy, kMinScale));
    PlaceAbout(cx, cy);
    ClampToLimits(proportional);
    ComputeTicks();
}

}  // namespace QelGraphDrawer::Plane
