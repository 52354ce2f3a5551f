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

// One line per pair of neighbouring points; nothing is tested or skipped.
// Each point is computed once and ends one line as it starts the next.
template <class PointOf>
void DrawChain(P::RenderTarget& target, std::int64_t n, PointOf pointOf, P::Brush* brush, float width) {
    if (n < 2) {
        return;
    }
    P::Point2F from = pointOf(0);
    for (std::int64_t j = 1; j < n; ++j) {
        const P::Point2F to = pointOf(j);
        target.DrawLine(from, to, brush, width, nullptr);
        from = to;
    }
}

// The view's mapping to pixels, held by value for the length of a chain: the
// same operations as ViewState's on the same values, which the platform
// calls in between can then not be thought to change.
struct PixelMap {
    explicit PixelMap(const ViewState& v)
        : xMin(v.xMin), xSpan(v.xMax - v.xMin), width(v.width), yMin(v.yMin), ySpan(v.yMax - v.yMin),
          height(v.height) {}
    double X(double x) const { return (x - xMin) / xSpan * width; }
    double Y(double y) const { return (1.0 - (y - yMin) / ySpan) * height; }
    double xMin, xSpan, width, yMin, ySpan, height;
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
    P::HResult hr = DrawFrame();
    if (hr == P::kRecreateTarget) {
        surface->Reinit();
        hr = DrawFrame();
        if (P::Failed(hr)) {
            throw PlaneplotRuntimeException("Cannot render, fatal error!");
        }
    }
}

P::HResult Drawer2D::DrawFrame() {
    P::RenderTarget* target = surface->RenderTarget();
    target->BeginDraw();
    try {
        ComposeFrame();
    } catch (...) {
        // The frame is closed on every path so the target is never left open.
        target->EndDraw(nullptr, nullptr);
        throw;
    }
    return target->EndDraw(nullptr, nullptr);
}

void Drawer2D::ComposeFrame() {
    const ViewState frame = *viewWindow;
    surface->RenderTarget()->FillRectangle(
        P::RectF{0.0f, 0.0f, static_cast<float>(frame.width), static_cast<float>(frame.height)},
        surface->GradientBrush());
    if (fastLines) {
        ComposeFastLines(frame);
        return;
    }
    DrawHorizontalGridLines(frame);
    DrawVerticalGridLines(frame);
    DrawAxes(frame);
    DrawXLabels(frame);
    DrawYLabels(frame);
    DrawGraphs(frame);
    DrawBorder(frame);
}

void Drawer2D::DrawHorizontalGridLines(const ViewState& frame) {
    P::RenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->SolidBrush();
    const float w = static_cast<float>(frame.width);
    for (std::int64_t i = frame.yTicks.first; i < frame.yTicks.last; ++i) {
        brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, GridAlpha(i, frame.yTicks.stepPixels)});
        const double y = frame.WorldToPixelY(static_cast<double>(i) * frame.yTicks.step);
        target.DrawLine(Point(0.0, y), Point(w, y), brush, kLineWidth, nullptr);
    }
}

void Drawer2D::DrawVerticalGridLines(const ViewState& frame) {
    P::RenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->SolidBrush();
    const float h = static_cast<float>(frame.height);
    for (std::int64_t i = frame.xTicks.first; i < frame.xTicks.last; ++i) {
        brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, GridAlpha(i, frame.xTicks.stepPixels)});
        const double x = frame.WorldToPixelX(static_cast<double>(i) * frame.xTicks.step);
        target.DrawLine(Point(x, 0.0), Point(x, h), brush, kLineWidth, nullptr);
    }
}

void Drawer2D::DrawAxes(const ViewState& frame) {
    P::RenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->SolidBrush();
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

void Drawer2D::DrawXLabels(const ViewState& frame) {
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
        Label(s, text).Draw(*s.RenderTarget(), Point(x, y), s.LabelBrush());
    }
}

void Drawer2D::DrawYLabels(const ViewState& frame) {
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
            Label(s, text).Draw(*s.RenderTarget(), P::Point2F{kYLabelLeft, static_cast<float>(y)}, s.LabelBrush());
        }
    }
}

void Drawer2D::DrawGraphs(const ViewState& frame) {
    P::SolidColorBrush* brush = surface->GraphBrush();
    for (std::size_t index = 0; index < graphs.size(); ++index) {
        const auto i = static_cast<std::int32_t>(index);
        // The host writes all four; zeros stand in should it not.
        GraphProperties p{0.0, 0.0, 0.0, 0.0};
        if (getGraphPropertiesCallback) {
            getGraphPropertiesCallback(i, &p.red, &p.green, &p.blue, &p.lineWidth);
        } else {
            p = DefaultGraphProperties(i);
        }
        brush->SetColor(P::ColorF{static_cast<float>(p.red), static_cast<float>(p.green),
                                  static_cast<float>(p.blue), 1.0f});
        const float width = static_cast<float>(p.lineWidth);
        std::visit([&](const auto& record) { DrawGraph(record, frame, brush, width); }, graphs[index]);
    }
}

void Drawer2D::DrawGraph(const FunctionGraph& graph, const ViewState& frame, P::Brush* brush, float width) {
    if (DrawsRefined(graph)) {
        DrawRefinedGraph(graph.Refined(), frame, brush, width);
        return;
    }
    // The sample's index is its pixel column.
    const double* y = graph.Data();
    const PixelMap map(frame);
    DrawChain(
        *surface->RenderTarget(), graph.GetCacheSize(),
        [y, map](std::int64_t j) { return Point(static_cast<double>(j), map.Y(y[j])); }, brush, width);
}

void Drawer2D::DrawRefinedGraph(const RefinedChain& chain, const ViewState& frame, P::Brush* brush, float width) {
    P::RenderTarget& target = *surface->RenderTarget();
    ForEachRefinedSegment(chain, frame,
                          [&](P::Point2F a, P::Point2F b) { target.DrawLine(a, b, brush, width, nullptr); });
}

void Drawer2D::DrawGraph(const ParametricGraph& graph, const ViewState& frame, P::Brush* brush, float width) {
    const CurvePoint* c = graph.Data();
    const PixelMap map(frame);
    DrawChain(
        *surface->RenderTarget(), graph.GetCacheSize(),
        [c, map](std::int64_t j) { return Point(map.X(c[j].x), map.Y(c[j].y)); }, brush, width);
}

void Drawer2D::DrawBorder(const ViewState& frame) {
    P::RenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->InterfaceBrush();
    brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, 0.5f});
    target.DrawRectangle(P::RectF{0.0f, 0.0f, static_cast<float>(frame.width - 1), static_cast<float>(frame.height - 1)},
                         brush, kLineWidth, nullptr);
    brush->SetColor(P::ColorF{1.0f, 1.0f, 1.0f, 0.5f});
    target.DrawRectangle(P::RectF{1.0f, 1.0f, static_cast<float>(frame.width - 2), static_cast<float>(frame.height - 2)},
                         brush, kLineWidth, nullptr);
}

}  // namespace QelGraphDrawer::Plane
