#include "planeplot/Labels.h"

#include <cmath>
#include <cstdio>

namespace QelGraphDrawer::Plane {

namespace {
// Beyond 2^52 neighbouring label indices are no longer distinct doubles.
constexpr double kMaxLabelIndex = 4503599627370496.0;
}  // namespace

std::u16string FormatLabel(double v) {
    std::u16string text;
    FormatLabelInto(v, text);
    return text;
}

void FormatLabelInto(double v, std::u16string& text) {
    char buffer[128];
#if defined(__MINGW32__)
    // The C runtime's own printf writes three exponent digits; this one writes two, as everywhere else.
    const int written = __mingw_snprintf(buffer, sizeof buffer, "%-6g", v);
#else
    const int written = std::snprintf(buffer, sizeof buffer, "%-6g", v);
#endif
    text.clear();
    if (written > 0) {
        const int length = written < static_cast<int>(sizeof buffer) ? written : static_cast<int>(sizeof buffer) - 1;
        text.assign(buffer, buffer + length);
        // mingw's formatter drops the width when it trims zeros off an integer
        // part ("1000" for 1000); the left-justified width of six is made good here.
        constexpr std::size_t kMinWidth = 6;
        if (text.size() < kMinWidth) {
            text.append(kMinWidth - text.size(), u' ');
        }
    }
}

LabelRange ComputeLabelRange(double lo, double hi, double s) {
    LabelRange range;
    const double last = std::ceil(hi / s);
    const double first = std::ceil(lo / s);
    if (!(std::fabs(last) <= kMaxLabelIndex) || !(std::fabs(first) <= kMaxLabelIndex)) {
        return range;
    }
    range.first = static_cast<std::int64_t>(first);
    range.last = static_cast<std::int64_t>(last);
    range.valid = range.last - range.first <= kMaxLabelCount;
    return range;
}

}  // namespace QelGraphDrawer::Plane
