#include <algorithm>
#include <cmath>

#include "planeplot/Drawer2D.h"
#include "planeplot/Exceptions.h"
#include "planeplot/Labels.h"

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
    void Draw(P::HwndRenderTarget& target, P::Point2F origin, P::Brush* brush) const {
        if (layout) {
            target.DrawTextLayout(origin, layout.Get(), brush, P::DrawTextOptions::None);
        }
    }

private:
    Ref<P::TextLayout> layout;
};

// One line per pair of neighbouring points; nothing is tested or skipped.
template <class PointOf>
void DrawChain(P::HwndRenderTarget& target, std::int64_t n, PointOf pointOf, P::Brush* brush, float width) {
    for (std::int64_t j = 0; j + 1 < n; ++j) {
        target.DrawLine(pointOf(j), pointOf(j + 1), brush, width, nullptr);
    }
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
    P::HwndRenderTarget* target = surface->RenderTarget();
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
    DrawHorizontalGridLines(frame);
    DrawVerticalGridLines(frame);
    DrawAxes(frame);
    DrawXLabels(frame);
    DrawYLabels(frame);
    DrawGraphs(frame);
    DrawBorder(frame);
}

void Drawer2D::DrawHorizontalGridLines(const ViewState& frame) {
    P::HwndRenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->SolidBrush();
    const float w = static_cast<float>(frame.width);
    for (std::int64_t i = frame.yTicks.first; i < frame.yTicks.last; ++i) {
        brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, GridAlpha(i, frame.yTicks.stepPixels)});
        const double y = frame.WorldToPixelY(static_cast<double>(i) * frame.yTicks.step);
        target.DrawLine(Point(0.0, y), Point(w, y), brush, kLineWidth, nullptr);
    }
}

void Drawer2D::DrawVerticalGridLines(const ViewState& frame) {
    P::HwndRenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->SolidBrush();
    const float h = static_cast<float>(frame.height);
    for (std::int64_t i = frame.xTicks.first; i < frame.xTicks.last; ++i) {
        brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, GridAlpha(i, frame.xTicks.stepPixels)});
        const double x = frame.WorldToPixelX(static_cast<double>(i) * frame.xTicks.step);
        target.DrawLine(Point(x, 0.0), Point(x, h), brush, kLineWidth, nullptr);
    }
}

void Drawer2D::DrawAxes(const ViewState& frame) {
    P::HwndRenderTarget& target = *surface->RenderTarget();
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
    const LabelStep step = SearchLabelStep(frame.xTicks, frame.xMin, frame.xMax, [&s](const std::u16string& text) {
        return static_cast<double>(Label(s, text).Metrics().width);
    });
    if (!step.found) {
        return;
    }
    const double labelStep = step.Step(frame.xTicks);
    const LabelRange range = ComputeLabelRange(frame.xMin, frame.xMax, labelStep);
    for (std::int64_t i = range.first; range.valid && i < range.last; ++i) {
        const double v = static_cast<double>(i) * labelStep;
        const std::u16string text = FormatLabel(v);
        const P::TextMetrics metrics = Label(s, text).Metrics();
        const double x = frame.WorldToPixelX(v) - metrics.width * 0.5;
        const float y = static_cast<float>(frame.height - kXLabelBottom) - metrics.height;
        Label(s, text).Draw(*s.RenderTarget(), Point(x, y), s.LabelBrush());
    }
}

void Drawer2D::DrawYLabels(const ViewState& frame) {
    const DrawingSurface& s = *surface;
    const LabelStep step = SearchLabelStep(frame.yTicks, frame.yMin, frame.yMax, [&s](const std::u16string& text) {
        return static_cast<double>(Label(s, text).Metrics().height);
    });
    const double fontSize = s.Format()->GetFontSize();
    if (!step.found) {
        return;
    }
    const double bottomStrip = static_cast<double>(frame.height - kYLabelStrip) - 2.0 * fontSize;
    const double labelStep = step.Step(frame.yTicks);
    const LabelRange range = ComputeLabelRange(frame.yMin, frame.yMax, labelStep);
    for (std::int64_t i = range.first; range.valid && i < range.last; ++i) {
        const double v = static_cast<double>(i) * labelStep;
        const std::u16string text = FormatLabel(v);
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
    if (adaptiveSampling && graph.Refined().IsValid() && graph.Refined().BaseCount() == graph.GetCacheSize()) {
        DrawRefinedGraph(graph.Refined(), frame, brush, width);
        return;
    }
    // The sample's index is its pixel column.
    const double* y = graph.Data();
    DrawChain(
        *surface->RenderTarget(), graph.GetCacheSize(),
        [&](std::int64_t j) { return Point(static_cast<double>(j), frame.WorldToPixelY(y[j])); }, brush, width);
}

// The refined chain: a segment only where the refinement joined two points.
// Each segment is cut, in double precision, to the band the refinement looked
// at (the window and a margin above and below), so that a point far off the
// window (a flank of a pole) neither overflows single precision nor tilts the
// visible part; a segment wholly outside the band is not drawn. Pixel values
// beyond 1e12 are pulled in to it first: that moves no visible point by a
// measurable amount and keeps the cut finite.
void Drawer2D::DrawRefinedGraph(const RefinedChain& chain, const ViewState& frame, P::Brush* brush, float width) {
    P::HwndRenderTarget& target = *surface->RenderTarget();
    const std::vector<RefinedPoint>& points = chain.Points();
    const double low = -Adaptive::kMargin;
    const double high = static_cast<double>(frame.height) + Adaptive::kMargin;
    auto pixelY = [&frame](double y) { return std::clamp(frame.WorldToPixelY(y), -1e12, 1e12); };
    double y0 = points.empty() ? 0.0 : pixelY(points[0].y);
    for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        const double y1 = pixelY(points[j + 1].y);
        const bool outside = (y0 < low && y1 < low) || (y0 > high && y1 > high) || std::isnan(y0) || std::isnan(y1);
        if (points[j].joinNext && !outside) {
            const double xa = points[j].column;
            const double xb = points[j + 1].column;
            auto cut = [&](double edge) { return Point(xa + (xb - xa) * ((edge - y0) / (y1 - y0)), edge); };
            const P::Point2F a = y0 < low ? cut(low) : y0 > high ? cut(high) : Point(xa, y0);
            const P::Point2F b = y1 < low ? cut(low) : y1 > high ? cut(high) : Point(xb, y1);
            target.DrawLine(a, b, brush, width, nullptr);
        }
        y0 = y1;
    }
}

void Drawer2D::DrawGraph(const ParametricGraph& graph, const ViewState& frame, P::Brush* brush, float width) {
    const CurvePoint* c = graph.Data();
    DrawChain(
        *surface->RenderTarget(), graph.GetCacheSize(),
        [&](std::int64_t j) { return Point(frame.WorldToPixelX(c[j].x), frame.WorldToPixelY(c[j].y)); }, brush,
        width);
}

void Drawer2D::DrawBorder(const ViewState& frame) {
    P::HwndRenderTarget& target = *surface->RenderTarget();
    P::SolidColorBrush* brush = surface->InterfaceBrush();
    brush->SetColor(P::ColorF{0.0f, 0.0f, 0.0f, 0.5f});
    target.DrawRectangle(P::RectF{0.0f, 0.0f, static_cast<float>(frame.width - 1), static_cast<float>(frame.height - 1)},
                         brush, kLineWidth, nullptr);
    brush->SetColor(P::ColorF{1.0f, 1.0f, 1.0f, 0.5f});
    target.DrawRectangle(P::RectF{1.0f, 1.0f, static_cast<float>(frame.width - 2), static_cast<float>(frame.height - 2)},
                         brush, kLineWidth, nullptr);
}

}  // namespace QelGraphDrawer::Plane
