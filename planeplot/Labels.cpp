/*
 * Rounds both quotients up to integer indices, so a label exactly on lo is in the range and one
 * exactly on hi is out.
 */
#include "planeplot/Labels.h"

#include <cmath>
#include <cstdint>

namespace QelGraphDrawer::Plane {

namespace {
// Beyond 2^52 neighbouring label indices are no longer distinct doubles.
constexpr double kMaxLabelIndex = 4503599627370496.0;
}  // namespace

LabelRange ComputeLabelRange(double lo, double hi, double s) {
    LabelRange range;
    const double last = std::ceil(hi / s);
    const double first = std::ceil(lo / s);
    // The negated comparisons also refuse NaN, as from 0 / 0, before the casts.
    if (!(std::fabs(last) <= kMaxLabelIndex) || !(std::fabs(first) <= kMaxLabelIndex)) {
        return range;
    }
    range.first = static_cast<std::int64_t>(first);
    range.last = static_cast<std::int64_t>(last);
    range.valid = range.last - range.first <= kMaxLabelCount;
    return range;
}

}  // namespace QelGraphDrawer::Plane
