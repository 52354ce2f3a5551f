// The fast-lines frame. Under Wine every DrawLine costs a fixed hundred
// microseconds or more, so the runs of segments that the default frame
// issues one line at a time are stroked here as path geometries instead: one
// per unbroken run of a graph (its one figure), one per opacity level of each
// grid direction (a figure per line). The picture is the same up to how the
// joints between segments are rasterised.

#include <cmath>
#include <type_traits>
#include <vector>

#include "common/platform/Ref.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/RefinedSegments.h"

namespace QelGraphDrawer::Plane {

namespace P = Platform2D;

namespace {

constexpr float kLineWidth = 1.0f;

P::Point2F Point(double x, double y) { return P::Point2F{static_cast<float>(x), static_cast<float>(y)}; }

// A point the platform can place: both coordinates finite once they are the
// floats it is given. NaN, an infinity and a double beyond float's range all
// break a run.
bool Defined(P::Point2F p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Open polylines of at least two points each, back to back in one array.
class Figures {
public:
    // Starts a figure; a figure left with fewer than two points is dropped.
    void Begin() {
        Trim();
        starts.push_back(points.size());
    }
    void Add(P::Point2F p) { points.push_back(p); }
    // Adds the next point of a run, merging it into the figure's last segment
    // where it only carries that segment on in the same direction: the point
    // in between is then no corner (it moves the line by less than 1e-5 of a
    // segment's length, far below a pixel). Wine 8 strokes a join between
    // exactly collinear segments as a spike 25 widths long, which sticks out
    // past the end of a straight run; a figure of corners alone has none.
    void AddToRun(P::Point2F p) {
        const std::size_t n = points.size() - starts.back();
        if (n >= 1 && points.back().x == p.x && points.back().y == p.y) {
            return;
        }
        if (n >= 2 && Continues(points[points.size() - 2], points.back(), p)) {
            points.back() = p;
            return;
        }
        points.push_back(p);
    }
    void Finish() { Trim(); }

    bool Empty() const { return starts.empty(); }
    std::size_t Count() const { return starts.size(); }
    std::size_t Start(std::size_t i) const { return starts[i]; }
    std::size_t Size(std::size_t i) const { return (i + 1 < starts.size() ? starts[i + 1] : points.size()) - starts[i]; }
    const P::Point2F* At(std::size_t i) const { return points.data() + starts[i]; }

private:
    static bool Continues(P::Point2F a, P::Point2F b, P::Point2F c) {
        const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
        const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
        const double cross = ux * vy - uy * vx;
        const double dot = ux * vx + uy * vy;
        return dot > 0.0 && std::fabs(cross) <= 1e-5 * std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    }
    void Trim() {
        if (!starts.empty() && points.size() - starts.back() < 2) {
            points.resize(starts.back());
            starts.pop_back();
        }
    }
    std::vector<P::Point2F> points;
    std::vector<std::size_t> starts;
};

// The unbroken runs of a chain of n points: an undefined point ends a run and
// is itself in none.
template <class PointOf>
Figures RunsOf(std::int64_t n, PointOf pointOf) {
    Figures figures;
    bool open = false;
    for (std::int64_t j = 0; j < n; ++j) {
        const P::Point2F p = pointOf(j);
        if (!Defined(p)) {
            open = false;
            continue;
        }
        if (!open) {
            figures.Begin();
            open = true;
        }
        figures.AddToRun(p);
    }
    figures.Finish();
    return figures;
}

Figures RunsOf(const FunctionGraph& graph, const ViewState& frame) {
    // The sample's index is its pixel column.
    const double* y = graph.Data();
    return RunsOf(graph.GetCacheSize(),
                  [&](std::int64_t j) { return Point(static_cast<double>(j), frame.WorldToPixelY(y[j])); });
}

// A refined chain's runs: its drawn segments, a run going on while each
// segment starts where the last one ended.
Figures RunsOf(const RefinedChain& chain, const ViewState& frame) {
    Figures figures;
    bool open = false;
    P::Point2F last{};
    ForEachRefinedSegment(chain, frame, [&](P::Point2F a, P::Point2F b) {
        if (!open || a.x != last.x || a.y != last.y) {
            figures.Begin();
            figures.AddToRun(a);
            open = true;
        }
        figures.AddToRun(b);
        last = b;
    });
    figures.Finish();
    return figures;
}

Figures RunsOf(const ParametricGraph& graph, const ViewState& frame) {
    const CurvePoint* c = graph.Data();
    return RunsOf(graph.GetCacheSize(),
                  [&](std::int64_t j) { return Point(frame.WorldToPixelX(c[j].x), frame.WorldToPixelY(c[j].y)); });
}

// Strokes figures [first, first + count) as one geometry with one
// DrawGeometry. Should the platform refuse to make or fill the geometry, the
// figures are drawn one line per segment instead, so the frame still shows them.
void StrokeFigures(P::RenderTarget& target, P::D2DFactory* factory, const Figures& figures, std::size_t first,
                   std::size_t count, P::Brush* brush, float width) {
    if (count == 0) {
        return;
    }
    Ref<P::PathGeometry> geometry;
    Ref<P::GeometrySink> sink;
    bool made = factory && !P::Failed(factory->CreatePathGeometry(geometry.Put())) &&
                !P::Failed(geometry->Open(sink.Put()));
    if (made) {
        for (std::size_t i = first; i < first + count; ++i) {
            const P::Point2F* p = figures.At(i);
            sink->BeginFigure(p[0], P::FigureBegin::Hollow);
            sink->AddLines(p + 1, static_cast<std::uint32_t>(figures.Size(i) - 1));
            sink->EndFigure(P::FigureEnd::Open);
        }
        made = !P::Failed(sink->Close());
    }
    // The sink is done with once closed; the geometry goes after the draw.
    sink.Reset();
    if (made) {
        target.DrawGeometry(geometry.Get(), brush, width, nullptr);
    } else {
        for (std::size_t i = first; i < first + count; ++i) {
            const P::Point2F* p = figures.At(i);
            for (std::size_t j = 0; j + 1 < figures.Size(i); ++j) {
                target.DrawLine(p[j], p[j + 1], brush, width, nullptr);
            }
        }
    }
    geometry.Reset();
}

}  // namespace

void Drawer2D::ComposeFastLines(const ViewState& frame) {
    DrawGridGeometries(frame.yTicks, frame, true);
    DrawGridGeometries(frame.xTicks, frame, false);
    DrawAxes(frame);
    DrawXLabels(frame);
    DrawYLabels(frame);
    DrawGraphGeometries(frame);
    DrawBorder(frame);
}

void Drawer2D::DrawGridGeometries(const TickLayout& ticks, const ViewState& frame, bool horizontal) {
    // Lines of one direction never cross, so grouping them by opacity changes
    // no pixel; the two directions stay two draws, so that their crossings
    // are blended twice as in the default frame.
    struct Level {
        float alpha;
        Figures lines;
    };
    std::vector<Level> levels;
    const double w = static_cast<double>(frame.width);
    const double h = static_cast<double>(frame.height);
    for (std::int64_t i = ticks.first; i < ticks.last; ++i) {
        const float alpha = GridAlpha(i, ticks.stepPixels);
        const double v = static_cast<double>(i) * ticks.step;
        const P::Point2F from = horizontal ? Point(0.0, frame.WorldToPixelY(v)) : Point(frame.WorldToPixelX(v), 0.0);
        const P::Point2F to = horizontal ? Point(w, frame.WorldToPixelY(v)) : Point(frame.WorldToPixelX(v), h);
        if (!Defined(from) || !Defined(to)) {
            continue;
        }
        auto level = levels.begin();
        while (level != levels.end() && level->alpha != alpha) {
            ++level;
        }
        if (level == levels.end()) {
            levels.push_back(Level{alpha, Figures{}});
            level = levels.end() - 1;
        }
        level->lines.Begin();
        level->lines.Add(from);
        level->lines.Add(to);
    }
    P::SolidColorBrush* brush = surface->SolidBrush();
    for (Level& level : levels) {
        level.lines.Finish();
        brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, level.alpha});
        StrokeFigures(*surface->RenderTarget(), surface->Factory(), level.lines, 0, level.lines.Count(), brush,
                      kLineWidth);
    }
}

void Drawer2D::DrawGraphGeometries(const ViewState& frame) {
    P::SolidColorBrush* brush = surface->GraphBrush();
    for (std::size_t index = 0; index < graphs.size(); ++index) {
        const auto i = static_cast<std::int32_t>(index);
        // As the default frame asks: the host writes all four, zeros stand in should it not.
        GraphProperties p{0.0, 0.0, 0.0, 0.0};
        if (getGraphPropertiesCallback) {
            getGraphPropertiesCallback(i, &p.red, &p.green, &p.blue, &p.lineWidth);
        } else {
            p = DefaultGraphProperties(i);
        }
        brush->SetColor(P::ColorF{static_cast<float>(p.red), static_cast<float>(p.green),
                                  static_cast<float>(p.blue), 1.0f});
        const Figures runs = std::visit(
            [&](const auto& record) {
                if constexpr (std::is_same_v<std::decay_t<decltype(record)>, FunctionGraph>) {
                    if (DrawsRefined(record)) {
                        return RunsOf(record.Refined(), frame);
                    }
                }
                return RunsOf(record, frame);
            },
            graphs[index]);
        // One geometry and one draw per run.
        for (std::size_t run = 0; run < runs.Count(); ++run) {
            StrokeFigures(*surface->RenderTarget(), surface->Factory(), runs, run, 1, brush,
                          static_cast<float>(p.lineWidth));
        }
    }
}

}  // namespace QelGraphDrawer::Plane
