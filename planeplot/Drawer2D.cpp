#include "planeplot/Drawer2D.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

#include "common/PointerStep.h"
#include "planeplot/Exceptions.h"

namespace QelGraphDrawer::Plane {

namespace {

[[noreturn]] void Fail(const char* message) { throw PlaneplotRuntimeException(message); }

// The table as first published: every later table is at least this large.
constexpr std::size_t kFirstCallbacksSize =
    offsetof(PlaneplotCallbacks, getParametricGraphSize) + sizeof(PlaneplotGetParametricGraphSizeContextCallback);


}  // namespace

Drawer2D::Drawer2D(std::unique_ptr<Platform2D::System> platform) : system(std::move(platform)) {
    if (!system) {
        Fail("Internal error: no platform!");
    }
}

Drawer2D::~Drawer2D() {
    if (initiated) {
        Deinit();
    }
}

void Drawer2D::Init(Platform2D::WindowHandle window) {
    if (initiated) {
        Fail("Cannot initiate, already initiated!");
    }
    if (Platform2D::IsInvalidWindow(window)) {
        Fail("Internal error: invalid window handle!");
    }
    // Built in locals: a failure at any step frees what was made and leaves
    // the drawer exactly as it was.
    const bool copy = ChoosesCopy(*system, presentMode, window);
    auto view = std::make_unique<ViewWindow>(*system, window, dpiMetrics.factor);
    auto newSurface = std::make_unique<DrawingSurface>(*system);
    newSurface->SetAppearance(colors, dpiMetrics.fontSize);
    newSurface->Init(window, copy);
    viewWindow = std::move(view);
    surface = std::move(newSurface);
    wheelRemainder = 0;
    initiated = true;
}

void Drawer2D::Deinit() {
    if (!initiated) {
        Fail("Cannot deinitiate, drawer is not initiated!");
    }
    viewWindow.reset();
    surface->Deinit();
    surface.reset();
    graphs.clear();
    traced = TracePoint{};
    initiated = false;
}

void Drawer2D::RefreshAllAndRender() {
    if (initiated) {
        UpdateGraphCaches();
        Render();
    }
}

void Drawer2D::SetUpdateGraphCallback(UpdateGraphCallback callback) {
    updateGraphCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer2D::SetUpdateParametricGraphCallback(UpdateParametricGraphCallback callback) {
    updateParametricGraphCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer2D::SetGetGraphPropertiesCallback(GetGraphPropertiesCallback callback) {
    getGraphPropertiesCallback.Set(callback);
    if (initiated) {
        Render();
    }
}

void Drawer2D::SetGetParametricGraphSizeCallback(GetParametricGraphSizeCallback callback) {
    getParametricGraphSizeCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer2D::SetCallbacks(const PlaneplotCallbacks* table, void* context) {
    PlaneplotCallbacks known{};
    if (table) {
        const std::size_t size = CheckedTableSize<PlaneplotRuntimeException>(table, kFirstCallbacksSize);
        known.updateGraph = TableField<PlaneplotUpdateGraphContextCallback>(
            table, size, offsetof(PlaneplotCallbacks, updateGraph));
        known.updateParametricGraph = TableField<PlaneplotUpdateParametricGraphContextCallback>(
            table, size, offsetof(PlaneplotCallbacks, updateParametricGraph));
        known.getGraphProperties = TableField<PlaneplotGetGraphPropertiesContextCallback>(
            table, size, offsetof(PlaneplotCallbacks, getGraphProperties));
        known.getParametricGraphSize = TableField<PlaneplotGetParametricGraphSizeContextCallback>(
            table, size, offsetof(PlaneplotCallbacks, getParametricGraphSize));
        known.trace = TableField<PlaneplotTraceContextCallback>(table, size, offsetof(PlaneplotCallbacks, trace));
    }
    updateGraphCallback.Set(known.updateGraph, context);
    updateParametricGraphCallback.Set(known.updateParametricGraph, context);
    getGraphPropertiesCallback.Set(known.getGraphProperties, context);
    getParametricGraphSizeCallback.Set(known.getParametricGraphSize, context);
    traceCallback.Set(known.trace, context);
    RefreshAllAndRender();
}

void Drawer2D::HandleResize() {
    if (!initiated) {
        Fail("Cannot handle resize, not initiated!");
    }
    viewWindow->Resize(proportionalZoom);
    surface->HandleResize();
    if (!graphs.empty()) {
        for (Graph& graph : graphs) {
            std::visit([this](auto& record) { record.SetCacheSize(viewWindow->width); }, graph);
        }
        UpdateGraphCaches();
    }
    Render();
}

void Drawer2D::HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t button) {
    if (!initiated) {
        Fail("Internal error: Cannot handle mouse move, not initiated!");
    }
    if (button == PLANEPLOT_BUTTON_ZOOM) {
        zoomStartX = x;
        zoomStartY = y;
    }
    if (dragMode == DragMode::None) {
        if (button == PLANEPLOT_BUTTON_PAN) {
            dragMode = DragMode::Pan;
        } else if (button == PLANEPLOT_BUTTON_ZOOM) {
            dragMode = DragMode::Zoom;
        }
    }
}

void Drawer2D::HandleMouseMove(std::int32_t x, std::int32_t y, std::int32_t flags) {
    if (!initiated) {
        Fail("Internal error: Cannot handle mouse move, not initiated!");
    }
    // The view moves against the pointer horizontally and with it vertically,
    // since world y grows upwards and screen y downwards.
    const PointerStep step = StepBetween(lastMouseX, lastMouseY, x, y);
    const std::int64_t dx = -step.dx;
    const std::int64_t dy = step.dy;
    bool dragged = false;
    if (dragMode == DragMode::Pan) {
        if (flags & PLANEPLOT_HELD_PAN) {
            dragged = true;
            viewWindow->Pan(dx, dy, proportionalZoom);
            UpdateFunctionGraphCaches();
            Render();
        } else {
            dragMode = DragMode::None;
        }
    } else if (dragMode == DragMode::Zoom) {
        if (flags & PLANEPLOT_HELD_ZOOM) {
            dragged = true;
            double ax = (viewWindow->width - 1) * 0.5;
            double ay = (viewWindow->height - 1) * 0.5;
            if (zoomToMouse) {
                ax = static_cast<double>(zoomStartX);
                ay = static_cast<double>(zoomStartY);
            }
            viewWindow->Zoom(dx, dy, proportionalZoom, ax, ay, true);
            UpdateFunctionGraphCaches();
            Render();
        } else {
            dragMode = DragMode::None;
        }
    }
    lastMouseX = x;
    lastMouseY = y;
    if (trace && !dragged) {
        ChangeTrace(PickAt(static_cast<double>(x), static_cast<double>(y), static_cast<double>(traceRadius)));
    }
}

void Drawer2D::HandleMouseUp(std::int32_t button) {
    if (!initiated) {
        Fail("Internal error: Cannot handle mouse move, not initiated!");
    }
    if (dragMode == DragMode::Zoom && (button & PLANEPLOT_RELEASE_ZOOM)) {
        dragMode = DragMode::None;
    }
}

void Drawer2D::SetProportionalZoom(bool value) {
    if (!initiated) {
        Fail("Cannot set proportional zoom value, not initiated!");
    }
    proportionalZoom = value;
    if (value) {
        viewWindow->MakeProportional();
    }
    UpdateFunctionGraphCaches();
    Render();
}

bool Drawer2D::GetProportionalZoom() const {
    if (!initiated) {
        Fail("Cannot get proportional zoom value, not initiated!");
    }
    return proportionalZoom;
}

void Drawer2D::SetZoomToMouse(bool value) {
    if (!initiated) {
        Fail("Cannot set zoom-to-mouse value, not initiated!");
    }
    zoomToMouse = value;
}

bool Drawer2D::GetZoomToMouse() const {
    if (!initiated) {
        Fail("Cannot get zoom-to-mouse value, not initiated!");
    }
    return zoomToMouse;
}

void Drawer2D::SetAdaptiveSampling(bool value) {
    if (!initiated) {
        adaptiveSampling = value;
        return;
    }
    ChangeAndRender(true, [&] { adaptiveSampling = value; });
}

void Drawer2D::SetFastLines(bool value) {
    if (!initiated) {
        Fail("Cannot set fast lines value, not initiated!");
    }
    ChangeAndRender(false, [&] { fastLines = value; });
}

bool Drawer2D::GetFastLines() const {
    if (!initiated) {
        Fail("Cannot get fast lines value, not initiated!");
    }
    return fastLines;
}

void Drawer2D::RenderToBitmap(void* pixels, std::int32_t width, std::int32_t height, std::int32_t stride) {
    if (!initiated) {
        Fail("Cannot render to bitmap, not initiated!");
    }
    if (!pixels) {
        Fail("Invalid bitmap pointer!");
    }
    // The window's picture is the client size the view was last sized to, one
    // pixel less than the view each way.
    if (width != viewWindow->width - 1 || height != viewWindow->height - 1) {
        Fail("Bitmap size is not the client size!");
    }
    if (width <= 0 || height <= 0) {
        Fail("Cannot render an empty client area!");
    }
    const std::uint64_t rowBytes = 4 * static_cast<std::uint64_t>(width);
    if (stride < 0 || static_cast<std::uint64_t>(stride) < rowBytes) {
        Fail("Invalid bitmap stride!");
    }
    if (static_cast<std::uint64_t>(height) * static_cast<std::uint64_t>(stride) > kMaxBitmapBytes) {
        Fail("Bitmap too large!");
    }
    // A window recreation that failed left no text format to lay labels out
    // with; the next Render recreates it, this call does not touch the window.
    if (!surface->HasResources()) {
        Fail("Cannot render to bitmap, nothing to draw with!");
    }
    // The frame is read into memory of our own first, so that the host's
    // buffer is written only once everything has succeeded.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    {
        OffscreenTarget offscreen(*surface, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
        ThrowIfFailed(DrawFrame(offscreen.Resources()), "Cannot render to bitmap!");
        ThrowIfFailed(offscreen.CopyPixels(static_cast<std::uint32_t>(rowBytes),
                                           static_cast<std::uint32_t>(frame.size()), frame.data()),
                      "Cannot read the bitmap!");
    }
    // The frame begins by filling every pixel with an opaque gradient, so
    // premultiplied and straight colours agree; alpha is set outright so that
    // no conversion's rounding leaves it below 255.
    auto* out = static_cast<std::uint8_t*>(pixels);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = out + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        std::copy_n(frame.data() + static_cast<std::size_t>(y) * rowBytes, rowBytes, row);
        for (std::uint64_t x = 3; x < rowBytes; x += 4) {
            row[x] = 0xFF;
        }
    }
}

void Drawer2D::GetView(double* xMin, double* xMax, double* yMin, double* yMax) const {
    if (!initiated) {
        Fail("Cannot get the view, not initiated!");
    }
    if (!xMin || !xMax || !yMin || !yMax) {
        Fail("Invalid output pointer!");
    }
    *xMin = viewWindow->xMin;
    *xMax = viewWindow->xMax;
    *yMin = viewWindow->yMin;
    *yMax = viewWindow->yMax;
}

void Drawer2D::SetView(double xMin, double xMax, double yMin, double yMax) {
    if (!initiated) {
        Fail("Cannot set the view, not initiated!");
    }
    if (!ViewWindow::IsShowable(xMin, xMax, yMin, yMax)) {
        Fail("Invalid view: bounds not finite or not ordered!");
    }
    ChangeAndRender(true, [&] { viewWindow->Show(xMin, xMax, yMin, yMax, proportionalZoom); });
}

void Drawer2D::ResetView() {
    if (!initiated) {
        Fail("Cannot reset the view, not initiated!");
    }
    ChangeAndRender(true, [&] { viewWindow->Reset(); });
}

void Drawer2D::HandleMouseWheel(std::int32_t x, std::int32_t y, std::int32_t delta) {
    if (!initiated) {
        Fail("Cannot handle mouse wheel, not initiated!");
    }
    // In 64 bits: the remainder stays below a notch, so no sum can overflow.
    const std::int64_t total = wheelRemainder + delta;
    const std::int64_t notches = total / PLANEPLOT_WHEEL_NOTCH;
    const std::int64_t rest = total % PLANEPLOT_WHEEL_NOTCH;
    if (notches == 0) {
        wheelRemainder = rest;
        return;
    }
    // A notch forward is what a zoom drag of ten pixels to the right does,
    // and, since the wheel zooms both axes, also ten up for independent zoom
    // (which takes each axis's steps from its own motion; proportional zoom
    // adds the two). At most 17895698 notches: the step counts fit 32 bits.
    const std::int64_t steps = -notches * PLANEPLOT_WHEEL_NOTCH_ZOOM_STEPS;
    ChangeAndRender(true, [&] {
        wheelRemainder = rest;
        viewWindow->Zoom(steps, proportionalZoom ? 0 : steps, proportionalZoom, static_cast<double>(x),
                         static_cast<double>(y));
    });
}

template <class Change>
void Drawer2D::ChangeAndRender(bool refresh, Change&& change) {
    // Prepared first, and each of these may fail with nothing changed: the
    // drawing objects a failed recreation left missing, and copies of all the
    // change and its refresh overwrite.
    if (!surface->HasResources()) {
        surface->Reinit();
    }
    const ViewState view = *viewWindow;
    const bool adaptive = adaptiveSampling;
    const bool fast = fastLines;
    const std::int64_t rest = wheelRemainder;
    std::vector<std::pair<std::size_t, FunctionGraph>> caches;
    if (refresh) {
        for (std::size_t i = 0; i < graphs.size(); ++i) {
            if (const auto* graph = std::get_if<FunctionGraph>(&graphs[i])) {
                caches.emplace_back(i, *graph);
            }
        }
    }
    try {
        change();
        if (refresh) {
            UpdateFunctionGraphCaches();
        }
        Render();
    } catch (...) {
        // The frame failed (a lost target not recreated, memory): the drawer
        // goes back to what it showed, with the samples of that view. Only
        // assignments and moves, none of which can fail.
        static_cast<ViewState&>(*viewWindow) = view;
        adaptiveSampling = adaptive;
        fastLines = fast;
        wheelRemainder = rest;
        for (auto& [index, graph] : caches) {
            std::get<FunctionGraph>(graphs[index]) = std::move(graph);
        }
        throw;
    }
}

template <class Record>
Graph Drawer2D::NewGraph() const {
    Record record;
    record.SetCacheSize(viewWindow->width);
    return Graph(std::move(record));
}

template <class Record>
void Drawer2D::AppendGraph() {
    if (!initiated) {
        Fail("Cannot add graph, not initiated!");
    }
    graphs.push_back(NewGraph<Record>());
    UpdateGraphCache(static_cast<std::int32_t>(graphs.size() - 1));
    Render();
}

template <class Record>
void Drawer2D::InsertGraphAt(std::int32_t index) {
    if (!initiated) {
        Fail("Cannot insert graph, not initiated!");
    }
    if (index < 0 || static_cast<std::size_t>(index) > graphs.size()) {
        Fail("Invalid index of inserted graph!");
    }
    graphs.insert(graphs.begin() + index, NewGraph<Record>());
    if (traced.IsSet() && traced.graph >= index) {
        ++traced.graph;
    }
    UpdateGraphCache(index);
    Render();
}

void Drawer2D::AddGraph() { AppendGraph<FunctionGraph>(); }
void Drawer2D::AddParametricGraph() { AppendGraph<ParametricGraph>(); }
void Drawer2D::InsertGraph(std::int32_t index) { InsertGraphAt<FunctionGraph>(index); }
void Drawer2D::InsertParametricGraph(std::int32_t index) { InsertGraphAt<ParametricGraph>(index); }

void Drawer2D::DeleteGraph(std::int32_t index) {
    if (!initiated) {
        Fail("Cannot delete graph, not initiated!");
    }
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        Fail("Invalid index of deleted graph!");
    }
    graphs.erase(graphs.begin() + index);
    const bool forgotten = traced.graph == index;
    if (forgotten) {
        traced = TracePoint{};
    } else if (traced.graph > index) {
        --traced.graph;
    }
    Render();
    if (forgotten && traceCallback) {
        traceCallback(-1, 0.0, 0.0, 0.0);
    }
}

std::int32_t Drawer2D::GraphCount() const {
    if (!initiated) {
        Fail("Cannot return graph count, not initiated!");
    }
    return static_cast<std::int32_t>(graphs.size());
}

void Drawer2D::RefreshGraphCache(std::int32_t index) {
    if (!initiated) {
        Fail("Cannot update graph cache, not initiated!");
    }
    UpdateGraphCache(index);
    Render();
}

void Drawer2D::RefreshGraphCaches() {
    if (!initiated) {
        Fail("Cannot update graph caches, not initiated!");
    }
    UpdateGraphCaches();
    Render();
}

void Drawer2D::UpdateGraphCache(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        Fail("Invalid index of graph!");
    }
    std::visit([&](auto& record) { Refresh(record, index); }, graphs[static_cast<std::size_t>(index)]);
}

void Drawer2D::Refresh(FunctionGraph& graph, std::int32_t index) {
    // The host writes width samples; a resize that failed part-way may have
    // left this cache at an older width, so it is brought to the view's width
    // before the host writes into it.
    if (graph.GetCacheSize() != viewWindow->width) {
        graph.SetCacheSize(viewWindow->width);
    }
    graph.Refined().Clear();
    if (updateGraphCallback) {
        updateGraphCallback(index, viewWindow->xMin, viewWindow->xMax, graph.Data(), graph.GetCacheSize());
    } else {
        std::fill_n(graph.Data(), graph.GetCacheSize(), 0.0);
    }
    if (!adaptiveSampling) {
        graph.Refined().Release();
        return;
    }
    const ViewWindow& v = *viewWindow;
    const SampleView view{v.xMin, v.xMax, graph.GetCacheSize(), v.yMin, v.yMax, v.height};
    // By reference: the slot cannot change while the refresh runs (callbacks
    // cannot re-enter), and two words keep the function object's storage local.
    const auto& callback = updateGraphCallback;
    try {
        sampler.Refine(view, graph.Data(), [&callback, index](double xMin, double xMax, double* values, int count) {
            if (callback) {
                callback(index, xMin, xMax, values, count);
            }
        }, graph.Refined());
    } catch (const std::bad_alloc&) {
        // No memory for the refinement (a window of absurd width): the
        // samples stand, and the frame draws them as it would without it.
        graph.Refined().Release();
    }
}

void Drawer2D::Refresh(ParametricGraph& graph, std::int32_t index) {
    if (!getParametricGraphSizeCallback) {
        graph.SetCacheSize(0);
        return;
    }
    int size = 0;
    getParametricGraphSizeCallback(index, &size);
    if (size <= 0) {
        Fail("Internal error: invalid parametric graph size!");
    }
    graph.SetCacheSize(size);
    if (updateParametricGraphCallback) {
        updateParametricGraphCallback(index, reinterpret_cast<double*>(graph.Data()), graph.GetCacheSize());
    } else {
        std::fill_n(graph.Data(), graph.GetCacheSize(), CurvePoint{0.0, 0.0});
    }
}

void Drawer2D::UpdateGraphCaches() {
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        UpdateGraphCache(static_cast<std::int32_t>(i));
    }
}

void Drawer2D::UpdateFunctionGraphCaches() {
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        if (std::holds_alternative<FunctionGraph>(graphs[i])) {
            UpdateGraphCache(static_cast<std::int32_t>(i));
        }
    }
}

void Drawer2D::SetPresentMode(std::int32_t mode) {
    presentMode = PresentModeToSet<PlaneplotRuntimeException>(initiated, mode);
}

void Drawer2D::HandlePaint() {
    if (!initiated) {
        Fail("Cannot render, not initiated!");
    }
    Render();
}

void Drawer2D::SetColors(const PlaneplotColors* newColors) {
    const PlaneplotColors chosen = newColors ? *newColors : OriginalColors();
    if (!IsValidColors(chosen)) {
        Fail("Invalid colors!");
    }
    ChangeAppearance(chosen, dpi);
}

void Drawer2D::GetColors(PlaneplotColors* out) const {
    if (!out || out->size != static_cast<int>(sizeof(PlaneplotColors))) {
        Fail("Invalid colors output!");
    }
    *out = colors;
}

void Drawer2D::SetDpi(double newDpi) {
    if (!IsValidDpi(newDpi)) {
        Fail("Invalid dpi!");
    }
    ChangeAppearance(colors, newDpi);
}

void Drawer2D::ChangeAppearance(const PlaneplotColors& newColors, double newDpi) {
    const DpiMetrics newMetrics = MetricsForDpi(newDpi);
    if (!initiated) {
        colors = newColors;
        dpi = newDpi;
        dpiMetrics = newMetrics;
        return;
    }
    const PlaneplotColors oldColors = colors;
    const double oldDpi = dpi;
    const DpiMetrics oldMetrics = dpiMetrics;
    const bool dpiChanges = newDpi != oldDpi;
    try {
        // The view changes with the dpi alone; colours need no refresh.
        ChangeAndRender(dpiChanges, [&] {
            colors = newColors;
            dpi = newDpi;
            dpiMetrics = newMetrics;
            surface->SetAppearance(colors, dpiMetrics.fontSize);
            surface->Reinit();
            if (dpiChanges) {
                viewWindow->SetDpiFactor(dpiMetrics.factor, proportionalZoom);
            }
        });
    } catch (...) {
        // ChangeAndRender put the view's numbers back; its factor, the
        // settings and the drawing objects made in them are ours to restore.
        colors = oldColors;
        dpi = oldDpi;
        dpiMetrics = oldMetrics;
        viewWindow->RestoreDpiFactor(oldMetrics.factor);
        surface->SetAppearance(colors, dpiMetrics.fontSize);
        surface->Discard();
        throw;
    }
}

}  // namespace QelGraphDrawer::Plane
