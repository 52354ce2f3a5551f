#pragma once

#include <cstdint>

#include "common/Appearance.h"
#include "planeplot/planeplot.h"

namespace QelGraphDrawer::Plane {

// The colours a drawer starts with and puts back on a null set.
PlaneplotColors OriginalColors();
// Whether a set can be taken: its size this version's, every component
// finite and from 0 to 1.
bool IsValidColors(const PlaneplotColors& colors);

using QelGraphDrawer::IsValidDpi;
using QelGraphDrawer::kDefaultDpi;

// Every quantity the frame draws in fixed pixels, at one dpi. At 96 each is
// the constant the frame was drawn with before there was a dpi, to the bit:
// the products with a factor of exactly 1 are exact.
struct DpiMetrics {
    double factor = 1.0;              // dpi / 96
    float fontSize = 12.0f;           // the label font, in pixels (DirectWrite's DIPs at a 96-dpi target)
    std::int32_t xLabelBottom = 11;   // from the x labels' bottom to the client's last row
    float yLabelLeft = 10.0f;         // the y labels' left edge
    std::int32_t yLabelStrip = 20;    // above two lines of text, the strip kept free of y labels
    double labelFreeSpace = 10.0;     // the least free space between neighbouring labels
    double minTickPixels = 5.0;       // the least tick spacing; at most ten times as much
    float lineWidth = 1.0f;           // grid, axes and border
    double initialScale = 0.02;       // world units per pixel of Init's and ResetView's view
};
// Font, spacing and widths multiply by the factor unrounded; gaps and margins
// that place text are rounded to whole pixels (half away from zero), so
// labels start on a pixel edge as they do at 96.
DpiMetrics MetricsForDpi(double dpi);

}  // namespace QelGraphDrawer::Plane
