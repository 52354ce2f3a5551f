#include <algorithm>
#include <cmath>

#include "planeplot/Drawer2D.h"
#include "planeplot/Exceptions.h"
#include "planeplot/Labels.h"
#include "planeplot/RefinedSegments.h"

namespace QelGraphDrawer::Plane {

namespace P = Platform2D;

namespace {

constexpr float kLineWidth = 1.0f;
constexpr float kLayoutBox = 65535.0f;
constexpr std::int32_t kXLabelBottom = 11;
constexpr float kYLabelLeft = 10.0f;
constexpr std::int32_t kYLabelStrip = 20;

P::Point2F Point(double x, double y) { return P::Point2F{static_cast<float>(x), static_cast<float>(y)}; }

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
}

// Gathered, the lines of one direction are grouped by opacity, which changes
// no pixel as they never cross; the two directions stay two groups, so that
// their crossings are blended twice as line by line.
void Drawer2D::DrawGridLines(const FrameResources& r, const ViewState& frame, bool horizontal) {
    const TickLayout& ticks = horizontal ? frame.yTicks : frame.xTicks;
    const double w = static_cast<double>(frame.width);
    const double h = static_cast<double>(frame.height);
    lines.BeginLines(r.solid, kLineWidth);
    for (std::int64_t i = ticks.first; i < ticks.last; ++i) {
        const P::ColorF colour{0.0f, 0.0f, 0.0f, GridAlpha(i, ticks.stepPixels)};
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
    brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, 1.0f});
    const float w = static_cast<float>(frame.width);
    const float h = static_cast<float>(frame.height);
    const double px = frame.WorldToPixelX(0.0);
    if (0.0 <= px && px < static_cast<double>(w)) {
        target.DrawLine(Point(px, 0.0), Point(px, h), brush, kLineWidth, nullptr);
    }
    const double py = frame.WorldToPixelY(0.0);
    if (0.0 <= py && py < static_cast<double>(h)) {
        target.DrawLine(Point(0.0, py), Point(w, py), brush, kLineWidth, nullptr);
    }
}

void Drawer2D::DrawXLabels(const FrameResources& r, const ViewState& frame) {
    const DrawingSurface& s = *surface;
    const LabelStep step = SearchLabelStep(
        frame.xTicks, frame.xMin, frame.xMax,
        [&s](const std::u16string& text) { return static_cast<double>(Label(s, text).Metrics().width); },
        &labelTexts);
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
        const float y = static_cast<float>(frame.height - kXLabelBottom) - metrics.height;
        Label(s, text).Draw(*r.target, Point(x, y), r.label);
    }
}

void Drawer2D::DrawYLabels(const FrameResources& r, const ViewState& frame) {
    const DrawingSurface& s = *surface;
    const LabelStep step = SearchLabelStep(
        frame.yTicks, frame.yMin, frame.yMax,
        [&s](const std::u16string& text) { return static_cast<double>(Label(s, text).Metrics().height); },
        &labelTexts);
    const double fontSize = s.Format()->GetFontSize();
    if (!step.found) {
        return;
    }
    const double bottomStrip = static_cast<double>(frame.height - kYLabelStrip) - 2.0 * fontSize;
    const double labelStep = step.Step(frame.yTicks);
    const LabelRange range = ComputeLabelRange(frame.yMin, frame.yMax, labelStep);
    for (std::int64_t i = range.first; range.valid && i < range.last; ++i) {
        const double v = static_cast<double>(i) * labelStep;
        const std::u16string& text = TextOf(labelTexts, i - range.first, v, spareText);
        const P::TextMetrics metrics = Label(s, text).Metrics();
        const double y = frame.WorldToPixelY(v) - metrics.height * 0.5;
        if (y < bottomStrip) {
            Label(s, text).Draw(*r.target, P::Point2F{kYLabelLeft, static_cast<float>(y)}, r.label);
        }
    }
}

float Drawer2D::SetUpGraphBrush(P::SolidColorBrush& brush, std::int32_t index) {
    // The host writes all four; zeros stand in should it not.
    GraphProperties p{0.0, 0.0, 0.0, 0.0};
    if (getGraphPropertiesCallback) {
        getGraphPropertiesCallback(index, &p.red, &p.green, &p.blue, &p.lineWidth);
    } else {
        p = DefaultGraphProperties(index);
    }
    brush.SetColor(P::ColorF{static_cast<float>(p.red), static_cast<float>(p.green), static_cast<float>(p.blue), 1.0f});
    return static_cast<float>(p.lineWidth);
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
    brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, 0.5f});
    target.DrawRectangle(P::RectF{0.0f, 0.0f, static_cast<float>(frame.width - 1), static_cast<float>(frame.height - 1)},
                         brush, kLineWidth, nullptr);
    brush->SetColor(P::ColorF{1.0f, 1.0f, 1.0f, 0.5f});
    target.DrawRectangle(P::RectF{1.0f, 1.0f, static_cast<float>(frame.width - 2), static_cast<float>(frame.height - 2)},
                         brush, kLineWidth, nullptr);
}

}  // namespace QelGraphDrawer::Plane
