#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/LabelFormat.h"
#include "planeplot/ViewWindow.h"

namespace QelGraphDrawer::Plane {

// The label text is the one both libraries write (common/LabelFormat.h).
using QelGraphDrawer::FormatLabel;
using QelGraphDrawer::FormatLabelInto;

// The texts of the labels the step search measured last, in order: once the
// search settles, exactly the labels to draw. Slots are overwritten, never
// freed, so a frame like the last one formats into storage it already has.
class LabelTexts {
public:
    void Clear() { count = 0; }
    const std::u16string& Add(double v) {
        if (count == texts.size()) {
            texts.emplace_back();
        }
        FormatLabelInto(v, texts[count]);
        return texts[count++];
    }
    std::size_t Count() const { return count; }
    const std::u16string& At(std::size_t i) const { return texts[i]; }

private:
    std::vector<std::u16string> texts;
    std::size_t count = 0;
};

// More labels than this for one step crowd by definition (each needs at least
// 10 pixels, and no render target is 20000 pixels wide); a larger step is
// tried without measuring them. Only views whose span and scale disagree get here.
constexpr std::int64_t kMaxLabelCount = 2048;

// The labels of step s over lo ... hi are i * s for first <= i < last.
struct LabelRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool valid = false;  // false: the indices do not fit, or there are too many labels
};
LabelRange ComputeLabelRange(double lo, double hi, double s);

// Multiplier m (1, 2 or 5) and power p of the label step (m * p) * tick step.
struct LabelStep {
    std::int32_t m = 1;
    std::int32_t p = 1;
    bool found = false;  // false: no step fits; the axis gets no labels
    double Step(const TickLayout& t) const { return static_cast<double>(m * p) * t.step; }
};

// Advances the step until every label's measured size plus freeSpace pixels fits the
// gap between neighbouring labels. Gives up (found = false) on a layout with
// no usable step, or once the next power would overflow 32 bits. The texts it
// measured go to `kept`, if given: on success, those of the step found.
template <class Measure>
LabelStep SearchLabelStep(const TickLayout& t, double lo, double hi, Measure&& measure, LabelTexts* kept = nullptr,
                          double freeSpace = 10.0) {
    constexpr std::int32_t kMaxPower = 100000000;
    LabelStep step;
    if (!(t.step > 0.0) || !(t.stepPixels > 0.0) || !std::isfinite(t.step) || !std::isfinite(t.stepPixels)) {
        return step;
    }
    for (;;) {
        const double s = step.Step(t);
        const double gap = step.p * t.stepPixels * step.m;
        const LabelRange range = ComputeLabelRange(lo, hi, s);
        bool crowded = !range.valid;
        if (kept) {
            kept->Clear();
        }
        if (range.valid) {
            if (range.first >= range.last) {
                step.found = true;
                return step;
            }
            for (std::int64_t i = range.first; i < range.last && !crowded; ++i) {
                const double v = static_cast<double>(i) * s;
                crowded = (kept ? measure(kept->Add(v)) : measure(FormatLabel(v))) + freeSpace > gap;
            }
        }
        if (!crowded) {
            step.found = true;
            return step;
        }
        if (step.m == 1) {
            step.m = 2;
        } else if (step.m == 2) {
            step.m = 5;
        } else {
            if (step.p >= kMaxPower) {
                return step;
            }
            step.m = 1;
            step.p *= 10;
        }
    }
}

}  // namespace QelGraphDrawer::Plane
