#include <algorithm>
#include <cmath>
#include <new>

#include "planeplot/Drawer2D.h"
#include "planeplot/Exceptions.h"
#include "planeplot/Labels.h"
#include "planeplot/RefinedSegments.h"

namespace QelGraphDrawer::Plane {

namespace P = Platform2D;

namespace {

constexpr float kLayoutBox = 65535.0f;
// The trace's ring and label box at 96 dpi; the dpi scales them like every other fixed size.
constexpr float kMarkerRadius = 4.0f;
constexpr float kMarkerWidth = 2.0f;
constexpr float kTracePadding = 3.0f;
constexpr double kTraceOffset = 8.0;

P::Point2F Point(double x, double y) { return P::Point2F{static_cast<float>(x), static_cast<float>(y)}; }
P::ColorF ColorOf(const PlaneplotColor& c) { return P::ColorF{c.red, c.green, c.blue, c.alpha}; }

// One laid-out label, released when it goes out of scope. A layout that could
// not be created measures 0 by 0 and draws nothing.
class Label {
public:
    Label(const DrawingSurface& surface, const std::u16string& text) {
        surface.Write()->CreateTextLayout(text.c_str(), static_cast<std::uint32_t>(text.size()), surface.Format(),
                                          kLayoutBox, kLayoutBox, layout.Put());
    }
    P::TextMetrics Metrics() const {
        P::TextMetrics metrics{};
        if (layout && P::Failed(layout->GetMetrics(&metrics))) {
            metrics = P::TextMetrics{};
        }
        return metrics;
    }
    void Draw(P::RenderTarget& target, P::Point2F origin, P::Brush* brush) const {
        if (layout) {
            target.DrawTextLayout(origin, layout.Get(), brush, P::DrawTextOptions::None);
        }
    }

private:
    Ref<P::TextLayout> layout;
};

// The label texts the step search formatted, taken again for the draw; the
// range is the one the search settled on, so they line up one to one.
const std::u16string& TextOf(const LabelTexts& texts, std::int64_t offset, double v, std::u16string& spare) {
    if (offset >= 0 && static_cast<std::size_t>(offset) < texts.Count()) {
        return texts.At(static_cast<std::size_t>(offset));
    }
    FormatLabelInto(v, spare);
    return spare;
}

}  // namespace

GraphProperties DefaultGraphProperties(std::int32_t index) {
    const std::int64_t n = static_cast<std::int64_t>(index) + 1;
    return GraphProperties{static_cast<double>(n % 2), static_cast<double>((n / 2) % 2),
                           static_cast<double>((n / 4) % 2), 1.0};
}

float GridAlpha(std::int64_t i, double stepPixels) {
    int k = 0;
    while (i != 0 && i % 10 == 0) {
        i /= 10;
        ++k;
    }
    const double r = std::clamp(stepPixels * Pow10(k) / 200.0, 0.0, 1.0);
    return static_cast<float>(0.5 * r);
}

void Drawer2D::Render() {
    if (!initiated) {
        throw PlaneplotRuntimeException("Cannot render, not initiated!");
    }
    // A recreation that failed earlier left nothing to draw with: try again first.
    if (!surface->HasResources()) {
        surface->Reinit();
    }
    P::HResult hr = DrawFrame(surface->WindowResources());
    if (hr == P::kRecreateTarget) {
        surface->Reinit();
        hr = DrawFrame(surface->WindowResources());
        if (P::Failed(hr)) {
            throw PlaneplotRuntimeException("Cannot render, fatal error!");
        }
    }
    // Drawn offscreen, the frame reaches the window only as a copy.
    if (surface->CopiesToWindow() && !P::Failed(hr)) {
        surface->CopyToWindow();
    }
}

P::HResult Drawer2D::DrawFrame(const FrameResources& resources) {
    P::RenderTarget& target = *resources.target;
    target.BeginDraw();
    try {
        ComposeFrame(resources);
    } catch (...) {
        // The frame is closed on every path so the target is never left open.
        target.EndDraw(nullptr, nullptr);
        throw;
    }
    return target.EndDraw(nullptr, nullptr);
}

void Drawer2D::ComposeFrame(const FrameResources& r) {
    const ViewState frame = *viewWindow;
    r.target->FillRectangle(P::RectF{0.0f, 0.0f, static_cast<float>(frame.width), static_cast<float>(frame.height)},
                            r.gradient);
    lines.Begin(*r.target, surface->Factory(), fastLines);
    DrawGridLines(r, frame, true);
    DrawGridLines(r, frame, false);
    DrawAxes(r, frame);
    DrawXLabels(r, frame);
    DrawYLabels(r, frame);
    DrawGraphs(r, frame);
    DrawBorder(r, frame);
    DrawTrace(r, frame);
}

// Gathered, the lines of one direction are grouped by opacity, which changes
// no pixel as they never cross; the two directions stay two groups, so that
// their crossings are blended twice as line by line.
void Drawer2D::DrawGridLines(const FrameResources& r, const ViewState& frame, bool horizontal) {
    const TickLayout& ticks = horizontal ? frame.yTicks : frame.xTicks;
    const double w = static_cast<double>(frame.width);
    const double h = static_cast<double>(frame.height);
    const PlaneplotColor& grid = colors.grid;
    lines.BeginLines(r.solid, dpiMetrics.lineWidth);
    for (std::int64_t i = ticks.first; i < ticks.last; ++i) {
        const P::ColorF colour{grid.red, grid.green, grid.blue, GridAlpha(i, ticks.stepPixels) * grid.alpha};
        const double v = static_cast<double>(i) * ticks.step;
        if (horizontal) {
            const double y = frame.WorldToPixelY(v);
            lines.Line(colour, Point(0.0, y), Point(w, y));
        } else {
            const double x = frame.WorldToPixelX(v);
            lines.Line(colour, Point(x, 0.0), Point(x, h));
        }
    }
    lines.EndLines();
}

void Drawer2D::DrawAxes(const FrameResources& r, const ViewState& frame) {
    P::RenderTarget& target = *r.target;
    P::SolidColorBrush* brush = r.solid;
    brush->SetColor(ColorOf(colors.axes));
    const float lineWidth = dpiMetrics.lineWidth;
    const float w = static_cast<float>(frame.width);
    const float h = static_cast<float>(frame.height);
    const double px = frame.WorldToPixelX(0.0);
    if (0.0 <= px && px < static_cast<double>(w)) {
        target.DrawLine(Point(px, 0.0), Point(px, h), brush, lineWidth, nullptr);
    }
    const double py = frame.WorldToPixelY(0.0);
    if (0.0 <= py && py < static_cast<double>(h)) {
        target.DrawLine(Point(0.0, py), Point(w, py), brush, lineWidth, nullptr);
    }
}

void Drawer2D::DrawXLabels(const FrameResources& r, const ViewState& frame) {
    const DrawingSurface& s = *surface;
    const LabelStep step = SearchLabelStep(
        frame.xTicks, frame.xMin, frame.xMax,
        [&s](const std::u16string& text) { return static_cast<double>(Label(s, text).Metrics().width); },
        &labelTexts, dpiMetrics.labelFreeSpace);
    if (!step.found) {
        return;
    }
    const double labelStep = step.Step(frame.xTicks);
    const LabelRange range = ComputeLabelRange(frame.xMin, frame.xMax, labelStep);
    for (std::int64_t i = range.first; range.valid && i < range.last; ++i) {
        const double v = static_cast<double>(i) * labelStep;
        const std::u16string& text = TextOf(labelTexts, i - range.first, v, spareText);
        const P::TextMetrics metrics = Label(s, text).Metrics();
        const double x = frame.WorldToPixelX(v) - metrics.width * 0.5;
        const float y = static_cast<float>(frame.height - dpiMetrics.xLabelBottom) - metrics.height;
        Label(s, text).Draw(*r.target, Point(x, y), r.label);
    }
}

void Drawer2D::DrawYLabels(const FrameResources& r, const ViewState& frame) {
    const DrawingSurface& s = *surface;
    const LabelStep step = SearchLabelStep(
        frame.yTicks, frame.yMin, frame.yMax,
        [&s](const std::u16string& text) { return static_cast<double>(Label(s, text).Metrics().height); },
        &labelTexts, dpiMetrics.labelFreeSpace);
    const double fontSize = s.Format()->GetFontSize();
    if (!step.found) {
        return;
    }
    const double bottomStrip = static_cast<double>(frame.height - dpiMetrics.yLabelStrip) - 2.0 * fontSize;
    const double labelStep = step.Step(frame.yTicks);
    const LabelRange range = ComputeLabelRange(frame.yMin, frame.yMax, labelStep);
    for (std::int64_t i = range.first; range.valid && i < range.last; ++i) {
        const double v = static_cast<double>(i) * labelStep;
        const std::u16string& text = TextOf(labelTexts, i - range.first, v, spareText);
        const P::TextMetrics metrics = Label(s, text).Metrics();
        const double y = frame.WorldToPixelY(v) - metrics.height * 0.5;
        if (y < bottomStrip) {
            Label(s, text).Draw(*r.target, P::Point2F{dpiMetrics.yLabelLeft, static_cast<float>(y)}, r.label);
        }
    }
}

float Drawer2D::SetUpGraphBrush(P::SolidColorBrush& brush, std::int32_t index) {
    // The host writes all four; zeros stand in should it not.
    GraphProperties p{0.0, 0.0, 0.0, 0.0};
    if (getGraphPropertiesCallback) {
        getGraphPropertiesCallback(index, &p.red, &p.green, &p.blue, &p.lineWidth);
    } else {
        // The original set is DefaultGraphProperties' pattern, of period 8.
        const PlaneplotColor& c = colors.graphs[static_cast<std::uint32_t>(index) % PLANEPLOT_GRAPH_COLOR_COUNT];
        brush.SetColor(ColorOf(c));
        return dpiMetrics.lineWidth;
    }
    brush.SetColor(P::ColorF{static_cast<float>(p.red), static_cast<float>(p.green), static_cast<float>(p.blue), 1.0f});
    // The host's widths are in device-independent units.
    return static_cast<float>(p.lineWidth * dpiMetrics.factor);
}

void Drawer2D::DrawGraphs(const FrameResources& r, const ViewState& frame) {
    for (std::size_t index = 0; index < graphs.size(); ++index) {
        const float width = SetUpGraphBrush(*r.graph, static_cast<std::int32_t>(index));
        std::visit([&](const auto& record) { DrawGraph(record, frame, r.graph, width); }, graphs[index]);
    }
}

// The points are placed through a copy of the view held by the function that
// places them, which the platform calls in between cannot be thought to change.
void Drawer2D::DrawGraph(const FunctionGraph& graph, const ViewState& frame, P::Brush* brush, float width) {
    if (DrawsRefined(graph)) {
        lines.Segments(brush, width, [&](auto&& segment) { ForEachRefinedSegment(graph.Refined(), frame, segment); });
        return;
    }
    // The sample's index is its pixel column.
    const double* y = graph.Data();
    lines.Chain(brush, width, graph.GetCacheSize(),
                [y, view = frame](std::int64_t j) { return Point(static_cast<double>(j), view.WorldToPixelY(y[j])); });
}

void Drawer2D::DrawGraph(const ParametricGraph& graph, const ViewState& frame, P::Brush* brush, float width) {
    const CurvePoint* c = graph.Data();
    lines.Chain(brush, width, graph.GetCacheSize(), [c, view = frame](std::int64_t j) {
        return Point(view.WorldToPixelX(c[j].x), view.WorldToPixelY(c[j].y));
    });
}

void Drawer2D::DrawBorder(const FrameResources& r, const ViewState& frame) {
    P::RenderTarget& target = *r.target;
    P::SolidColorBrush* brush = r.interfaceBrush;
    // The inner line lies one line width inside the outer one.
    // In double, so that the corners are the integers' own floats at any width.
    const float b = dpiMetrics.lineWidth;
    const double inset = b;
    const auto edge = [](std::int32_t size, double less) { return static_cast<float>(size - less); };
    brush->SetColor(ColorOf(colors.borderOuter));
    target.DrawRectangle(P::RectF{0.0f, 0.0f, edge(frame.width, inset), edge(frame.height, inset)}, brush, b, nullptr);
    brush->SetColor(ColorOf(colors.borderInner));
    target.DrawRectangle(P::RectF{b, b, edge(frame.width, 2.0 * inset), edge(frame.height, 2.0 * inset)}, brush, b,
                         nullptr);
}

void Drawer2D::DrawTrace(const FrameResources& r, const ViewState& frame) {
    if (!traced.IsSet() || static_cast<std::size_t>(traced.graph) >= graphs.size()) {
        return;
    }
    const double x = frame.WorldToPixelX(traced.worldX);
    const double y = frame.WorldToPixelY(traced.worldY);
    // A point the view has left behind keeps its trace but shows nothing.
    if (!(0.0 <= x && x < frame.width - 1.0 && 0.0 <= y && y < frame.height - 1.0)) {
        return;
    }
    SetUpGraphBrush(*r.graph, traced.graph);
    const auto f = static_cast<float>(dpiMetrics.factor);
    r.target->DrawEllipse(P::EllipseF{Point(x, y), kMarkerRadius * f, kMarkerRadius * f}, r.graph, kMarkerWidth * f,
                          nullptr);
    try {
        DrawTraceLabel(r, frame, x, y);
    } catch (const std::bad_alloc&) {
        // No memory for the text: the ring alone still shows the point.
    }
}

void Drawer2D::DrawTraceLabel(const FrameResources& r, const ViewState& frame, double x, double y) {
    // The axes' format pads to six characters; inside a box the padding is dropped.
    auto trimmed = [](std::u16string& text) { text.erase(text.find_last_not_of(u' ') + 1); };
    FormatLabelInto(traced.worldX, traceText);
    FormatLabelInto(traced.worldY, spareText);
    trimmed(traceText);
    trimmed(spareText);
    traceText += u", ";
    traceText += spareText;
    const Label label(*surface, traceText);
    const P::TextMetrics metrics = label.Metrics();
    // A layout that could not be made measures nothing: no box for it.
    if (!(metrics.width > 0.0f && metrics.height > 0.0f)) {
        return;
    }
    const float padding = kTracePadding * static_cast<float>(dpiMetrics.factor);
    const LabelBox box = PlaceTraceLabel(x, y, metrics.width + 2.0 * padding, metrics.height + 2.0 * padding,
                                         frame.width - 1.0, frame.height - 1.0, kTraceOffset * dpiMetrics.factor);
    const P::RectF rect{box.left, box.top, box.right, box.bottom};
    // The box takes the theme's background and a frame of its label colour,
    // so that the label reads in any set of colours.
    const PlaneplotColor& fill = colors.gradientTop;
    const PlaneplotColor& edge = colors.labels;
    r.interfaceBrush->SetColor(P::ColorF{fill.red, fill.green, fill.blue, 0.9f});
    r.target->FillRectangle(rect, r.interfaceBrush);
    r.interfaceBrush->SetColor(P::ColorF{edge.red, edge.green, edge.blue, 0.5f});
    r.target->DrawRectangle(rect, r.interfaceBrush, dpiMetrics.lineWidth, nullptr);
    label.Draw(*r.target, P::Point2F{box.left + padding, box.top + padding}, r.label);
}

}  // namespace QelGraphDrawer::Plane
