/*
 * Finds the graph point nearest a pixel and steps a trace along a graph's samples. For each graph
 * in turn, PickNearest has samples or refined points mapped to pixels and fed in pairs to one
 * Search, which keeps the closest point on a segment; the winner is then turned back into world
 * values. The trace functions work on sample indices instead, and stepping passes over undefined
 * samples. Indices passed in must be in range, as they are not checked.
 */
#include "planeplot/Pick.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>


namespace QelGraphDrawer::Plane {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The frame pulls a refined chain's far points in to this many pixels.
constexpr double kFarPixels = 1e12;

// Unlike ==, this holds for two NaNs with the same bits and fails for 0.0 against -0.0.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A drawn point: its pixel position and its world values, for the world point
// on a segment.
struct DrawnPoint {
    double px, py;
    double worldY;
    double along;
    bool pulled;  // moved to the frame's far limit: its pixel row is not its world y
};

// The nearest point of the segments of one graph so far.
struct Nearest {
    double distance2 = kInfinity;
    double along = 0.0;
    double worldY = 0.0;
    double px = 0.0;
    double py = 0.0;
    double t = 0.0;
    DrawnPoint a{}, b{};
};

// A float that the frame cannot place (the fast lines' break) is no point.
bool Drawable(double v) { return std::isfinite(static_cast<float>(v)); }

class Search {
public:
    Search(double x, double y, double radius) : x(x), y(y), radius(radius) {}

    void Segment(const DrawnPoint& a, const DrawnPoint& b) {
        if (std::min(a.px, b.px) > x + radius || std::max(a.px, b.px) < x - radius ||
            std::min(a.py, b.py) > y + radius || std::max(a.py, b.py) < y - radius) {
            return;
        }
        const double dx = b.px - a.px;
        const double dy = b.py - a.py;
        const double length2 = dx * dx + dy * dy;
        // Projects the pixel onto the line through a and b. For a = (0, 0), b = (10, 0) and the
        // pixel (4, 3), t is 40 / 100 = 0.4, the nearest point (4, 0) and d2 9. Coinciding ends
        // would divide by zero, so t is 0 there.
        double t = length2 > 0.0 ? ((x - a.px) * dx + (y - a.py) * dy) / length2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const double qx = a.px + t * dx;
        const double qy = a.py + t * dy;
        const double d2 = (qx - x) * (qx - x) + (qy - y) * (qy - y);
        // Strict, so of two equally near segments the earlier one stays; a NaN distance is not
        // taken.
        if (d2 < nearest.distance2) {
            nearest = Nearest{d2, a.along + t * (b.along - a.along), 0.0, qx, qy, t, a, b};
        }
    }
    bool Found() const { return nearest.distance2 <= radius * radius; }
    const Nearest& Best() const { return nearest; }
    void Restart() { nearest = Nearest{}; }

private:
    double x, y, radius;
    Nearest nearest;
};

// A pulled end's row no longer matches its world y, so interpolating world values would miss the
// drawn line; the row found is converted instead.
double WorldYOn(const Nearest& n, const ViewState& view) {
    if (n.a.pulled || n.b.pulled) {
        return PixelToWorldY(view, n.py);
    }
    return n.a.worldY + n.t * (n.b.worldY - n.a.worldY);
}

void SearchFunction(const FunctionGraph& graph, bool refined, const ViewState& view, double x, double radius,
                    Search& search) {
    const std::int32_t count = graph.GetCacheSize();
    if (refined) {
        const std::vector<RefinedPoint>& points = graph.Refined().Points();
        auto drawn = [&view](const RefinedPoint& p) {
            const double row = view.WorldToPixelY(p.y);
            // Even an infinite row becomes finite here, which keeps the arithmetic in Segment
            // defined.
            const double held = std::clamp(row, -kFarPixels, kFarPixels);
            return DrawnPoint{p.column, held, p.y, p.column, held != row};
        };
        for (std::size_t j = 0; j + 1 < points.size(); ++j) {
            if (points[j].joinNext && std::isfinite(points[j].y) && std::isfinite(points[j + 1].y)) {
                search.Segment(drawn(points[j]), drawn(points[j + 1]));
            }
        }
        return;
    }
    // Sample j is drawn at column j: only the columns near x can be near.
    const double* y = graph.Data();
    // With x = 10.4 and radius 3, segments starting at columns 6 to 15 are tried. The upper limit
    // is count - 2 because segment j also reads sample j + 1.
    const double first = std::max(0.0, std::floor(x - radius) - 1.0);
    const double last = std::min(static_cast<double>(count) - 2.0, std::ceil(x + radius) + 1.0);
    // With fewer than two samples last is negative, so this returns before y, null for an empty
    // cache, is read.
    if (!(first <= last)) {
        return;
    }
    for (auto j = static_cast<std::int32_t>(first); j <= static_cast<std::int32_t>(last); ++j) {
        const double r0 = view.WorldToPixelY(y[j]);
        const double r1 = view.WorldToPixelY(y[j + 1]);
        if (std::isfinite(y[j]) && std::isfinite(y[j + 1]) && Drawable(r0) && Drawable(r1)) {
            search.Segment(DrawnPoint{double(j), r0, y[j], double(j), false},
                           DrawnPoint{double(j + 1), r1, y[j + 1], double(j + 1), false});
        }
    }
}

// Writes worldX only on a hit. It is worked out apart from the search because a DrawnPoint carries
// no world x.
void SearchParametric(const ParametricGraph& graph, const ViewState& view, Search& search, double& worldX) {
    const CurvePoint* c = graph.Data();
    const std::int32_t count = graph.GetCacheSize();
    auto drawn = [&](std::int32_t j) {
        return DrawnPoint{view.WorldToPixelX(c[j].x), view.WorldToPixelY(c[j].y), c[j].y, double(j), false};
    };
    auto defined = [](const DrawnPoint& p) { return Drawable(p.px) && Drawable(p.py); };
    if (count < 2) {
        return;
    }
    DrawnPoint from = drawn(0);
    for (std::int32_t j = 1; j < count; ++j) {
        const DrawnPoint to = drawn(j);
        // One NaN or infinity among the four coordinates makes the sum non-finite, so a single
        // test rejects it.
        if (defined(from) && defined(to) && std::isfinite(c[j - 1].x + c[j].x + c[j - 1].y + c[j].y)) {
            search.Segment(from, to);
        }
        from = to;
    }
    if (search.Found()) {
        const Nearest& n = search.Best();
        // A segment's start carries its whole sample index, so the cast is exact; it is never the
        // last sample, so j + 1 exists.
        const auto j = static_cast<std::int32_t>(n.a.along);
        worldX = c[j].x + n.t * (c[j + 1].x - c[j].x);
    }
}

}  // namespace

bool TracePoint::SameAs(const TracePoint& other) const {
    return graph == other.graph && Same(worldX, other.worldX) && Same(worldY, other.worldY) &&
           Same(along, other.along);
}

TracePoint PickNearest(const std::vector<PickGraph>& graphs, const ViewState& view, double x, double y,
                       double radius) {
    TracePoint best;
    double bestDistance2 = kInfinity;
    Search search(x, y, radius);
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        // Without this, a nearer hit on an earlier graph would still answer for this one.
        search.Restart();
        double worldX = 0.0;
        bool function = false;
        std::int32_t count = 0;
        if (const auto* f = std::get_if<FunctionGraph>(graphs[i].graph)) {
            SearchFunction(*f, graphs[i].refined, view, x, radius, search);
            function = true;
            count = f->GetCacheSize();
        } else {
            SearchParametric(std::get<ParametricGraph>(*graphs[i].graph), view, search, worldX);
        }
        // The later graph is drawn over the earlier: it wins a tie.
        if (!search.Found() || search.Best().distance2 > bestDistance2) {
            continue;
        }
        const Nearest& n = search.Best();
        bestDistance2 = n.distance2;
        best.graph = static_cast<std::int32_t>(i);
        best.along = n.along;
        best.worldX = function ? ColumnToWorldX(view, n.along, count) : worldX;
        best.worldY = WorldYOn(n, view);
    }
    return best;
}

bool SampleDefined(const Graph& graph, std::int32_t j) {
    if (const auto* f = std::get_if<FunctionGraph>(&graph)) {
        return std::isfinite(f->Data()[j]);
    }
    const CurvePoint& c = std::get<ParametricGraph>(graph).Data()[j];
    return std::isfinite(c.x) && std::isfinite(c.y);
}

TracePoint SamplePoint(const Graph& graph, std::int32_t index, std::int32_t j, const ViewState& view) {
    if (const auto* f = std::get_if<FunctionGraph>(&graph)) {
        return TracePoint{index, ColumnToWorldX(view, j, f->GetCacheSize()), f->Data()[j], double(j)};
    }
    const CurvePoint& c = std::get<ParametricGraph>(graph).Data()[j];
    return TracePoint{index, c.x, c.y, double(j)};
}

std::int32_t SampleNearestCentre(const Graph& graph, const ViewState& view) {
    const double cx = (view.width - 1) * 0.5;
    const double cy = (view.height - 1) * 0.5;
    const std::int32_t count = std::visit([](const auto& record) { return record.GetCacheSize(); }, graph);
    std::int32_t nearest = -1;
    double nearest2 = kInfinity;
    for (std::int32_t j = 0; j < count; ++j) {
        if (!SampleDefined(graph, j)) {
            continue;
        }
        const TracePoint p = SamplePoint(graph, 0, j, view);
        const double dx = view.WorldToPixelX(p.worldX) - cx;
        const double dy = view.WorldToPixelY(p.worldY) - cy;
        // A sample too far off to square is still a sample: it is taken when no other is.
        const double d2 = std::isfinite(dx * dx + dy * dy) ? dx * dx + dy * dy : std::numeric_limits<double>::max();
        // The largest double is still below the infinite start, which lets a far sample in until a
        // nearer one replaces it.
        if (d2 < nearest2) {
            nearest2 = d2;
            nearest = j;
        }
    }
    return nearest;
}

std::int32_t StepSamples(const Graph& graph, double from, std::int64_t steps) {
    const std::int32_t count = std::visit([](const auto& record) { return record.GetCacheSize(); }, graph);
    // A point put on a sample comes back from its world x a few ulps either side.
    const double rounded = std::round(from);
    // Without the snap, 6.9999999999 would step forward to 7, the sample it already stands on,
    // rather than to 8.
    if (std::abs(from - rounded) < 1e-6) {
        from = rounded;
    }
    std::int32_t reached = -1;
    std::int64_t taken = 0;
    if (steps > 0) {
        // From 2.4 the walk forward starts at 3 and the walk back at 2; from 3 they start at 4 and
        // 2. Clamping before the cast keeps it in range, and a start past the end runs no
        // iteration. Running out of samples keeps the last defined one reached.
        for (std::int32_t j = static_cast<std::int32_t>(std::clamp(std::floor(from) + 1.0, 0.0, double(count)));
             j < count && taken < steps; ++j) {
            if (SampleDefined(graph, j)) {
                reached = j;
                ++taken;
            }
        }
    } else if (steps < 0) {
        for (std::int32_t j = static_cast<std::int32_t>(std::clamp(std::ceil(from) - 1.0, -1.0, double(count) - 1.0));
             j >= 0 && taken < -steps; --j) {
            if (SampleDefined(graph, j)) {
                reached = j;
                ++taken;
            }
        }
    }
    return reached;
}

// Inverts ColumnToWorldX for a function graph, so the traced x holds after the view moves, while
// the stored along may not. With x from 0 to 20 and 10 samples, world x 5 is position 2.5. The
// result can lie outside the samples; StepSamples clamps its start.
double PositionOf(const Graph& graph, const TracePoint& point, const ViewState& view) {
    if (const auto* f = std::get_if<FunctionGraph>(&graph)) {
        return (point.worldX - view.xMin) / (view.xMax - view.xMin) * f->GetCacheSize();
    }
    return point.along;
}

// At x = 790 with a box 60 wide, a client width of 800 and offset 8, the right side would end at
// 858, so left becomes 790 - 8 - 60 = 722.
LabelBox PlaceTraceLabel(double x, double y, double boxWidth, double boxHeight, double clientWidth,
                         double clientHeight, double offset) {
    const double kOffset = offset;
    double left = x + kOffset;
    if (left + boxWidth > clientWidth) {
        left = x - kOffset - boxWidth;
    }
    double top = y - kOffset - boxHeight;
    if (top < 0.0) {
        top = y + kOffset;
    }
    // Taking the maximum with 0 last decides the case of a box larger than the client area: it
    // starts at the left or top edge and runs over the opposite one.
    left = std::max(0.0, std::min(left, clientWidth - boxWidth));
    top = std::max(0.0, std::min(top, clientHeight - boxHeight));
    return LabelBox{static_cast<float>(left), static_cast<float>(top), static_cast<float>(left + boxWidth),
                    static_cast<float>(top + boxHeight)};
}

}  // namespace QelGraphDrawer::Plane
