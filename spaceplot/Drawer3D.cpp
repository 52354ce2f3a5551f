#include "spaceplot/Drawer3D.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer {

using namespace Platform3D;

namespace {

// "SceneConstantBuffer" as the vertex programs read it.
struct SceneConstants {
    Matrix4 object;
    Matrix4 camera;
    Matrix4 projection;
    Float4 lightPosition;
};
static_assert(sizeof(SceneConstants) == 208 && std::is_trivially_copyable_v<SceneConstants>);
static_assert(sizeof(Float4) == 16);  // "ObjectConstantBuffer"
static_assert(sizeof(Viewport) == sizeof(Platform3D::Viewport));

// The arrays of one refresh are sized from host counts: anything that cannot
// be allocated fails the refresh and leaves the record as it was.
template <class T>
std::vector<T> AllocateSamples(std::uint64_t count) {
    try {
        return std::vector<T>(count, T{});
    } catch (const std::bad_alloc&) {
        throw SpaceplotRuntimeException("Cannot update graph, out of memory!");
    }
}

// Pointer deltas wrap like the 32-bit arithmetic they model instead of overflowing.
int Delta(int to, int from) { return static_cast<int>(static_cast<std::uint32_t>(to) - static_cast<std::uint32_t>(from)); }

std::uint64_t Product(int a, int b) { return static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b); }

}  // namespace

Drawer3D::Drawer3D(std::unique_ptr<System> system) : system(std::move(system)) {}

Drawer3D::~Drawer3D() {
    if (initiated) {
        Deinit();
    }
}

void Drawer3D::Init(WindowHandle newWindow) {
    if (initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot initiate, already initiated!");
    }
    if (IsInvalidWindow(newWindow)) {
        throw SpaceplotRuntimeException("Internal error: invalid window handle!");
    }
    window = newWindow;
    try {
        renderer = std::make_unique<Renderer3D>(*system);
        renderer->Init(window);
        camera = std::make_unique<Camera3D>(*system);
        camera->Init(window);
    } catch (...) {
        camera.reset();
        if (renderer && renderer->initiated) {
            renderer->Deinit();
        }
        renderer.reset();
        window = InvalidWindow();
        throw;
    }
    initiated = true;
}

void Drawer3D::Deinit() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot deinitiate, drawer is not initiated!");
    }
    for (auto& graph : graphs) {
        graph.reset();
    }
    graphs.clear();
    if (renderer) {
        if (renderer->initiated) {
            renderer->Deinit();
        }
        renderer.reset();
    }
    camera.reset();
    window = InvalidWindow();
    initiated = false;
}

template <class Graph>
void Drawer3D::AppendGraph(const char* notInitiatedMessage) {
    if (!initiated) {
        throw SpaceplotRuntimeException(notInitiatedMessage);
    }
    graphs.push_back(std::make_unique<Graph>());
    UpdateGraphCache(static_cast<int>(graphs.size() - 1));
    Render();
}

void Drawer3D::AddGraph() { AppendGraph<FunctionGraph>("Cannot add graph, not initiated!"); }

void Drawer3D::AddParametricGraph() { AppendGraph<ParametricGraph>("Cannot add parametric graph, not initiated!"); }

void Drawer3D::AddParametricSurfaceGraph() {
    AppendGraph<ParametricSurfaceGraph>("Cannot add parametric surface graph, not initiated!");
}

void Drawer3D::DeleteGraph(int index) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Cannot delete graph, not initiated!");
    }
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        throw SpaceplotRuntimeException("Invalid index of deleted graph!");
    }
    graphs.erase(graphs.begin() + index);
    Render();
}

void Drawer3D::UpdateGraphCache(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= graphs.size()) {
        throw SpaceplotRuntimeException("Invalid index of graph!");
    }
    BaseGraph& record = *graphs[static_cast<std::size_t>(index)];
    const int kind = record.GetKind();
    const bool matches = (kind == GraphKind::Function && dynamic_cast<FunctionGraph*>(&record)) ||
                         (kind == GraphKind::Parametric && dynamic_cast<ParametricGraph*>(&record)) ||
                         (kind == GraphKind::ParametricSurface && dynamic_cast<ParametricSurfaceGraph*>(&record));
    if (!matches) {
        throw SpaceplotRuntimeException("Internal error: corrupted graph!");
    }
    try {
        switch (kind) {
            case GraphKind::Function:
                BuildFunctionMesh(record, index);
                break;
            case GraphKind::Parametric:
                BuildCurveMesh(record, index);
                break;
            default:
                BuildParametricSurfaceMesh(record, index);
                break;
        }
    } catch (const std::bad_alloc&) {
        throw SpaceplotRuntimeException("Cannot update graph, out of memory!");
    }
}

void Drawer3D::UpdateGraphCaches() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Cannot update graph caches, not initiated!");
    }
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        UpdateGraphCache(static_cast<int>(i));
    }
    Render();
}

void Drawer3D::RefreshGraph(int index) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Cannot update graph cache, not initiated!");
    }
    UpdateGraphCache(index);
    Render();
}

void Drawer3D::RefreshAfterCallbackChange() {
    if (!initiated) {
        return;
    }
    for (std::size_t i = 0; i < graphs.size(); ++i) {
        UpdateGraphCache(static_cast<int>(i));
    }
    Render();
}

// The outputs are preset with the defaults so that a host which leaves one
// unwritten gets a defined value rather than stack garbage.
void Drawer3D::BuildFunctionMesh(BaseGraph& record, int index) {
    double xMin = -10.0, xMax = 10.0, yMin = -10.0, yMax = 10.0;
    if (getGraphRangesCallback) {
        getGraphRangesCallback(&xMin, &xMax, &yMin, &yMax);
    }
    int xCount = 100, yCount = 100;
    std::uint8_t r = 255, g = 0, b = 0;
    if (getFunctionGraphPropertiesCallback) {
        getFunctionGraphPropertiesCallback(index, &xCount, &yCount, &r, &g, &b);
    }
    if (xCount <= 0 || yCount <= 0) {
        record.ClearMesh();
        return;
    }
    // The largest array per point is the vertex: 32 bytes.
    const std::uint64_t points = Product(xCount, yCount);
    CheckMeshSize(points, sizeof(SurfaceVertex));
    std::vector<double> values = AllocateSamples<double>(points);
    if (updateFunctionGraphCallback) {
        updateFunctionGraphCallback(index, xMin, xMax, yMin, yMax, values.data(), xCount, yCount);
    }
    const Mesh<SurfaceVertex> mesh = MakeFunctionMesh(values.data(), xCount, yCount, xMin, xMax, yMin, yMax);
    if (mesh.indices.Count() == 0) {
        record.ClearMesh();
        return;
    }
    UploadMesh(record, mesh.vertices, mesh.indices, r, g, b);
}

void Drawer3D::BuildCurveMesh(BaseGraph& record, int index) {
    int count = 100;
    double tMin = 0.0, tMax = 1.0;
    std::uint8_t r = 255, g = 0, b = 0;
    if (getParametricGraph3DPropertiesCallback) {
        getParametricGraph3DPropertiesCallback(index, &count, &tMin, &tMax, &r, &g, &b);
    }
    if (count <= 0) {
        record.ClearMesh();
        return;
    }
    // The largest array per point is the host's triple of doubles: 24 bytes.
    const std::uint64_t points = static_cast<std::uint64_t>(count);
    CheckMeshSize(points, 3 * sizeof(double));
    std::vector<double> coordinates = AllocateSamples<double>(3 * points);
    if (updateParametricGraph3DCallback) {
        updateParametricGraph3DCallback(index, tMin, tMax, coordinates.data(), count);
    }
    const Mesh<CurveVertex> mesh = MakeCurveMesh(coordinates.data(), count);
    if (mesh.indices.Count() == 0) {
        record.ClearMesh();
        return;
    }
    UploadMesh(record, mesh.vertices, mesh.indices, r, g, b);
}

void Drawer3D::BuildParametricSurfaceMesh(BaseGraph& record, int index) {
    int uCount = 100, vCount = 100;
    double uMin = -10.0, uMax = 10.0, vMin = -10.0, vMax = 10.0;
    std::uint8_t r = 255, g = 0, b = 0;
    if (getParametricSurfaceGraph3DPropertiesCallback) {
        getParametricSurfaceGraph3DPropertiesCallback(index, &uCount, &vCount, &uMin, &uMax, &vMin, &vMax, &r, &g,
                                                      &b);
    }
    if (uCount <= 0 || vCount <= 0) {
        record.ClearMesh();
        return;
    }
    const std::uint64_t points = Product(uCount, vCount);
    CheckMeshSize(points, sizeof(SurfaceVertex));
    std::vector<double> coordinates = AllocateSamples<double>(3 * points);
    if (updateParametricSurfaceGraph3DCallback) {
        updateParametricSurfaceGraph3DCallback(index, uMin, uMax, vMin, vMax, coordinates.data(), uCount, vCount);
    }
    const Mesh<SurfaceVertex> mesh = MakeParametricSurfaceMesh(coordinates.data(), uCount, vCount);
    if (mesh.indices.Count() == 0) {
        record.ClearMesh();
        return;
    }
    UploadMesh(record, mesh.vertices, mesh.indices, r, g, b);
}

template <class Vertex>
void Drawer3D::UploadMesh(BaseGraph& record, const std::vector<Vertex>& vertices, const IndexList& indices,
                          std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // After a failed resize the renderer has given its device back.
    if (!renderer || !renderer->initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot upload mesh, renderer not initiated!");
    }
    Device& device = *renderer->device.Get();
    // CheckMeshSize has bounded both byte widths well below 32 bits.
    const BufferDesc vertexDesc{static_cast<std::uint32_t>(vertices.size() * sizeof(Vertex)), Usage::Default,
                                kBindVertexBuffer, 0, 0, 0};
    const SubresourceData vertexData{vertices.data(), 0, 0};
    Ref<Buffer> vertexBuffer;
    ThrowIfFailed(device.CreateBuffer(vertexDesc, &vertexData, vertexBuffer.Put()),
                  "Internal error: cannot create vertex buffer.");
    const BufferDesc indexDesc{indices.Count() * indices.ElementSize(), Usage::Default, kBindIndexBuffer, 0, 0, 0};
    const SubresourceData indexData{indices.Data(), 0, 0};
    Ref<Buffer> indexBuffer;
    ThrowIfFailed(device.CreateBuffer(indexDesc, &indexData, indexBuffer.Put()),
                  "Internal error: cannot create index buffer.");
    record.SetMesh(std::move(vertexBuffer), std::move(indexBuffer), static_cast<int>(indices.Count()),
                   indices.Wide() ? Format::R32Uint : Format::R16Uint, r, g, b);
}

void Drawer3D::HandleMouseMove(int x, int y, int buttons) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot handle mouse up, not initiated!");
    }
    if (dragMode == 1) {
        if (buttons & 0x08) {
            camera->Rotate(Delta(x, lastMouseX), Delta(y, lastMouseY));
            Render();
        } else {
            dragMode = 0;
        }
    } else if (dragMode == 2) {
        if (buttons & 0x20) {
            camera->Zoom(Delta(x, lastMouseX), Delta(y, lastMouseY));
            Render();
        } else {
            dragMode = 0;
        }
    }
    lastMouseX = x;
    lastMouseY = y;
}

void Drawer3D::HandleMouseDown(int button) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot handle mouse down, not initiated!");
    }
    if (dragMode != 0) {
        return;
    }
    if (button == 0) {
        dragMode = 1;
    } else if (button == 2) {
        dragMode = 2;
    }
}

void Drawer3D::HandleMouseUp(int button) {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: cannot handle mouse up, not initiated!");
    }
    if (dragMode == 2 && (button & 0x02)) {
        dragMode = 0;
    }
}

void Drawer3D::HandlePaint() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot render, not initiated!");
    }
    Render();
}

void Drawer3D::HandleResize() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot handle resize, not initiated!");
    }
    renderer->HandleResize();
    camera->HandleResize();
    Render();
}

void Drawer3D::DrawBackground() {
    Renderer3D& r = *renderer;
    DeviceContext& context = *r.context.Get();
    context.VSSetShader(r.backgroundVertexShader.Get(), nullptr, 0);
    context.PSSetShader(r.backgroundPixelShader.Get(), nullptr, 0);
    context.IASetInputLayout(r.backgroundInputLayout.Get());
    Buffer* vertexBuffer = r.backgroundVertexBuffer.Get();
    const std::uint32_t stride = sizeof(BackgroundVertex);
    const std::uint32_t offset = 0;
    context.IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    context.IASetPrimitiveTopology(PrimitiveTopology::TriangleStrip);
    context.Draw(4, 0);
    context.VSSetShader(nullptr, nullptr, 0);
    context.PSSetShader(nullptr, nullptr, 0);
}

void Drawer3D::Render() {
    if (!initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot render, not initiated!");
    }
    // A failed resize leaves the drawer initiated around a released renderer.
    if (!renderer || !renderer->initiated) {
        throw SpaceplotRuntimeException("Internal error: Cannot render, renderer not initiated!");
    }
    Renderer3D& r = *renderer;
    DeviceContext& context = *r.context.Get();

    RenderTargetView* target = r.renderTargetView.Get();
    context.OMSetRenderTargets(1, &target, r.depthStencilView.Get());
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    context.ClearRenderTargetView(target, black);
    context.ClearDepthStencilView(r.depthStencilView.Get(), kClearDepth, 1.0f, 0);

    const Viewport cameraViewport = camera->GetViewport();
    Platform3D::Viewport viewport;
    std::memcpy(&viewport, &cameraViewport, sizeof viewport);
    context.RSSetViewports(1, &viewport);
    context.RSSetState(r.rasterizerState.Get());

    DrawBackground();
    // The quad wrote depth 0 everywhere; the graphs start from an empty depth buffer.
    context.ClearDepthStencilView(r.depthStencilView.Get(), kClearDepth, 1.0f, 0);

    SceneConstants scene;
    scene.camera = camera->GetCameraMatrix();
    scene.projection = camera->GetProjectionMatrix();
    scene.object = Matrix4::Identity();
    scene.lightPosition = camera->GetLightPosition();
    context.UpdateSubresource(r.sceneConstantBuffer.Get(), 0, nullptr, &scene, 0, 0);
    Buffer* sceneBuffer = r.sceneConstantBuffer.Get();
    context.VSSetConstantBuffers(0, 1, &sceneBuffer);

    for (std::size_t i = 0; i < graphs.size(); ++i) {
        BaseGraph& g = *graphs[i];
        if (!g.hasMesh) {
            continue;
        }
        VertexShader* vertexShader = nullptr;
        PixelShader* pixelShader = nullptr;
        InputLayout* layout = nullptr;
        std::uint32_t stride = 0;
        PrimitiveTopology topology = PrimitiveTopology::TriangleList;
        // The dynamic type, tried in the order function, curve, parametric surface, picks the pipeline.
        const bool isFunction = dynamic_cast<FunctionGraph*>(&g) != nullptr;
        const bool isCurve = !isFunction && dynamic_cast<ParametricGraph*>(&g) != nullptr;
        if (!isFunction && !isCurve && dynamic_cast<ParametricSurfaceGraph*>(&g) == nullptr) {
            throw SpaceplotRuntimeException("Corrupted graph list!");
        }
        if (isCurve) {
            vertexShader = r.curveVertexShader.Get();
            pixelShader = r.curvePixelShader.Get();
            layout = r.curveInputLayout.Get();
            stride = sizeof(CurveVertex);
            topology = PrimitiveTopology::LineList;
        } else {
            vertexShader = r.surfaceVertexShader.Get();
            pixelShader = r.surfacePixelShader.Get();
            layout = r.surfaceInputLayout.Get();
            stride = sizeof(SurfaceVertex);
        }
        const Float4 color{static_cast<float>(g.red) / 255.0f, static_cast<float>(g.green) / 255.0f,
                           static_cast<float>(g.blue) / 255.0f, 1.0f};
        context.VSSetShader(vertexShader, nullptr, 0);
        context.PSSetShader(pixelShader, nullptr, 0);
        context.UpdateSubresource(r.objectConstantBuffer.Get(), 0, nullptr, &color, 0, 0);
        Buffer* objectBuffer = r.objectConstantBuffer.Get();
        context.VSSetConstantBuffers(1, 1, &objectBuffer);
        context.IASetInputLayout(layout);
        Buffer* vertexBuffer = g.vertexBuffer.Get();
        const std::uint32_t offset = 0;
        context.IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
        context.IASetIndexBuffer(g.indexBuffer.Get(), g.indexFormat, 0);
        context.IASetPrimitiveTopology(topology);
        context.DrawIndexed(static_cast<std::uint32_t>(g.indexCount), 0, 0);
    }

    // The frame is shown at once; a failed present is not acted on.
    static_cast<void>(r.swapChain->Present(0, 0));

    context.VSSetShader(nullptr, nullptr, 0);
    context.PSSetShader(nullptr, nullptr, 0);
    Buffer* const noBuffers[2] = {nullptr, nullptr};
    context.VSSetConstantBuffers(0, 2, noBuffers);
    context.RSSetState(nullptr);
    context.RSSetViewports(0, nullptr);
    RenderTargetView* const noTarget = nullptr;
    context.OMSetRenderTargets(1, &noTarget, nullptr);
}

}  // namespace QelGraphDrawer
