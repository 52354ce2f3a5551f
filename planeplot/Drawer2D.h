#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/Boundary.h"
#include "common/CallbackSlot.h"
#include "planeplot/AdaptiveSampling.h"
#include "planeplot/Appearance.h"
#include "common/PresentMode.h"
#include "planeplot/DrawingSurface.h"
#include "planeplot/Graphs.h"
#include "planeplot/Labels.h"
#include "planeplot/LineBatch.h"
#include "planeplot/Pick.h"
#include "planeplot/ViewWindow.h"
#include "planeplot/planeplot.h"
#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Plane {

enum class DragMode : std::int32_t { None = 0, Pan = 1, Zoom = 2 };

// The whole state of one 2D drawer; the exports forward to one operation each.
class Drawer2D {
public:
    explicit Drawer2D(std::unique_ptr<Platform2D::System> system);
    ~Drawer2D();
    Drawer2D(const Drawer2D&) = delete;
    Drawer2D& operator=(const Drawer2D&) = delete;

    void Init(Platform2D::WindowHandle window);
    void Deinit();
    bool IsInitiated() const { return initiated; }
    // Set by the export boundary while an export runs (host callbacks included).
    bool InsideExport() const { return insideExport; }
    void SetInsideExport(bool value) { insideExport = value; }
    // The message of the last failed export on this drawer, kept by the boundary.
    LastError& Errors() { return lastError; }
    const LastError& Errors() const { return lastError; }

    void SetUpdateGraphCallback(UpdateGraphCallback callback);
    void SetUpdateParametricGraphCallback(UpdateParametricGraphCallback callback);
    void SetGetGraphPropertiesCallback(GetGraphPropertiesCallback callback);
    void SetGetParametricGraphSizeCallback(GetParametricGraphSizeCallback callback);
    // All four slots from a host's table (null: all cleared), then one refresh and frame.
    void SetCallbacks(const PlaneplotCallbacks* table, void* context);

    void HandleResize();
    void HandlePaint();
    void HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t button);
    void HandleMouseMove(std::int32_t x, std::int32_t y, std::int32_t flags);
    void HandleMouseUp(std::int32_t button);
    void SetProportionalZoom(bool value);
    bool GetProportionalZoom() const;
    void SetZoomToMouse(bool value);
    bool GetZoomToMouse() const;
    // Off by default; kept across Deinit. Refreshes the function graphs and
    // draws when initiated.
    void SetAdaptiveSampling(bool value);
    bool GetAdaptiveSampling() const { return adaptiveSampling; }
    void SetFastLines(bool value);
    bool GetFastLines() const;
    // One frame of the current view into host memory through an offscreen
    // target; the window's target is never drawn into.
    void RenderToBitmap(void* pixels, std::int32_t width, std::int32_t height, std::int32_t stride);
    // The view's bounds, and a view set or reset by the host: each of the
    // setters refreshes the function graphs and draws one frame.
    void GetView(double* xMin, double* xMax, double* yMin, double* yMax) const;
    void SetView(double xMin, double xMax, double yMin, double yMax);
    void ResetView();
    // Wheel deltas add up; each whole notch zooms both axes about (x, y) and
    // the rest waits for the next call.
    void HandleMouseWheel(std::int32_t x, std::int32_t y, std::int32_t delta);
    // Colours (null: the original set) and dpi; kept across Deinit. When
    // initiated, the window's drawing objects are made again and one frame
    // drawn (the dpi refreshes the function graphs first); should that fail,
    // the drawer keeps the old ones and makes its drawing objects again at
    // the next frame.
    void SetColors(const PlaneplotColors* colors);
    void GetColors(PlaneplotColors* colors) const;
    void SetDpi(double dpi);
    double GetDpi() const { return dpi; }
    const DpiMetrics& Metrics() const { return dpiMetrics; }

    // Values under the pointer and the trace: see planeplot.h.
    void PixelToWorld(double x, double y, double* worldX, double* worldY) const;
    void WorldToPixel(double worldX, double worldY, double* x, double* y) const;
    void Pick(std::int32_t x, std::int32_t y, std::int32_t radius, std::int32_t* graphIndex, double* worldX,
              double* worldY, double* along);
    void SetTrace(bool value);
    bool GetTrace() const { return trace; }
    void SetTraceRadius(std::int32_t radius);
    void SetTraceCallback(TraceCallback callback) { traceCallback.Set(callback); }
    void MoveTrace(std::int32_t steps);
    void TraceGraph(std::int32_t index);
    const TracePoint& Traced() const { return traced; }

    // How the window's frames reach it (PLANEPLOT_PRESENT_*): Init decides
    // what it creates by it; kept across Deinit. Refused while initiated, and
    // for a value that is no mode.
    void SetPresentMode(std::int32_t mode);
    std::int32_t GetPresentMode() const { return static_cast<std::int32_t>(presentMode); }

    void AddGraph();
    void AddParametricGraph();
    void InsertGraph(std::int32_t index);
    void InsertParametricGraph(std::int32_t index);
    void DeleteGraph(std::int32_t index);
    std::int32_t GraphCount() const;

    // The exports' refreshes: the initiated test, the refresh, a frame.
    void RefreshGraphCache(std::int32_t index);
    void RefreshGraphCaches();

    void UpdateGraphCache(std::int32_t index);
    void UpdateGraphCaches();
    void UpdateFunctionGraphCaches();
    void Render();

    // For tests and benchmarks.
    const ViewWindow* View() const { return viewWindow.get(); }
    ViewWindow* View() { return viewWindow.get(); }
    const DrawingSurface* Surface() const { return surface.get(); }
    const std::vector<Graph>& Graphs() const { return graphs; }
    DragMode GetDragMode() const { return dragMode; }

private:
    template <class Record>
    void AppendGraph();
    template <class Record>
    void InsertGraphAt(std::int32_t index);
    template <class Record>
    Graph NewGraph() const;
    void RefreshAllAndRender();
    // Puts colours and dpi in place, with their frame when initiated.
    void ChangeAppearance(const PlaneplotColors& newColors, double newDpi);
    // A newer export's change, made so that a failure changes nothing: what
    // can fail is prepared first, then the change, the refresh of the
    // function graphs (when asked for) and one frame; should any of them
    // fail, the view, the options, the wheel's rest and the function graphs'
    // caches are put back as they were.
    template <class Change>
    void ChangeAndRender(bool refresh, Change&& change);
    void Refresh(FunctionGraph& graph, std::int32_t index);
    void Refresh(ParametricGraph& graph, std::int32_t index);

    // One frame into the target and brushes given: the window's, or an
    // offscreen target's for a picture.
    Platform2D::HResult DrawFrame(const FrameResources& resources);
    void ComposeFrame(const FrameResources& resources);
    void DrawGridLines(const FrameResources& resources, const ViewState& frame, bool horizontal);
    void DrawAxes(const FrameResources& resources, const ViewState& frame);
    void DrawXLabels(const FrameResources& resources, const ViewState& frame);
    void DrawYLabels(const FrameResources& resources, const ViewState& frame);
    void DrawGraphs(const FrameResources& resources, const ViewState& frame);
    // Asks the host for graph i's colour and width (or takes the defaults),
    // sets the graph brush's colour and returns the width.
    float SetUpGraphBrush(Platform2D::SolidColorBrush& brush, std::int32_t index);
    void DrawGraph(const FunctionGraph& graph, const ViewState& frame, Platform2D::Brush* brush, float width);
    void DrawGraph(const ParametricGraph& graph, const ViewState& frame, Platform2D::Brush* brush, float width);
    // Whether the frame draws the graph from its refined chain rather than its samples.
    bool DrawsRefined(const FunctionGraph& graph) const {
        return adaptiveSampling && graph.Refined().IsValid() && graph.Refined().BaseCount() == graph.GetCacheSize();
    }
    void DrawBorder(const FrameResources& resources, const ViewState& frame);
    // The traced point's ring and label, over everything else; nothing when no point is traced.
    void DrawTrace(const FrameResources& resources, const ViewState& frame);
    void DrawTraceLabel(const FrameResources& resources, const ViewState& frame, double x, double y);
    // The nearest drawn point within radius pixels of (x, y).
    TracePoint PickAt(double x, double y, double radius);
    // Puts `next` in place with one frame, then tells the host; a point the
    // same as the traced one changes, draws and calls nothing. Should the
    // frame fail, the point traced before stays.
    void ChangeTrace(const TracePoint& next);

    std::unique_ptr<Platform2D::System> system;
    bool initiated = false;
    CallbackSlot<UpdateGraphCallback, PlaneplotUpdateGraphContextCallback> updateGraphCallback;
    CallbackSlot<UpdateParametricGraphCallback, PlaneplotUpdateParametricGraphContextCallback>
        updateParametricGraphCallback;
    CallbackSlot<GetGraphPropertiesCallback, PlaneplotGetGraphPropertiesContextCallback> getGraphPropertiesCallback;
    CallbackSlot<GetParametricGraphSizeCallback, PlaneplotGetParametricGraphSizeContextCallback>
        getParametricGraphSizeCallback;
    std::unique_ptr<ViewWindow> viewWindow;
    std::unique_ptr<DrawingSurface> surface;
    std::vector<Graph> graphs;
    // The label texts of one axis, from its step search to its draw.
    LabelTexts labelTexts;
    std::u16string spareText;
    std::int32_t lastMouseX = 0;
    std::int32_t lastMouseY = 0;
    std::int32_t zoomStartX = 0;
    std::int32_t zoomStartY = 0;
    DragMode dragMode = DragMode::None;
    bool proportionalZoom = true;
    bool zoomToMouse = false;
    bool adaptiveSampling = false;
    AdaptiveSampler sampler;
    bool fastLines = false;
    PresentMode presentMode = PresentMode::Automatic;
    // How the grid and the graphs go out, line by line or, with fast lines,
    // as geometries; its storage lasts from frame to frame.
    LineBatch lines;
    // The part of the wheel's deltas below a notch, of the sign of their sum; starts over at Init.
    std::int64_t wheelRemainder = 0;
    bool insideExport = false;
    PlaneplotColors colors = PLANEPLOT_COLORS_ORIGINAL;
    double dpi = kDefaultDpi;
    DpiMetrics dpiMetrics;
    // The trace: the setting, radius and callback live across Deinit, the point does not.
    bool trace = false;
    std::int32_t traceRadius = PLANEPLOT_TRACE_RADIUS_DEFAULT;
    CallbackSlot<TraceCallback, PlaneplotTraceContextCallback> traceCallback;
    TracePoint traced;
    // The graphs as a pick sees them, kept so that a pointer move allocates nothing.
    std::vector<PickGraph> pickGraphs;
    std::u16string traceText;
    LastError lastError;
};

// Default colour of graph i without a properties callback: with n = i + 1,
// (n mod 2, n/2 mod 2, n/4 mod 2), line width 1.
struct GraphProperties {
    double red;
    double green;
    double blue;
    double lineWidth;
};
GraphProperties DefaultGraphProperties(std::int32_t index);

// Black with this alpha for the grid line of tick i.
float GridAlpha(std::int64_t i, double stepPixels);

// The largest bitmap RenderToBitmap writes, height * stride bytes: what fits a
// 32-bit process's address space, on every build alike.
constexpr std::uint64_t kMaxBitmapBytes = 0x7FFFFFFFu;

}  // namespace QelGraphDrawer::Plane
