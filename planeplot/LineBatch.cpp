#include "planeplot/LineBatch.h"

#include <cmath>

#include "common/platform/Ref.h"

namespace QelGraphDrawer::Plane {

namespace P = Platform2D;

namespace {

// A point the platform can place: both coordinates finite once they are the
// floats it is given. NaN, an infinity and a double beyond float's range all
// break a run.
bool Defined(P::Point2F p) { return std::isfinite(p.x) && std::isfinite(p.y); }

bool Same(P::Point2F a, P::Point2F b) { return a.x == b.x && a.y == b.y; }

bool Same(P::ColorF a, P::ColorF b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Whether c only carries the segment a-b on in the same direction: the point
// b in between is then no corner (it moves the line by less than 1e-5 of a
// segment's length, far below a pixel).
bool Continues(P::Point2F a, P::Point2F b, P::Point2F c) {
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y;
    const double vx = double(c.x) - b.x, vy = double(c.y) - b.y;
    const double cross = ux * vy - uy * vx;
    const double dot = ux * vx + uy * vy;
    return dot > 0.0 && std::fabs(cross) <= 1e-5 * std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
}

struct Figure {
    const P::Point2F* points;
    std::size_t size;
};

}  // namespace

void LineBatch::Begin(P::RenderTarget& frameTarget, P::D2DFactory* frameFactory, bool gather) {
    target = &frameTarget;
    factory = frameFactory;
    geometries = gather;
    run.clear();
    levelCount = 0;
}

void LineBatch::BeginRuns(P::Brush* brush, float lineWidth) {
    chainBrush = brush;
    width = lineWidth;
    run.clear();
}

void LineBatch::RunPoint(P::Point2F point) {
    if (!Defined(point)) {
        FlushRun();
        return;
    }
    AddToRun(point);
}

// A point that only carries the run's last segment on replaces that
// segment's end: Wine 8 strokes a join between exactly collinear segments as
// a spike 25 widths long, which sticks out past the end of a straight run; a
// figure of corners alone has none.
void LineBatch::AddToRun(P::Point2F point) {
    const std::size_t n = run.size();
    if (n >= 1 && Same(run.back(), point)) {
        return;
    }
    if (n >= 2 && Continues(run[n - 2], run.back(), point)) {
        run.back() = point;
        return;
    }
    if (n > kMaxSegments) {
        const P::Point2F last = run.back();
        FlushRun();
        run.push_back(last);
    }
    run.push_back(point);
}

void LineBatch::FlushRun() {
    if (run.size() >= 2) {
        Stroke(1, [this](std::size_t) { return Figure{run.data(), run.size()}; }, chainBrush, width);
    }
    run.clear();
}

void LineBatch::BeginLines(P::SolidColorBrush* brush, float lineWidth) {
    lineBrush = brush;
    width = lineWidth;
    levelCount = 0;
}

void LineBatch::Line(P::ColorF colour, P::Point2F from, P::Point2F to) {
    if (!geometries) {
        lineBrush->SetColor(colour);
        target->DrawLine(from, to, lineBrush, width, nullptr);
        return;
    }
    if (!Defined(from) || !Defined(to)) {
        return;
    }
    std::size_t level = 0;
    while (level < levelCount && !Same(levels[level].colour, colour)) {
        ++level;
    }
    if (level == levelCount) {
        if (levelCount == levels.size()) {
            levels.push_back(Level{colour, {}});
        } else {
            levels[level].colour = colour;
            levels[level].ends.clear();
        }
        ++levelCount;
    }
    levels[level].ends.push_back(from);
    levels[level].ends.push_back(to);
}

void LineBatch::EndLines() {
    if (!geometries) {
        return;
    }
    for (std::size_t level = 0; level < levelCount; ++level) {
        const std::vector<P::Point2F>& ends = levels[level].ends;
        lineBrush->SetColor(levels[level].colour);
        const std::size_t lines = ends.size() / 2;
        for (std::size_t first = 0; first < lines; first += kMaxSegments) {
            const std::size_t count = lines - first < kMaxSegments ? lines - first : kMaxSegments;
            Stroke(count, [&](std::size_t i) { return Figure{ends.data() + 2 * (first + i), 2}; }, lineBrush, width);
        }
    }
    levelCount = 0;
}

// Should the platform refuse to make or fill the geometry, the figures are
// drawn one line per segment instead, so the frame still shows them.
template <class FigureOf>
void LineBatch::Stroke(std::size_t count, FigureOf figureOf, P::Brush* brush, float lineWidth) {
    Ref<P::PathGeometry> geometry;
    Ref<P::GeometrySink> sink;
    bool made = factory && !P::Failed(factory->CreatePathGeometry(geometry.Put())) &&
                !P::Failed(geometry->Open(sink.Put()));
    if (made) {
        for (std::size_t i = 0; i < count; ++i) {
            const Figure f = figureOf(i);
            sink->BeginFigure(f.points[0], P::FigureBegin::Hollow);
            sink->AddLines(f.points + 1, static_cast<std::uint32_t>(f.size - 1));
            sink->EndFigure(P::FigureEnd::Open);
        }
        made = !P::Failed(sink->Close());
    }
    // The sink is done with once closed; the geometry goes after the draw.
    sink.Reset();
    if (made) {
        target->DrawGeometry(geometry.Get(), brush, lineWidth, nullptr);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const Figure f = figureOf(i);
            for (std::size_t j = 0; j + 1 < f.size; ++j) {
                target->DrawLine(f.points[j], f.points[j + 1], brush, lineWidth, nullptr);
            }
        }
    }
    geometry.Reset();
}

}  // namespace QelGraphDrawer::Plane
