#pragma once

// The whole state of one 3D drawer behind the exports: its binding to a host
// window, its renderer and camera, the graph list and the host's callbacks.

#include <memory>
#include <vector>

#include "spaceplot/Camera3D.h"
#include "spaceplot/Graphs.h"
#include "spaceplot/Mesh.h"
#include "spaceplot/Renderer3D.h"
#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer {

class Drawer3D {
public:
    explicit Drawer3D(std::unique_ptr<Platform3D::System> system);
    Drawer3D(const Drawer3D&) = delete;
    Drawer3D& operator=(const Drawer3D&) = delete;
    ~Drawer3D();

    void Init(Platform3D::WindowHandle newWindow);
    void Deinit();

    void AddGraph();
    void AddParametricGraph();
    void AddParametricSurfaceGraph();
    void DeleteGraph(int index);
    void UpdateGraphCache(int index);
    void UpdateGraphCaches();
    // Spaceplot_UpdateGraphCache: one record refreshed, then a frame.
    void RefreshGraph(int index);
    // Refreshes every record and draws, when initiated.
    void RefreshAfterCallbackChange();

    void HandleMouseMove(int x, int y, int buttons);
    void HandleMouseDown(int button);
    void HandleMouseUp(int button);

    void Render();
    void HandlePaint();
    void HandleResize();

    // The platform outlives everything made from it.
    std::unique_ptr<Platform3D::System> system;

    bool initiated = false;
    Platform3D::WindowHandle window = Platform3D::InvalidWindow();
    std::unique_ptr<Renderer3D> renderer;
    std::unique_ptr<Camera3D> camera;
    std::vector<std::unique_ptr<BaseGraph>> graphs;
    GetGraphRangesCallback getGraphRangesCallback = nullptr;
    GetFunctionGraphPropertiesCallback getFunctionGraphPropertiesCallback = nullptr;
    UpdateFunctionGraphCallback updateFunctionGraphCallback = nullptr;
    GetParametricGraph3DPropertiesCallback getParametricGraph3DPropertiesCallback = nullptr;
    UpdateParametricGraph3DCallback updateParametricGraph3DCallback = nullptr;
    GetParametricSurfaceGraph3DPropertiesCallback getParametricSurfaceGraph3DPropertiesCallback = nullptr;
    UpdateParametricSurfaceGraph3DCallback updateParametricSurfaceGraph3DCallback = nullptr;
    int lastMouseX = 0;
    int lastMouseY = 0;
    int dragMode = 0;
    // Set while an export runs on this drawer: a host callback that calls
    // back into the same drawer is refused instead of pulling records or
    // buffers away from under the operation that called it.
    bool insideExport = false;

private:
    template <class Graph>
    void AppendGraph(const char* notInitiatedMessage);
    void BuildFunctionMesh(BaseGraph& record, int index);
    void BuildCurveMesh(BaseGraph& record, int index);
    void BuildParametricSurfaceMesh(BaseGraph& record, int index);
    template <class Vertex>
    void UploadMesh(BaseGraph& record, const std::vector<Vertex>& vertices, const IndexList& indices,
                    std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void DrawBackground();
};

}  // namespace QelGraphDrawer
