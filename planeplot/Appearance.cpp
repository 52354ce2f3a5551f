/*
 * Checks a colour set before a drawer takes it and derives the frame's pixel sizes for a dpi. Both
 * work only on their arguments and keep no state, so the caller stores the results and must
 * validate the dpi first.
 */
#include "planeplot/Appearance.h"

#include <cmath>

#include "planeplot/ViewWindow.h"

namespace QelGraphDrawer::Plane {

namespace {

bool IsValidColor(const PlaneplotColor& c) {
    return IsColorComponent(c.red) && IsColorComponent(c.green) && IsColorComponent(c.blue) &&
           IsColorComponent(c.alpha);
}

float Scaled(float pixels, double factor) { return static_cast<float>(pixels * factor); }
std::int32_t Rounded(double pixels, double factor) { return static_cast<std::int32_t>(std::lround(pixels * factor)); }

}  // namespace

PlaneplotColors OriginalColors() {
    const PlaneplotColors original = PLANEPLOT_COLORS_ORIGINAL;
    return original;
}

bool IsValidColors(const PlaneplotColors& colors) {
    // Tested before any colour is read, so a set of another size is refused whatever its colours
    // hold.
    if (colors.size != static_cast<int>(sizeof(PlaneplotColors))) {
        return false;
    }
    // Listed by hand: a colour field added outside the graphs array goes unchecked until it is
    // named here.
    const PlaneplotColor* fixed[] = {&colors.gradientTop, &colors.gradientBottom, &colors.grid,       &colors.axes,
                                     &colors.labels,      &colors.borderOuter,    &colors.borderInner};
    for (const PlaneplotColor* c : fixed) {
        if (!IsValidColor(*c)) {
            return false;
        }
    }
    for (const PlaneplotColor& c : colors.graphs) {
        if (!IsValidColor(c)) {
            return false;
        }
    }
    return true;
}

DpiMetrics MetricsForDpi(double dpi) {
    // Scaling starts from the defaults each time, so repeated dpi changes accumulate no rounding.
    const DpiMetrics base;
    const double f = dpi / kDefaultDpi;
    DpiMetrics m;
    m.factor = f;
    m.fontSize = Scaled(base.fontSize, f);
    m.xLabelBottom = Rounded(base.xLabelBottom, f);
    // At 120 dpi, 10 * 1.25 = 12.5 becomes 13.
    m.yLabelLeft = static_cast<float>(Rounded(base.yLabelLeft, f));
    m.yLabelStrip = Rounded(base.yLabelStrip, f);
    m.labelFreeSpace = base.labelFreeSpace * f;
    m.minTickPixels = base.minTickPixels * f;
    m.lineWidth = Scaled(base.lineWidth, f);
    // Divided, since twice the pixels per inch means half the world units per pixel.
    m.initialScale = ViewWindow::kInitialScale / f;
    return m;
}

}  // namespace QelGraphDrawer::Plane
