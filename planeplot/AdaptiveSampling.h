#pragma once

// Adaptive refinement of a function graph, done once per refresh and never
// inside a frame. The per-column samples come first; where they cannot be
// trusted to stand for the function, more samples of that column interval are
// asked for, and the result is a chain of points with, for each pair of
// neighbours, whether the frame joins them.
//
// The criterion, in screen pixels (y clamped to the window plus a margin, so
// that everything far above or below counts as "off the window" alike):
//
// 1. A column interval is looked at only when its ends lie more than kGap
//    pixels apart, or one end is defined (finite) and the other is not. A
//    steep interval whose neighbouring intervals bend by at most kBend pixels
//    at both of its ends is taken as it is: it lies on a smooth stretch that
//    the columns already follow (the angle criterion on the first samples).
//    A smooth graph such as sin x or x^2/10 in a usual view asks for nothing.
// 2. An interval looked at gets two samples, at a third and two thirds of it
//    (one callback with count 2 over the sub-interval from the first new
//    point to the interval's right end). When both lie within kChord pixels
//    of the straight line between the ends, the three thirds are joined: the
//    function is locally straight, however steep. Otherwise each third whose
//    ends are more than kGap apart, or differ in being defined, is looked at
//    again, one level deeper, breadth first across the whole graph, so that
//    the budget is spread over every suspicious place rather than spent on the
//    leftmost one.
// 3. Where refinement stops (at kMaxDepth levels, a third of a third ... of a
//    column, or when the budget is spent), an interval still more than kGap
//    apart is judged by the left/right-limit test: its gap is compared with
//    its parent's, three times as wide. A continuous function's gap shrinks
//    with the interval (about a third for a smooth one, 0.69 even for a cube
//    root's vertical tangent); at a jump or a pole it does not shrink at all,
//    since the two one-sided limits differ. A gap above kShrink times the
//    parent's breaks the chain there; a smaller one is joined. An interval
//    never refined at all (budget spent first) is joined, as without
//    refinement.
// 4. An end that is not defined (NaN, an infinity, or nothing written) never
//    takes part in a segment. An interval with one defined end is refined to
//    kMaxDepth, so a domain's edge (sqrt x, log x, sqrt(1 - x^2)) is reached to
//    within 3^-kMaxDepth of a column.
//
// Budget: at most as many extra samples as the graph has columns, per graph
// and refresh, and kMaxDepth levels; the chain thus holds at most twice the
// columns. The host may write anything into a sub-interval's buffer: the
// buffer is filled with NaN before the call, values are only read, and the
// count never exceeds the buffer.

#include <cstdint>
#include <functional>
#include <vector>

namespace QelGraphDrawer::Plane {

namespace Adaptive {
constexpr double kGap = 3.0;         // pixels: closer neighbours are joined as they are
constexpr double kBend = 2.0;        // pixels: second difference of a smooth steep stretch
constexpr double kChord = 0.5;       // pixels: how far the thirds may lie off the chord
constexpr double kShrink = 0.8;      // gap ratio to the parent above which the chain breaks
constexpr int kMaxDepth = 6;         // levels of thirds: 1/729 of a column
constexpr double kMargin = 32.0;     // pixels beyond the window before y is clamped, and
                                     // where the frame cuts a refined graph's segments
constexpr int kSamplesPerCall = 2;   // samples asked for in one callback
}  // namespace Adaptive

// One point of a refined chain: its position in pixel columns, its world y,
// and whether the frame draws a segment from it to the next point.
struct RefinedPoint {
    double column;
    double y;
    bool joinNext;
};

// The refined chain a function graph's record keeps. It is valid only for the
// samples it was made from; the record drops it whenever those change.
class RefinedChain {
public:
    bool IsValid() const { return valid; }
    const std::vector<RefinedPoint>& Points() const { return points; }
    std::int32_t ExtraSamples() const { return extraSamples; }
    std::int32_t BaseCount() const { return baseCount; }
    void Clear() {
        valid = false;
        points.clear();
        extraSamples = 0;
        baseCount = 0;
    }
    // Frees the memory as well (the option turned off).
    void Release() {
        Clear();
        std::vector<RefinedPoint>().swap(points);
    }

private:
    friend class AdaptiveSampler;
    std::vector<RefinedPoint> points;
    std::int32_t extraSamples = 0;
    std::int32_t baseCount = 0;
    bool valid = false;
};

// What the refinement needs of the view: the callback's x range and count for
// the columns, and the y transform of the frame that will draw the chain.
struct SampleView {
    double xMin;
    double xMax;
    std::int32_t count;  // columns, as handed to the callback
    double yMin;
    double yMax;
    std::int32_t height;
};

// Writes `count` samples of f at xMin + i * (xMax - xMin) / count.
using SampleSource = std::function<void(double xMin, double xMax, double* values, int count)>;

// Reusable scratch memory, so that a drag step allocates nothing once warm.
class AdaptiveSampler {
public:
    // Builds `chain` from the `view.count` samples in `base`, asking `source`
    // for sub-intervals. On an exception the chain is left invalid.
    void Refine(const SampleView& view, const double* base, const SampleSource& source, RefinedChain& chain);

private:
    struct Node {
        double column;
        double y;
        double py;  // clamped pixel y
        bool defined;
        bool joinNext;
    };
    struct Pending {
        std::int32_t left;   // node index
        std::int32_t right;  // node index
        double parentGap;    // clamped pixel gap of the interval it came from; < 0 at the first level
    };
    void Classify(std::int32_t left, std::int32_t right, double parentGap, std::vector<Pending>& next);
    void Split(const Pending& p, const SampleView& view, const SampleSource& source, std::vector<Pending>& next);
    void Settle(const Pending& p);
    double PixelY(const SampleView& view, double y, bool& defined) const;

    std::vector<Node> nodes;
    std::vector<Pending> current;
    std::vector<Pending> next;
};

}  // namespace QelGraphDrawer::Plane
