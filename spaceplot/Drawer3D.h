#pragma once

// The whole state of one 3D drawer behind the exports: its binding to a host
// window, its renderer and camera, the graph list and the host's callbacks.

#include <cstdint>
#include <memory>
#include <vector>

#include "spaceplot/Camera3D.h"
#include "spaceplot/Graphs.h"
#include "spaceplot/Mesh.h"
#include "common/PresentMode.h"
#include "spaceplot/Renderer3D.h"
#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer::Space {

enum class DragMode : std::int32_t { None = 0, Rotate = 1, Zoom = 2 };

class Drawer3D {
public:
    explicit Drawer3D(std::unique_ptr<Platform3D::System> system);
    Drawer3D(const Drawer3D&) = delete;
    Drawer3D& operator=(const Drawer3D&) = delete;
    ~Drawer3D();

    void Init(Platform3D::WindowHandle window);
    void Deinit();
    bool IsInitiated() const { return initiated; }
    // Set by the export boundary while an export runs (host callbacks
    // included). Each export may make a lost device again once.
    bool InsideExport() const { return insideExport; }
    void SetInsideExport(bool value) {
        insideExport = value;
        if (value) {
            recoveryTried = false;
        }
    }

    void SetGetGraphRangesCallback(GetGraphRangesCallback callback);
    void SetGetFunctionGraphPropertiesCallback(GetFunctionGraphPropertiesCallback callback);
    void SetUpdateFunctionGraphCallback(UpdateFunctionGraphCallback callback);
    void SetGetParametricGraph3DPropertiesCallback(GetParametricGraph3DPropertiesCallback callback);
    void SetUpdateParametricGraph3DCallback(UpdateParametricGraph3DCallback callback);
    void SetGetParametricSurfaceGraph3DPropertiesCallback(GetParametricSurfaceGraph3DPropertiesCallback callback);
    void SetUpdateParametricSurfaceGraph3DCallback(UpdateParametricSurfaceGraph3DCallback callback);

    void HandleResize();
    void HandlePaint();
    void HandleMouseDown(std::int32_t x, std::int32_t y, std::int32_t button);
    void HandleMouseMove(std::int32_t x, std::int32_t y, std::int32_t buttons);
    void HandleMouseUp(std::int32_t button);
    // Wheel deltas add up; each whole notch zooms and the rest waits for the next call.
    void HandleMouseWheel(std::int32_t x, std::int32_t y, std::int32_t delta);

    void GetCamera(float* pitch, float* yaw, float* fieldOfView) const;
    void SetCamera(float pitch, float yaw, float fieldOfView);
    void ResetCamera();

    // One frame of the client size into the host's BGRA rows.
    void RenderToBitmap(void* pixels, std::int32_t width, std::int32_t height, std::int32_t stride);
    void SetMultisampling(std::int32_t samples);
    // The count in use while the renderer holds a device, else the count asked for.
    void GetMultisampling(std::int32_t* samples) const;
    // How the window's frames reach it (SPACEPLOT_PRESENT_*): Init decides
    // what it creates by it; kept across Deinit. Refused while initiated, and
    // for a value that is no mode.
    void SetPresentMode(std::int32_t mode);
    std::int32_t GetPresentMode() const { return static_cast<std::int32_t>(presentMode); }

    void AddGraph();
    void AddParametricGraph();
    void AddParametricSurfaceGraph();
    void DeleteGraph(std::int32_t index);

    // The exports' refreshes: the initiated test, the refresh, a frame.
    void RefreshGraphCache(std::int32_t index);
    void RefreshGraphCaches();

    void UpdateGraphCache(std::int32_t index);
    void UpdateGraphCaches();
    void Render();

    // For tests and benchmarks.
    const Renderer3D* Renderer() const { return renderer.get(); }
    const Camera3D* Camera() const { return camera.get(); }
    const std::vector<Graph>& Graphs() const { return graphs; }
    const MeshWorkspace& Workspace() const { return workspace; }
    DragMode GetDragMode() const { return dragMode; }
    Platform3D::System& Platform() const { return *system; }

private:
    template <class Record>
    void AppendGraph(const char* notInitiatedMessage);
    void RefreshAllAndRender();
    void Refresh(FunctionGraph& record, std::int32_t index);
    void Refresh(ParametricGraph& record, std::int32_t index);
    void Refresh(ParametricSurfaceGraph& record, std::int32_t index);
    void ClearGraphs();
    void DrawFrame();
    // Runs a step that uses the device. A device lost before it (a recovery
    // that failed earlier) or in it is made again, with every graph's
    // buffers, and `again` then finishes what the step began. The device
    // is made again at most once per export; a loss it cannot recover
    // leaves the drawer initiated with no device objects at all.
    template <class Step, class Again>
    void Recovering(Step&& step, Again&& again);
    void Recover();
    // Every device object given back: the graphs' buffers in list order, then the renderer's.
    void DropDevice();
    // A camera move and its frame as one: a frame that fails puts the camera back.
    template <class Move>
    void MoveCamera(Move&& move);

    // The platform outlives everything made from it.
    std::unique_ptr<Platform3D::System> system;
    bool initiated = false;
    GetGraphRangesCallback getGraphRangesCallback = nullptr;
    GetFunctionGraphPropertiesCallback getFunctionGraphPropertiesCallback = nullptr;
    UpdateFunctionGraphCallback updateFunctionGraphCallback = nullptr;
    GetParametricGraph3DPropertiesCallback getParametricGraph3DPropertiesCallback = nullptr;
    UpdateParametricGraph3DCallback updateParametricGraph3DCallback = nullptr;
    GetParametricSurfaceGraph3DPropertiesCallback getParametricSurfaceGraph3DPropertiesCallback = nullptr;
    UpdateParametricSurfaceGraph3DCallback updateParametricSurfaceGraph3DCallback = nullptr;
    std::unique_ptr<Renderer3D> renderer;
    std::unique_ptr<Camera3D> camera;
    std::vector<Graph> graphs;
    // Every refresh builds here; released with the renderer at Deinit.
    MeshWorkspace workspace;
    std::int32_t lastMouseX = 0;
    std::int32_t lastMouseY = 0;
    DragMode dragMode = DragMode::None;
    // The part of the wheel's deltas below a notch; starts over at Init.
    std::int64_t wheelRemainder = 0;
    // Samples per pixel as the host asked for them: kept across Deinit like
    // the callbacks, and across a device that could not make them, so that
    // the next Init (or a device made again) tries them again.
    std::int32_t multisampling = SPACEPLOT_MULTISAMPLING_DEFAULT;
    PresentMode presentMode = PresentMode::Automatic;
    bool insideExport = false;
    bool recoveryTried = false;
};

}  // namespace QelGraphDrawer::Space
