#include "spaceplot/Drawer3D.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>
#include <variant>

#include "common/Appearance.h"
#include "common/LabelFormat.h"
#include "common/PointerStep.h"
#include "spaceplot/Bounds.h"
#include "spaceplot/ColorMap.h"
#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer::Space {

using namespace Platform3D;

namespace {

[[noreturn]] void Fail(const char* message) { throw SpaceplotRuntimeException(message); }

// The table as first published: every later table is at least this large.
constexpr std::size_t kFirstCallbacksSize = offsetof(SpaceplotCallbacks, updateParametricSurfaceGraph3D) +
                                            sizeof(SpaceplotUpdateParametricSurfaceGraph3DContextCallback);

// The camera turns by whole 32-bit pointer deltas: a step wraps around as
// the 32-bit arithmetic it models does, instead of overflowing.
std::int32_t Wrapped(std::int64_t delta) { return static_cast<std::int32_t>(delta); }

std::uint64_t Product(int a, int b) { return static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b); }

template <class Vertex>
void Upload(Renderer3D& renderer, BaseGraph& record, const Mesh<Vertex>& mesh, std::uint8_t r, std::uint8_t g,
            std::uint8_t b) {
    if (mesh.indices.Count() == 0) {
        record.ClearMesh();
        return;
    }
    // CheckMeshSize has bounded the byte width well below 32 bits.
    renderer.UploadMesh(record, mesh.vertices, mesh.VertexBytes(), mesh.indices, r, g, b);
    record.bounds = BoxOfVertices(mesh.vertices, mesh.vertexCount);
}

}  // namespace

Drawer3D::Drawer3D(std::unique_ptr<Platform3D::System> platform) : system(std::move(platform)) {
    if (!system) {
        Fail("Internal error: no platform!");
    }
}

Drawer3D::~Drawer3D() {
    if (initiated) {
        Deinit();
    }
}

void Drawer3D::Init(WindowHandle window) {
    if (initiated) {
        Fail("Internal error: cannot initiate, already initiated!");
    }
    if (IsInvalidWindow(window)) {
        Fail("Internal error: invalid window handle!");
    }
    // Built in locals: a failure at any step frees what was made (the
    // renderer de-initialises itself) and leaves the drawer as it was.
    const bool copy = ChoosesCopy(*system, presentMode, window);
    auto newRenderer = std::make_unique<Renderer3D>(*system);
    newRenderer->SetColors(colors);
    newRenderer->SetAxesEnabled(axes);
    newRenderer->Init(window, static_cast<std::uint32_t>(multisampling), colorMap, copy);
    auto newCamera = std::make_unique<Camera3D>(*system);
    newCamera->Init(window);
    renderer = std::move(newRenderer);
    camera = std::move(newCamera);
    // A device without the count asked for draws with one sample and says
    // so; the count asked for is kept for the next Init.
    wheelRemainder = 0;
    initiated = true;
}

void Drawer3D::Deinit() {
    if (!initiated) {
        Fail("Internal error: Cannot deinitiate, drawer is not initiated!");
    }
    ClearGraphs();
    workspace.Release();
    if (renderer->IsInitiated()) {
        renderer->Deinit();
    }
    renderer.reset();
    camera.reset();
    labelAtlas.Clear();
    labels.clear();
    initiated = false;
}

void Drawer3D::ClearGraphs() {
    // The records give their buffers back in list order, whatever order the
    // container would destroy them in.
    for (Graph& graph : graphs) {
        RecordOf(graph).ClearMesh();
    }
    graphs.clear();
}

void Drawer3D::RefreshAllAndRender() {
    if (initiated) {
        Recovering([&] { UpdateGraphCaches(); }, [] {});
        Render();
    }
}

template <class Step, class Again>
void Drawer3D::Recovering(Step&& step, Again&& again) {
    // A recovery that failed earlier left nothing to draw with: try again first.
    if (renderer->IsLost()) {
        Recover();
    }
    try {
        step();
        return;
    } catch (const SpaceplotDeviceLostException&) {
    }
    Recover();
    try {
        again();
    } catch (const SpaceplotDeviceLostException&) {
        DropDevice();
        throw;
    }
}

void Drawer3D::Recover() {
    DropDevice();
    if (recoveryTried) {
        Fail("Internal error: Cannot render, the device is lost!");
    }
    recoveryTried = true;
    // The meshes come from the host again, as a refresh of every graph
    // fetches them: keeping a copy of each in memory would double what
    // every graph costs for an event most sessions never see. A recovery
    // that fails anywhere gives everything back, so that the next attempt
    // starts from nothing and no graph is left without its mesh unnoticed.
    try {
        renderer->Recreate(static_cast<std::uint32_t>(multisampling), colorMap);
        UpdateGraphCaches();
    } catch (...) {
        DropDevice();
        throw;
    }
}

void Drawer3D::DropDevice() {
    for (Graph& graph : graphs) {
        RecordOf(graph).ClearMesh();
    }
    // The atlas's pixels live on the device: a new one needs a new layout.
    labelAtlas.Clear();
    if (renderer->IsInitiated()) {
        renderer->LoseDevice();
    }
}

// The seven setters store the pointer first; the refresh may then fail.
void Drawer3D::SetGetGraphRangesCallback(GetGraphRangesCallback callback) {
    getGraphRangesCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetGetFunctionGraphPropertiesCallback(GetFunctionGraphPropertiesCallback callback) {
    getFunctionGraphPropertiesCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetUpdateFunctionGraphCallback(UpdateFunctionGraphCallback callback) {
    updateFunctionGraphCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetGetParametricGraph3DPropertiesCallback(GetParametricGraph3DPropertiesCallback callback) {
    getParametricGraph3DPropertiesCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetUpdateParametricGraph3DCallback(UpdateParametricGraph3DCallback callback) {
    updateParametricGraph3DCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetGetParametricSurfaceGraph3DPropertiesCallback(
    GetParametricSurfaceGraph3DPropertiesCallback callback) {
    getParametricSurfaceGraph3DPropertiesCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetUpdateParametricSurfaceGraph3DCallback(UpdateParametricSurfaceGraph3DCallback callback) {
    updateParametricSurfaceGraph3DCallback.Set(callback);
    RefreshAllAndRender();
}

void Drawer3D::SetCallbacks(const SpaceplotCallbacks* table, void* context) {
    SpaceplotCallbacks known{};
    if (table) {
        const std::size_t size = CheckedTableSize<SpaceplotRuntimeException>(table, kFirstCallbacksSize);
        known.getGraphRanges = TableField<SpaceplotGetGraphRangesContextCallback>(table, size, offsetof(SpaceplotCallbacks, getGraphRanges));
        known.getFunctionGraphProperties = TableField<SpaceplotGetFunctionGraphPropertiesContextCallback>(table, size, offsetof(SpaceplotCallbacks, getFunctionGraphProperties));
        known.updateFunctionGraph = TableField<SpaceplotUpdateFunctionGraphContextCallback>(table, size, offsetof(SpaceplotCallbacks, updateFunctionGraph));
        known.getParametricGraph3DProperties = TableField<SpaceplotGetParametricGraph3DPropertiesContextCallback>(table, size, offsetof(SpaceplotCallbacks, getParametricGraph3DProperties));
        known.updateParametricGraph3D = TableField<SpaceplotUpdateParametricGraph3DContextCallback>(table, size, offsetof(SpaceplotCallbacks, updateParametricGraph3D));
        known.getParametricSurfaceGraph3DProperties = TableField<SpaceplotGetParametricSurfaceGraph3DPropertiesContextCallback>(table, size, offsetof(SpaceplotCallbacks, getParametricSurfaceGraph3DProperties));
        known.updateParametricSurfaceGraph3D = TableField<SpaceplotUpdateParametricSurfaceGraph3DContextCallback>(table, size, offsetof(SpaceplotCallbacks, updateParametricSurfaceGraph3D));
    }
    getGraphRangesCallback.Set(known.getGraphRanges, context);
    getFunctionGraphPropertiesCallback.Set(known.getFunctionGraphProperties, context);
    updateFunctionGraphCallback.Set(known.updateFunctionGraph, context);
    getParametricGraph3DPropertiesCallback.Set(known.getParametricGraph3DProperties, context);
    updateParametricGraph3DCallback.Set(known.updateParametricGraph3D, context);
    getParametricSurfaceGraph3DPropertiesCallback.Set(known.getParametricSurfaceGraph3DProperties, context);
    updateParametricSurfaceGraph3DCallback.Set(known.updateParametricSurfaceGraph3D, context);
    RefreshAllAndRender();
}

void Drawer3D::HandleResize() {
    if (!initiated) {
        Fail("Internal error: Cannot handle resize, not initiated!");
    }
    Recovering([&] { renderer->HandleResize(); }, [] {});
    camera->HandleResize();
    Render();
}

void Drawer3D::HandlePaint() {
    if (!initiated) {
        Fail("Internal error: Cannot render, not initiated!");
    }
    Render();
}

void Drawer3D::HandleMouseDown(std::int32_t, std::int32_t, std::int32_t button) {
    if (!initiated) {
        Fail("Internal error: cannot handle mouse down, not initiated!");
    }
    if (dragMode == DragMode::None) {
        if (button == SPACEPLOT_BUTTON_ROTATE) {
            dragMode = DragMode::Rotate;
        } else if (button == SPACEPLOT_BUTTON_ZOOM) {
            dragMode = DragMode::Zoom;
        }
    }
}

void Drawer3D::HandleMouseMove(std::int32_t x, std::int32_t y, std::int32_t buttons) {
    if (!initiated) {
        Fail("Internal error: cannot handle mouse up, not initiated!");
    }
    const PointerStep step = StepBetween(lastMouseX, lastMouseY, x, y);
    const std::int32_t dx = Wrapped(step.dx);
    const std::int32_t dy = Wrapped(step.dy);
    if (dragMode == DragMode::Rotate) {
        if (buttons & SPACEPLOT_HELD_ROTATE) {
            camera->Rotate(dx, dy);
            Render();
        } else {
            dragMode = DragMode::None;
        }
    } else if (dragMode == DragMode::Zoom) {
        if (buttons & SPACEPLOT_HELD_ZOOM) {
            camera->Zoom(dx, dy);
            Render();
        } else {
            dragMode = DragMode::None;
        }
    }
    lastMouseX = x;
    lastMouseY = y;
}

void Drawer3D::HandleMouseUp(std::int32_t button) {
    if (!initiated) {
        Fail("Internal error: cannot handle mouse up, not initiated!");
    }
    if (dragMode == DragMode::Zoom && (button & SPACEPLOT_RELEASE_ZOOM)) {
        dragMode = DragMode::None;
    }
}

void Drawer3D::HandleMouseWheel(std::int32_t, std::int32_t, std::int32_t delta) {
    if (!initiated) {
        Fail("Cannot handle mouse wheel, not initiated!");
    }
    // In 64 bits: the remainder stays below a notch, so no sum can overflow.
    const std::int64_t total = wheelRemainder + delta;
    const std::int64_t notches = total / SPACEPLOT_WHEEL_NOTCH;
    const std::int64_t remainder = total % SPACEPLOT_WHEEL_NOTCH;
    if (notches == 0) {
        wheelRemainder = remainder;
        return;
    }
    // Forward narrows the field of view: a drag upwards by as many pixels.
    // At most 17895698 notches, so the step count fits 32 bits.
    MoveCamera([&](Camera3D& moved) {
        moved.Zoom(0, static_cast<std::int32_t>(-notches * SPACEPLOT_WHEEL_NOTCH_ZOOM_STEPS));
    });
    wheelRemainder = remainder;
}

template <class Move>
void Drawer3D::MoveCamera(Move&& move) {
    // The move is made on a copy, which the frame is drawn from; the copies
    // trade places again when the frame fails.
    auto moved = std::make_unique<Camera3D>(*camera);
    move(*moved);
    camera.swap(moved);
    try {
        Render();
    } catch (...) {
        camera.swap(moved);
        throw;
    }
}

void Drawer3D::GetCamera(float* pitch, float* yaw, float* fieldOfView) const {
    if (!initiated) {
        Fail("Cannot read the camera, not initiated!");
    }
    if (pitch == nullptr || yaw == nullptr || fieldOfView == nullptr) {
        Fail("Cannot read the camera into nothing!");
    }
    *pitch = camera->Pitch();
    *yaw = camera->Yaw();
    *fieldOfView = camera->FieldOfView();
}

void Drawer3D::SetCamera(float pitch, float yaw, float fieldOfView) {
    if (!initiated) {
        Fail("Cannot set the camera, not initiated!");
    }
    MoveCamera([&](Camera3D& moved) { moved.Set(pitch, yaw, fieldOfView); });
}

void Drawer3D::ResetCamera() {
    if (!initiated) {
        Fail("Cannot reset the camera, not initiated!");
    }
    MoveCamera([](Camera3D& moved) { moved.Reset(); });
}

void Drawer3D::RenderToBitmap(void* pixels, std::int32_t width, std::int32_t height, std::int32_t stride) {
    if (!initiated) {
        Fail("Cannot render to bitmap, not initiated!");
    }
    if (pixels == nullptr) {
        Fail("Cannot render to bitmap: no pixels!");
    }
    Rect client{0, 0, 0, 0};
    system->GetClientRect(renderer->Window(), &client);
    if (width <= 0 || height <= 0 || static_cast<std::uint32_t>(width) != Platform::Extent(client.left, client.right) ||
        static_cast<std::uint32_t>(height) != Platform::Extent(client.top, client.bottom)) {
        Fail("Cannot render to bitmap: not the size of the window!");
    }
    // The host's rows must hold a row of pixels each, and their total must
    // be a size the host could have computed as an int.
    if (static_cast<std::int64_t>(stride) < 4 * static_cast<std::int64_t>(width) ||
        static_cast<std::int64_t>(height) * stride > std::numeric_limits<std::int32_t>::max()) {
        Fail("Cannot render to bitmap: invalid stride!");
    }
    // The picture is drawn again whole on a device made again.
    const auto picture = [&] {
        if (!renderer->IsInitiated()) {
            Fail("Internal error: Cannot render, renderer not initiated!");
        }
        const SceneConstants scene{Matrix4::Identity(), camera->GetCameraMatrix(), camera->GetProjectionMatrix(),
                                   camera->GetLightPosition()};
        PrepareAxes();
        renderer->DrawToMemory(camera->GetViewport(), scene, graphs, static_cast<std::uint32_t>(width),
                               static_cast<std::uint32_t>(height), static_cast<std::uint8_t*>(pixels),
                               static_cast<std::size_t>(stride));
    };
    Recovering(picture, picture);
}

void Drawer3D::SetMultisampling(std::int32_t samples) {
    if (!initiated) {
        Fail("Cannot set multisampling, not initiated!");
    }
    if (samples < 1) {
        Fail("Invalid sample count!");
    }
    const auto change = [&] {
        if (!renderer->IsInitiated()) {
            Fail("Internal error: Cannot render, renderer not initiated!");
        }
        renderer->SetSampleCount(static_cast<std::uint32_t>(samples));
    };
    Recovering(change, change);
    const std::int32_t before = multisampling;
    multisampling = samples;
    try {
        Render();
    } catch (...) {
        // Only a device lost for good fails the frame here: nothing is left
        // drawn at the new count, and the next recovery makes the old one.
        multisampling = before;
        throw;
    }
}

void Drawer3D::SetColors(const SpaceplotColors* newColors) {
    const SpaceplotColors chosen = newColors ? *newColors : SpaceplotColors SPACEPLOT_COLORS_ORIGINAL;
    const SpaceplotColor* all[] = {&chosen.backgroundTop, &chosen.backgroundBottom};
    bool valid = chosen.size == static_cast<int>(sizeof(SpaceplotColors));
    for (const SpaceplotColor* c : all) {
        valid = valid && IsColorComponent(c->red) && IsColorComponent(c->green) && IsColorComponent(c->blue) &&
                IsColorComponent(c->alpha);
    }
    if (!valid) {
        Fail("Invalid colors!");
    }
    if (!initiated) {
        colors = chosen;
        return;
    }
    const auto change = [&] {
        if (!renderer->IsInitiated()) {
            Fail("Internal error: Cannot render, renderer not initiated!");
        }
        renderer->SetColors(chosen);
    };
    Recovering(change, change);
    const SpaceplotColors before = colors;
    colors = chosen;
    try {
        Render();
    } catch (...) {
        // Only a device lost for good fails the frame here; should the old
        // background not be made again at once, the device goes, and the
        // next recovery makes it from the colours kept.
        colors = before;
        try {
            renderer->SetColors(before);
        } catch (...) {
            DropDevice();
            renderer->KeepColors(before);
        }
        throw;
    }
}

void Drawer3D::GetColors(SpaceplotColors* out) const {
    if (out == nullptr || out->size != static_cast<int>(sizeof(SpaceplotColors))) {
        Fail("Cannot read the colors into nothing!");
    }
    *out = colors;
}

void Drawer3D::SetDpi(double value) {
    if (!IsValidDpi(value)) {
        Fail("Invalid dpi!");
    }
    dpi = value;
}

void Drawer3D::GetDpi(float* out) const {
    if (out == nullptr) {
        Fail("Cannot read the dpi into nothing!");
    }
    *out = static_cast<float>(dpi);
}

void Drawer3D::SetPresentMode(std::int32_t mode) {
    presentMode = PresentModeToSet<SpaceplotRuntimeException>(initiated, mode);
}

void Drawer3D::GetMultisampling(std::int32_t* samples) const {
    if (samples == nullptr) {
        Fail("Cannot read multisampling into nothing!");
    }
    const bool drawing = initiated && renderer->IsInitiated();
    *samples = drawing ? static_cast<std::int32_t>(renderer->SampleCount()) : multisampling;
}

void Drawer3D::SetColorMap(std::int32_t map) {
    if (!IsColorMapCode(map)) {
        Fail("Invalid colour map!");
    }
    ReserveLabels();
    if (!initiated) {
        colorMap = map;
        return;
    }
    const std::int32_t before = colorMap;
    const auto change = [&] {
        if (!renderer->IsInitiated()) {
            Fail("Internal error: Cannot render, renderer not initiated!");
        }
        renderer->SetColorMap(map);
    };
    // A device made again on the way is made with the map asked for.
    colorMap = map;
    try {
        Recovering(change, change);
        Render();
    } catch (...) {
        // Only a device lost for good gets here after the change: nothing is
        // left drawn with the new map, and the next recovery makes the old one.
        colorMap = before;
        if (renderer->IsInitiated() && renderer->ColorMap() != before) {
            // A device made again with the new map, whose old map cannot be
            // made back: given back whole, the next export makes it again.
            try {
                renderer->SetColorMap(before);
            } catch (...) {
                DropDevice();
            }
        }
        throw;
    }
}

void Drawer3D::GetColorMap(std::int32_t* map) const {
    if (map == nullptr) {
        Fail("Cannot read the colour map into nothing!");
    }
    *map = colorMap;
}

template <class Record>
void Drawer3D::AppendGraph(const char* notInitiatedMessage) {
    if (!initiated) {
        Fail(notInitiatedMessage);
    }
    graphs.emplace_back(Record{});
    Recovering([&] { UpdateGraphCache(static_cast<std::int32_t>(graphs.size() - 1)); }, [] {});
    Render();
}

void Drawer3D::AddGraph() { AppendGraph<FunctionGraph>("Cannot add graph, not initiated!"); }

void Drawer3D::AddParametricGraph() { AppendGraph<ParametricGraph>("Cannot add parametric graph, not initiated!"); }

void Drawer3D::AddParametricSurfaceGraph() {
    AppendGraph<ParametricSurfaceGraph>("Cannot add parametric surface graph, not initiated!");
}

void Drawer3D::DeleteGraph(std::int32_t index) {
    if (!initiated) {
        Fail("Cannot delete graph, not initiated!");
    }
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        Fail("Invalid index of deleted graph!");
    }
    // Released before the list closes up, so that no other record's buffers
    // are touched in between.
    RecordOf(graphs[static_cast<std::size_t>(index)]).ClearMesh();
    graphs.erase(graphs.begin() + index);
    Render();
}

void Drawer3D::RefreshGraphCache(std::int32_t index) {
    if (!initiated) {
        Fail("Cannot update graph cache, not initiated!");
    }
    Recovering([&] { UpdateGraphCache(index); }, [] {});
    Render();
}

void Drawer3D::RefreshGraphCaches() {
    if (!initiated) {
        Fail("Cannot update graph caches, not initiated!");
    }
    Recovering([&] { UpdateGraphCaches(); }, [] {});
    Render();
}

void Drawer3D::UpdateGraphCache(std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        Fail("Invalid index of graph!");
    }
    try {
        std::visit([&](auto& record) { Refresh(record, index); }, graphs[static_cast<std::size_t>(index)]);
    } catch (const std::bad_alloc&) {
        Fail("Cannot update graph, out of memory!");
    }
}

void Drawer3D::UpdateGraphCaches() {
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        UpdateGraphCache(static_cast<std::int32_t>(i));
    }
}

// The outputs are preset with the defaults so that a host which leaves one
// unwritten gets a defined value rather than stack garbage.
void Drawer3D::Refresh(FunctionGraph& record, std::int32_t index) {
    double xMin = -10.0, xMax = 10.0, yMin = -10.0, yMax = 10.0;
    if (getGraphRangesCallback) {
        getGraphRangesCallback(&xMin, &xMax, &yMin, &yMax);
    }
    int xCount = 100, yCount = 100;
    std::uint8_t r = 255, g = 0, b = 0;
    if (getFunctionGraphPropertiesCallback) {
        getFunctionGraphPropertiesCallback(index, &xCount, &yCount, &r, &g, &b);
    }
    // A negative count is no size to allocate; a count of 0 still reaches the
    // host (with somewhere valid to write nothing) and leaves no mesh.
    if (xCount < 0 || yCount < 0) {
        record.ClearMesh();
        return;
    }
    if (xCount == 0 || yCount == 0) {
        double none = 0.0;
        if (updateFunctionGraphCallback) {
            updateFunctionGraphCallback(index, xMin, xMax, yMin, yMax, &none, xCount, yCount);
        }
        record.ClearMesh();
        return;
    }
    // The largest array per point is the vertex: 32 bytes.
    const std::uint64_t points = Product(xCount, yCount);
    CheckMeshSize(points, sizeof(SurfaceVertex));
    double* values = workspace.HostSamples(points);
    if (updateFunctionGraphCallback) {
        updateFunctionGraphCallback(index, xMin, xMax, yMin, yMax, values, xCount, yCount);
    }
    Upload(*renderer, record, MakeFunctionMesh(workspace, values, xCount, yCount, xMin, xMax, yMin, yMax), r, g, b);
}

void Drawer3D::Refresh(ParametricGraph& record, std::int32_t index) {
    int count = 100;
    double tMin = 0.0, tMax = 1.0;
    std::uint8_t r = 255, g = 0, b = 0;
    if (getParametricGraph3DPropertiesCallback) {
        getParametricGraph3DPropertiesCallback(index, &count, &tMin, &tMax, &r, &g, &b);
    }
    if (count < 0) {
        record.ClearMesh();
        return;
    }
    if (count == 0) {
        double none[3] = {};
        if (updateParametricGraph3DCallback) {
            updateParametricGraph3DCallback(index, tMin, tMax, none, count);
        }
        record.ClearMesh();
        return;
    }
    // The largest array per point is the host's triple of doubles: 24 bytes.
    const std::uint64_t points = static_cast<std::uint64_t>(count);
    CheckMeshSize(points, 3 * sizeof(double));
    double* coordinates = workspace.HostSamples(3 * points);
    if (updateParametricGraph3DCallback) {
        updateParametricGraph3DCallback(index, tMin, tMax, coordinates, count);
    }
    Upload(*renderer, record, MakeCurveMesh(workspace, coordinates, count), r, g, b);
}

void Drawer3D::Refresh(ParametricSurfaceGraph& record, std::int32_t index) {
    int uCount = 100, vCount = 100;
    double uMin = -10.0, uMax = 10.0, vMin = -10.0, vMax = 10.0;
    std::uint8_t r = 255, g = 0, b = 0;
    if (getParametricSurfaceGraph3DPropertiesCallback) {
        getParametricSurfaceGraph3DPropertiesCallback(index, &uCount, &vCount, &uMin, &uMax, &vMin, &vMax, &r, &g,
                                                      &b);
    }
    if (uCount < 0 || vCount < 0) {
        record.ClearMesh();
        return;
    }
    if (uCount == 0 || vCount == 0) {
        double none[3] = {};
        if (updateParametricSurfaceGraph3DCallback) {
            updateParametricSurfaceGraph3DCallback(index, uMin, uMax, vMin, vMax, none, uCount, vCount);
        }
        record.ClearMesh();
        return;
    }
    const std::uint64_t points = Product(uCount, vCount);
    CheckMeshSize(points, sizeof(SurfaceVertex));
    double* coordinates = workspace.HostSamples(3 * points);
    if (updateParametricSurfaceGraph3DCallback) {
        updateParametricSurfaceGraph3DCallback(index, uMin, uMax, vMin, vMax, coordinates, uCount, vCount);
    }
    Upload(*renderer, record, MakeParametricSurfaceMesh(workspace, coordinates, uCount, vCount), r, g, b);
}

void Drawer3D::Render() {
    if (!initiated) {
        Fail("Internal error: Cannot render, not initiated!");
    }
    // A frame lost at its present is drawn again whole on the device made again.
    Recovering([&] { DrawFrame(); }, [&] { DrawFrame(); });
}

void Drawer3D::DrawFrame() {
    // A failed resize leaves the drawer initiated around a released renderer.
    if (!renderer->IsInitiated()) {
        Fail("Internal error: Cannot render, renderer not initiated!");
    }
    const SceneConstants scene{Matrix4::Identity(), camera->GetCameraMatrix(), camera->GetProjectionMatrix(),
                               camera->GetLightPosition()};
    PrepareAxes();
    renderer->DrawFrame(camera->GetViewport(), scene, graphs);
}

// ---- Picking

void Drawer3D::Pick(std::int32_t x, std::int32_t y, std::int32_t* graphIndex, float* worldX, float* worldY,
                    float* worldZ) {
    if (!initiated) {
        Fail("Cannot pick, not initiated!");
    }
    if (graphIndex == nullptr || worldX == nullptr || worldY == nullptr || worldZ == nullptr) {
        Fail("Cannot pick into nothing!");
    }
    const Viewport viewport = camera->GetViewport();
    if (x < 0 || y < 0 || static_cast<double>(x) >= static_cast<double>(viewport.width) ||
        static_cast<double>(y) >= static_cast<double>(viewport.height)) {
        Fail("Cannot pick outside the window!");
    }
    Renderer3D::Picked picked{};
    // A pick lost on its device is taken again whole on the device made again.
    const auto take = [&] {
        if (!renderer->IsInitiated()) {
            Fail("Internal error: Cannot pick, renderer not initiated!");
        }
        const SceneConstants scene{Matrix4::Identity(), camera->GetCameraMatrix(), camera->GetProjectionMatrix(),
                                   camera->GetLightPosition()};
        picked = renderer->Pick(viewport, scene, graphs, static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    };
    Recovering(take, take);
    *graphIndex = picked.graphIndex;
    *worldX = picked.world.x;
    *worldY = picked.world.y;
    *worldZ = picked.world.z;
}

// ---- Axes ----------------------------------------------------------------

void Drawer3D::SetAxes(std::int32_t on) {
    if (on != 0 && on != 1) {
        Fail("Invalid axes setting: 0 or 1!");
    }
    if ((on == 1) == axes) {
        return;
    }
    ChangeAxes([&] { axes = on == 1; });
}

void Drawer3D::GetAxes(std::int32_t* on) const {
    if (on == nullptr) {
        Fail("Cannot read the axes setting into nothing!");
    }
    *on = axes ? 1 : 0;
}

void Drawer3D::SetAxesBox(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax) {
    AxesBox box;
    if (!HostBoxToWorld(xMin, xMax, yMin, yMax, zMin, zMax, &box)) {
        Fail("Invalid axes box: every bound finite, within float range, and each minimum at most its maximum!");
    }
    ChangeAxes([&] {
        hostBox = box;
        hostBoxSet = true;
    });
}

void Drawer3D::ResetAxesBox() {
    ChangeAxes([&] { hostBoxSet = false; });
}

AxesBox Drawer3D::CurrentAxesBox() const {
    if (hostBoxSet) {
        return hostBox;
    }
    AxesBox box;
    for (const Graph& graph : graphs) {
        const BaseGraph& record = RecordOf(graph);
        if (record.hasMesh) {
            box.Add(record.bounds);
        }
    }
    return box;
}

template <class Change>
void Drawer3D::ChangeAxes(Change&& change) {
    // Storage first, before anything changes: a frame with axes allocates nothing.
    axesLineWork.resize(kMaxAxesLineVertices);
    for (std::vector<double>& ticks : axesTicks) {
        ticks.reserve(kMaxTicks + 1);
    }
    ReserveLabels();
    const bool beforeAxes = axes;
    const bool beforeHostBoxSet = hostBoxSet;
    const AxesBox beforeHostBox = hostBox;
    change();
    // The box is also the colour map's range: a map on shows its change too.
    const bool drawn = axes || beforeAxes || colorMap != SPACEPLOT_COLOR_MAP_OFF;
    if (!initiated || !drawn) {
        return;
    }
    try {
        renderer->SetAxesEnabled(axes);
        Render();
    } catch (...) {
        axes = beforeAxes;
        hostBoxSet = beforeHostBoxSet;
        hostBox = beforeHostBox;
        try {
            renderer->SetAxesEnabled(axes);
        } catch (...) {
            // Only turning back on can fail here; the frames then draw no axes.
        }
        throw;
    }
}

void Drawer3D::ReserveLabels() {
    axesLabelText.reserve(32);
    labels.reserve(kMaxScreenLabels);
    labelAtlas.Reserve();
}

void Drawer3D::PrepareAxes() {
    if (!axes && colorMap == SPACEPLOT_COLOR_MAP_OFF) {
        labels.clear();
        return;
    }
    const AxesBox box = CurrentAxesBox();
    if (axes) {
        AxesLineCounts counts;
        if (!box.empty) {
            const Matrix4 view = camera->GetCameraMatrix();
            const Matrix4 projection = camera->GetProjectionMatrix();
            const Viewport viewport = camera->GetViewport();
            const Float4 eye = EyeOf(view);
            const auto measure = [&](double v) {
                FormatLabelInto(v, axesLabelText);
                return EstimateLabelSize(axesLabelText, LabelFontSize());
            };
            std::array<double, 3> steps{};
            for (int axis = 0; axis < 3; ++axis) {
                std::vector<double>& ticks = axesTicks[static_cast<std::size_t>(axis)];
                std::array<double, 3> a = NearestEdgeStart(box, eye, axis);
                std::array<double, 3> b = a;
                b[static_cast<std::size_t>(axis)] = box.hi[static_cast<std::size_t>(axis)];
                const ScreenPoint sa = Project(view, projection, viewport, a[0], a[1], a[2]);
                const ScreenPoint sb = Project(view, projection, viewport, b[0], b[1], b[2]);
                ticks.clear();
                if (!sa.visible || !sb.visible) {
                    continue;
                }
                const double length = std::hypot(sb.x - sa.x, sb.y - sa.y);
                const double dx = length > 0.0 ? (sb.x - sa.x) / length : 1.0;
                const double dy = length > 0.0 ? (sb.y - sa.y) / length : 0.0;
                steps[static_cast<std::size_t>(axis)] =
                    SearchTickStep(box.lo[static_cast<std::size_t>(axis)], box.hi[static_cast<std::size_t>(axis)],
                                   length, dx, dy, measure, ticks)
                        .step;
            }
            counts = WriteAxesLines(box, BackFaces(box, eye), {&axesTicks[0], &axesTicks[1], &axesTicks[2]}, steps,
                                    axesLineWork.data(), static_cast<std::uint32_t>(axesLineWork.size()));
        }
        renderer->SetAxesLines(axesLineWork.data(), counts);
    } else {
        for (std::vector<double>& ticks : axesTicks) {
            ticks.clear();
        }
    }
    if (colorMap != SPACEPLOT_COLOR_MAP_OFF) {
        renderer->SetHeightRange(HostBoxOf(box));
    }
    PrepareLabels(box);
}

void Drawer3D::PrepareLabels(const AxesBox& box) {
    const Matrix4 view = camera->GetCameraMatrix();
    const Matrix4 projection = camera->GetProjectionMatrix();
    LabelFrame frame;
    frame.box = axes ? &box : nullptr;
    frame.ticks = &axesTicks;
    frame.view = &view;
    frame.projection = &projection;
    frame.viewport = camera->GetViewport();
    frame.fontSize = LabelFontSize();
    ColorBarLabels bar;
    if (colorMap != SPACEPLOT_COLOR_MAP_OFF) {
        bar = ColorBarLabelsFor(HostBoxOf(box));
        frame.barValues = bar.values;
        frame.barClipY = bar.clipY;
        frame.barCount = bar.count;
        frame.barStripClip = {kColorBar.left - kColorBar.frame, kColorBar.right + kColorBar.frame,
                              kColorBar.bottom - kColorBar.frame, kColorBar.top + kColorBar.frame};
    }
    PlaceLabels(frame, labels, axesLabelText);
    labelAtlas.Assign(labels, frame.fontSize);
    renderer->SetLabels(&labels, &labelAtlas, frame.fontSize);
}

}  // namespace QelGraphDrawer::Space
