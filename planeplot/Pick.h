#pragma once

// What lies under a pixel: the nearest point of the drawn graphs, and the
// trace's steps along a graph's samples. Pure functions of the graphs and the
// view; they make no platform call and no host call, so a pointer move that
// finds what it found before costs nothing but this arithmetic.

#include <cstdint>
#include <vector>

#include "planeplot/Graphs.h"
#include "planeplot/ViewWindow.h"

namespace QelGraphDrawer::Plane {

// A point on a graph: its index (-1: none), its world point and its place on
// the graph's samples as index plus fraction (see Planeplot_Pick).
struct TracePoint {
    std::int32_t graph = -1;
    double worldX = 0.0;
    double worldY = 0.0;
    double along = 0.0;

    bool IsSet() const { return graph >= 0; }
    // Bit for bit, so that a pointer move that finds the same point is no change.
    bool SameAs(const TracePoint& other) const;
};

// The inverse of ViewState::WorldToPixelX/Y.
inline double PixelToWorldX(const ViewState& view, double x) {
    return view.xMin + x / view.width * (view.xMax - view.xMin);
}
inline double PixelToWorldY(const ViewState& view, double y) {
    return view.yMin + (1.0 - y / view.height) * (view.yMax - view.yMin);
}

// The world x of column `along` of a function graph of `count` samples, as
// the update callback places its samples.
inline double ColumnToWorldX(const ViewState& view, double along, std::int32_t count) {
    return view.xMin + along * (view.xMax - view.xMin) / count;
}

// How the frame draws a function graph: from its refined chain or its samples.
struct PickGraph {
    const Graph* graph;
    bool refined;
};

// The point of the graphs nearest to (x, y) in pixels, no farther than
// `radius`; ties go to the later graph. graph -1 when none is that close.
TracePoint PickNearest(const std::vector<PickGraph>& graphs, const ViewState& view, double x, double y,
                       double radius);

// Whether sample j of a graph is defined: finite world values.
bool SampleDefined(const Graph& graph, std::int32_t j);
// The trace point on sample j of graph `index` (defined).
TracePoint SamplePoint(const Graph& graph, std::int32_t index, std::int32_t j, const ViewState& view);
// The defined sample nearest the centre of the window in pixels (the lowest
// index among equals), or -1 when there is none.
std::int32_t SampleNearestCentre(const Graph& graph, const ViewState& view);
// The sample `steps` defined samples on from position `from` (index plus
// fraction; the first step goes to the next sample in its direction), stopping
// at the last defined one; -1 when there is no defined sample that way nor at
// the start.
std::int32_t StepSamples(const Graph& graph, double from, std::int64_t steps);
// The position of a traced point on its graph's samples in the current view:
// a function graph's column of its world x, a parametric graph's along.
double PositionOf(const Graph& graph, const TracePoint& point, const ViewState& view);

// Where the trace's label box goes: right of and above the marker at
// (x, y), flipped to the left or below where it would leave the client area
// of clientWidth x clientHeight, then held inside it.
struct LabelBox {
    float left, top, right, bottom;
};
// `offset` keeps the box clear of the marker's ring: 8 pixels at 96 dpi.
LabelBox PlaceTraceLabel(double x, double y, double boxWidth, double boxHeight, double clientWidth,
                         double clientHeight, double offset = 8.0);

}  // namespace QelGraphDrawer::Plane
