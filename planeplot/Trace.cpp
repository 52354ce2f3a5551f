// The values under the pointer and the trace of a 2D drawer; the trace's
// layer of the frame is in DrawerFrame.cpp.
#include <cmath>

#include "planeplot/Drawer2D.h"
#include "planeplot/Exceptions.h"

namespace QelGraphDrawer::Plane {

namespace {

[[noreturn]] void Fail(const char* message) { throw PlaneplotRuntimeException(message); }

bool Finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

void Drawer2D::PixelToWorld(double x, double y, double* worldX, double* worldY) const {
    if (!initiated) {
        Fail("Cannot convert a pixel, not initiated!");
    }
    if (!worldX || !worldY) {
        Fail("Invalid output pointer!");
    }
    // Both results go into locals first, so when the check below throws, the caller's two outputs
    // still hold their old values.
    const double wx = Plane::PixelToWorldX(*viewWindow, x);
    const double wy = Plane::PixelToWorldY(*viewWindow, y);
    if (!Finite(x, y) || !Finite(wx, wy)) {
        Fail("Cannot convert a pixel that is not finite!");
    }
    *worldX = wx;
    *worldY = wy;
}

void Drawer2D::WorldToPixel(double worldX, double worldY, double* x, double* y) const {
    if (!initiated) {
        Fail("Cannot convert a world point, not initiated!");
    }
    if (!x || !y) {
        Fail("Invalid output pointer!");
    }
    // The results are not clamped to the window. In a view of -1 to 1 on 101 rows, y = 1 gives row
    // 0, y = -1 gives row 101 and y = 3 gives row -101.
    const double px = viewWindow->WorldToPixelX(worldX);
    const double py = viewWindow->WorldToPixelY(worldY);
    // Checking the input alone is not enough: x = 1e308 in a view 0.001 wide is finite, yet its
    // pixel overflows to infinity.
    if (!Finite(worldX, worldY) || !Finite(px, py)) {
        Fail("Cannot convert a world point that is not finite!");
    }
    *x = px;
    *y = py;
}

// The candidate list is rebuilt on each call and holds pointers into graphs, so it must not be
// used after graphs changes. The flag can be true only for a function graph, because get_if gives
// null for the other kinds.
TracePoint Drawer2D::PickAt(double x, double y, double radius) {
    pickGraphs.clear();
    for (const Graph& graph : graphs) {
        const auto* f = std::get_if<FunctionGraph>(&graph);
        pickGraphs.push_back(PickGraph{&graph, f && DrawsRefined(*f)});
    }
    return PickNearest(pickGraphs, *viewWindow, x, y, radius);
}

void Drawer2D::Pick(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t* graphIndex, double* worldX,
                    double* worldY, double* along) {
    if (!initiated) {
        Fail("Cannot pick, not initiated!");
    }
    if (!graphIndex || !worldX || !worldY || !along) {
        Fail("Invalid output pointer!");
    }
    if (radius < 0 || radius > PLANEPLOT_TRACE_RADIUS_MAX) {
        Fail("Invalid pick radius!");
    }
    const TracePoint p = PickAt(static_cast<double>(x), static_cast<double>(y), static_cast<double>(radius));
    *graphIndex = p.graph;
    // On a miss only the graph index is written, so callers must test it before reading the other
    // three outputs.
    if (p.IsSet()) {
        *worldX = p.worldX;
        *worldY = p.worldY;
        *along = p.along;
    }
}

void Drawer2D::SetTrace(bool value) {
    // The point is cleared before the flag changes: if the redraw throws, the trace stays on with
    // its old point.
    if (!value && initiated) {
        ChangeTrace(TracePoint{});
    }
    trace = value;
}

void Drawer2D::SetTraceRadius(std::int32_t radius) {
    if (radius < 0 || radius > PLANEPLOT_TRACE_RADIUS_MAX) {
        Fail("Invalid trace radius!");
    }
    traceRadius = radius;
}

void Drawer2D::MoveTrace(std::int32_t steps) {
    if (!initiated) {
        Fail("Cannot move the trace, not initiated!");
    }
    if (!traced.IsSet() || static_cast<std::size_t>(traced.graph) >= graphs.size()) {
        Fail("Cannot move the trace, no point is traced!");
    }
    const Graph& graph = graphs[static_cast<std::size_t>(traced.graph)];
    const std::int32_t j = StepSamples(graph, PositionOf(graph, traced, *viewWindow), steps);
    // A negative sample index leaves the trace where it is without an error, whereas TraceGraph
    // throws on one.
    if (j >= 0) {
        ChangeTrace(SamplePoint(graph, traced.graph, j, *viewWindow));
    }
}

void Drawer2D::TraceGraph(std::int32_t index) {
    if (!initiated) {
        Fail("Cannot trace a graph, not initiated!");
    }
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        Fail("Invalid index of traced graph!");
    }
    const Graph& graph = graphs[static_cast<std::size_t>(index)];
    const std::int32_t j = SampleNearestCentre(graph, *viewWindow);
    if (j < 0) {
        Fail("Cannot trace a graph without a defined sample!");
    }
    ChangeTrace(SamplePoint(graph, index, j, *viewWindow));
}

void Drawer2D::ChangeTrace(const TracePoint& next) {
    // An unchanged point costs no redraw and sends no callback.
    if (next.SameAs(traced)) {
        return;
    }
    const TracePoint before = traced;
    // The new point is stored before Render so that the redraw runs with it; a throw puts the old
    // one back and passes the exception on.
    traced = next;
    try {
        Render();
    } catch (...) {
        traced = before;
        throw;
    }
    // The callback runs only after a successful redraw, and also when the trace is cleared. It is
    // outside the try block, so an exception from it leaves the new point in place.
    if (traceCallback) {
        traceCallback(traced.graph, traced.worldX, traced.worldY, traced.along);
    }
}

}  // namespace QelGraphDrawer::Plane
