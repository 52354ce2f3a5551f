#include "planeplot/ViewWindow.h"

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

TickLayout ComputeTickLayout(double min, double max, double scale) {
    TickLayout t;
    if (!std::isfinite(scale) || !(scale > 0.0) || !std::isfinite(min) || !std::isfinite(max)) {
        return t;
    }
    const double a = Pow10(FloorLog10(scale));
    const double ratio = 5.0 * scale / a;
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

ViewWindow::ViewWindow(Platform2D::System& system, Platform2D::WindowHandle window)
    : hwnd(window), system(system) {
    const ClientSize size = ReadClientSize(system, window);
    width = PlusOne(size.width);
    height = PlusOne(size.height);
    scaleX = scaleY = kInitialScale;
    xMin = width * kInitialScale * -0.5;
    xMax = width * kInitialScale * 0.5;
    yMax = height * kInitialScale * 0.5;
    yMin = height * kInitialScale * -0.5;
    ComputeTicks();
}

void ViewWindow::ComputeTicks() {
    xTicks = ComputeTickLayout(xMin, xMax, scaleX);
    yTicks = ComputeTickLayout(yMin, yMax, scaleY);
}

void ViewWindow::ClampToLimits(bool proportional) {
    const double cx = (xMax + xMin) * 0.5;
    const double cy = (yMin + yMax) * 0.5;
    bool changed = false;
    auto raise = [&changed](double& bound, double limit) {
        if (bound < limit) {
            bound = limit;
            changed = true;
        }
    };
    auto lower = [&changed](double& bound, double limit) {
        if (bound > limit) {
            bound = limit;
            changed = true;
        }
    };
    raise(xMin, -kWorldLimit);
    lower(xMax, kWorldLimit);
    raise(yMin, -kWorldLimit);
    lower(yMax, kWorldLimit);
    if (!changed || !proportional) {
        return;
    }
    // The recomputed pair is centred on the old centre, which may lie far
    // outside the world; left there, a later clamp of its other end would turn
    // the view inside out (a negative scale). It is slid back inside instead:
    // its span, that of the shorter side at the common scale, always fits.
    if (width > height) {
        const double s = (xMax - xMin) / width;
        scaleX = scaleY = s;
        yMax = cy + height * s * 0.5;
        yMin = cy - height * s * 0.5;
        SlideInside(yMin, yMax);
    } else {
        const double s = (yMax - yMin) / height;
        scaleX = scaleY = s;
        xMin = cx - width * s * 0.5;
        xMax = cx + width * s * 0.5;
        SlideInside(xMin, xMax);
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
    if (moved) {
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

void ViewWindow::Zoom(std::int64_t dx, std::int64_t dy, bool proportional, double ax, double ay) {
    // A one-pixel axis (zero client size) has no span to take a fraction of;
    // its anchor is the middle, so the view stays finite.
    const double fx = width > 1 ? ax / (width - 1) : 0.5;
    const double fy = height > 1 ? ((height - 1) - ay) / (height - 1) : 0.5;
    const double wx = (xMax - xMin) * fx + xMin;
    const double wy = (yMax - yMin) * fy + yMin;
    // A scale that would overflow stays the largest finite one, so that zooming
    // back in recovers and infinity times a vanishing factor never yields NaN.
    auto scaled = [](double scale, double factor) {
        return std::min(scale * factor, std::numeric_limits<double>::max());
    };
    if (proportional) {
        const std::int64_t n = dx + dy;  // both come from 32-bit differences: no overflow
        if (n == 0) {
            return;
        }
        const double factor = ZoomFactor(n);
        scaleX = scaled(scaleX, factor);
        scaleY = scaled(scaleY, factor);
        scaleX = std::max(scaleX, kMinScale);
        scaleY = std::max(scaleY, kMinScale);
    } else {
        if (dx != 0) {
            scaleX = scaled(std::max(scaleX, kMinScale), ZoomFactor(dx));
        }
        if (dy != 0) {
            scaleY = scaled(std::max(scaleY, kMinScale), ZoomFactor(dy));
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
    xMin = cx - width * scaleX * 0.5;
    xMax = cx + width * scaleX * 0.5;
    yMin = cy - height * scaleY * 0.5;
    yMax = cy + height * scaleY * 0.5;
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

}  // namespace QelGraphDrawer::Plane
