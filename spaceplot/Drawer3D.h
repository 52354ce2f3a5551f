#pragma once

// The whole state of one 3D drawer behind the exports: its binding to a host
// window, its renderer and camera, the graph list and the host's callbacks.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/Boundary.h"
#include "common/CallbackSlot.h"
#include "spaceplot/Axes.h"
#include "spaceplot/AxesLabels.h"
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
    // The message of the last failed export on this drawer, kept by the boundary.
    LastError& Errors() { return lastError; }
    const LastError& Errors() const { return lastError; }

    void SetGetGraphRangesCallback(GetGraphRangesCallback callback);
    void SetGetFunctionGraphPropertiesCallback(GetFunctionGraphPropertiesCallback callback);
    void SetUpdateFunctionGraphCallback(UpdateFunctionGraphCallback callback);
    void SetGetParametricGraph3DPropertiesCallback(GetParametricGraph3DPropertiesCallback callback);
    void SetUpdateParametricGraph3DCallback(UpdateParametricGraph3DCallback callback);
    void SetGetParametricSurfaceGraph3DPropertiesCallback(GetParametricSurfaceGraph3DPropertiesCallback callback);
    void SetUpdateParametricSurfaceGraph3DCallback(UpdateParametricSurfaceGraph3DCallback callback);
    // All seven slots from a host's table (null: all cleared), then one refresh and frame.
    void SetCallbacks(const SpaceplotCallbacks* table, void* context);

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
    // The background's colours (null: the original set) and the dpi, kept
    // across Deinit. Colours draw one frame when initiated; the dpi is only
    // stored, as 3D draws nothing in fixed pixels yet.
    void SetColors(const SpaceplotColors* colors);
    void GetColors(SpaceplotColors* colors) const;
    void SetDpi(double value);
    void GetDpi(float* out) const;
    void SetMultisampling(std::int32_t samples);
    // The count in use while the renderer holds a device, else the count asked for.
    void GetMultisampling(std::int32_t* samples) const;
    // How the window's frames reach it (SPACEPLOT_PRESENT_*): Init decides
    // what it creates by it; kept across Deinit. Refused while initiated, and
    // for a value that is no mode.
    void SetPresentMode(std::int32_t mode);
    std::int32_t GetPresentMode() const { return static_cast<std::int32_t>(presentMode); }

    // Colour by height: stored when not initiated, made and drawn when initiated.
    void SetColorMap(std::int32_t map);
    void GetColorMap(std::int32_t* map) const;
    // ---- Axes: a box with a grid on its back faces and its edges ----------
    // Kept across Deinit; may be changed before Init.
    void SetAxes(std::int32_t on);
    void GetAxes(std::int32_t* on) const;
    // In the host's coordinates; see HostBoxToWorld for what fails.
    void SetAxesBox(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax);
    void ResetAxesBox();
    // The box the next frame is drawn with: the host's, or every graph's.
    AxesBox CurrentAxesBox() const;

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

    // Picking: what a frame drawn now shows at client pixel (x, y); -1 and
    // NaN world coordinates for the background. Draws nothing on the window.
    void Pick(std::int32_t x, std::int32_t y, std::int32_t* graphIndex, float* worldX, float* worldY, float* worldZ);

    // For tests and benchmarks.
    const Renderer3D* Renderer() const { return renderer.get(); }
    // The last frame's labels (the axes' and the colour bar's) and their atlas.
    const std::vector<ScreenLabel>& Labels() const { return labels; }
    const LabelAtlas& Atlas() const { return labelAtlas; }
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
    // With the axes on: the box's lines for this camera, handed to the renderer.
    void PrepareAxes();
    // With the axes or a colour map on: the frame's labels and their atlas.
    void PrepareLabels(const AxesBox& box);
    // Storage for the labels, before anything that turns them on changes.
    void ReserveLabels();
    // The labels' size in pixels at the drawer's dpi.
    double LabelFontSize() const { return axesFontSize * dpi / 96.0; }
    // A change of the axes and its frame as one: a frame that fails undoes it.
    template <class Change>
    void ChangeAxes(Change&& change);
    // A camera move and its frame as one: a frame that fails puts the camera back.
    template <class Move>
    void MoveCamera(Move&& move);

    // The platform outlives everything made from it.
    std::unique_ptr<Platform3D::System> system;
    bool initiated = false;
    CallbackSlot<GetGraphRangesCallback, SpaceplotGetGraphRangesContextCallback> getGraphRangesCallback;
    CallbackSlot<GetFunctionGraphPropertiesCallback, SpaceplotGetFunctionGraphPropertiesContextCallback> getFunctionGraphPropertiesCallback;
    CallbackSlot<UpdateFunctionGraphCallback, SpaceplotUpdateFunctionGraphContextCallback> updateFunctionGraphCallback;
    CallbackSlot<GetParametricGraph3DPropertiesCallback, SpaceplotGetParametricGraph3DPropertiesContextCallback> getParametricGraph3DPropertiesCallback;
    CallbackSlot<UpdateParametricGraph3DCallback, SpaceplotUpdateParametricGraph3DContextCallback> updateParametricGraph3DCallback;
    CallbackSlot<GetParametricSurfaceGraph3DPropertiesCallback, SpaceplotGetParametricSurfaceGraph3DPropertiesContextCallback> getParametricSurfaceGraph3DPropertiesCallback;
    CallbackSlot<UpdateParametricSurfaceGraph3DCallback, SpaceplotUpdateParametricSurfaceGraph3DContextCallback> updateParametricSurfaceGraph3DCallback;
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
    // The colour map as the host set it, kept across Deinit like the sample count.
    std::int32_t colorMap = SPACEPLOT_COLOR_MAP_OFF;
    PresentMode presentMode = PresentMode::Automatic;
    bool insideExport = false;
    bool recoveryTried = false;
    SpaceplotColors colors = SPACEPLOT_COLORS_ORIGINAL;
    double dpi = 96.0;
    // The axes as the host asked for them; the working storage is reserved
    // when they are turned on, so that a frame allocates nothing.
    bool axes = false;
    bool hostBoxSet = false;
    AxesBox hostBox;
    float axesFontSize = kAxesLabelFontSize;
    std::array<std::vector<double>, 3> axesTicks;
    std::vector<CurveVertex> axesLineWork;
    std::u16string axesLabelText;
    std::vector<ScreenLabel> labels;
    LabelAtlas labelAtlas;
    LastError lastError;
};

}  // namespace QelGraphDrawer::Space
