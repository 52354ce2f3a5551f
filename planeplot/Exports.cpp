// The export boundary: every export tests its handle, forwards to one drawer
// operation and turns every failure into 0. No exception reaches the host.
#include "planeplot/planeplot.h"

#include <utility>

#include "common/Boundary.h"
#include "planeplot/Drawer2D.h"

using QelGraphDrawer::LowByte;
using QelGraphDrawer::Plane::Drawer2D;

namespace {

template <class Body>
int Boundary(PlaneplotHandle handle, Body&& body) {
    return QelGraphDrawer::Boundary<Drawer2D>(handle, std::forward<Body>(body));
}

// An output is written only once the drawer has answered.
template <class T, class Value>
void WriteOutput(T* output, Value value) {
    if (!output) {
        throw QelGraphDrawer::Plane::PlaneplotRuntimeException("Invalid output pointer!");
    }
    *output = value;
}

}  // namespace

extern "C" {

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Create(PlaneplotHandle* handle) {
    return QelGraphDrawer::CreateDrawer<Drawer2D>(handle, QelGraphDrawer::Platform2D::CreateSystem);
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Destroy(PlaneplotHandle handle) {
    return QelGraphDrawer::DestroyDrawer<Drawer2D>(handle);
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Init(PlaneplotHandle handle, void* window) {
    return Boundary(handle, [&](Drawer2D& d) { d.Init(window); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Deinit(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.Deinit(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetInitiated(PlaneplotHandle handle, int* initiated) {
    return QelGraphDrawer::ReadInitiated<Drawer2D>(handle, initiated);
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleResize(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.HandleResize(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandlePaint(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.HandlePaint(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseMove(PlaneplotHandle handle, int x, int y, int flags) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseMove(x, y, flags); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseDown(PlaneplotHandle handle, int x, int y, int button, int) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseDown(x, y, button); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseUp(PlaneplotHandle handle, int, int, int button, int) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseUp(button); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetUpdateGraphCallback(PlaneplotHandle handle,
                                                                  UpdateGraphCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetUpdateGraphCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetUpdateParametricGraphCallback(PlaneplotHandle handle,
                                                                            UpdateParametricGraphCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetUpdateParametricGraphCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetGetGraphPropertiesCallback(PlaneplotHandle handle,
                                                                         GetGraphPropertiesCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetGetGraphPropertiesCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetGetParametricGraphSizeCallback(PlaneplotHandle handle,
                                                                             GetParametricGraphSizeCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetGetParametricGraphSizeCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetProportionalZoom(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(value, d.GetProportionalZoom()); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetProportionalZoom(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetProportionalZoom(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetZoomToMouse(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(value, d.GetZoomToMouse()); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetZoomToMouse(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetZoomToMouse(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetAdaptiveSampling(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(value, d.GetAdaptiveSampling()); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetAdaptiveSampling(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetAdaptiveSampling(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetFastLines(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(value, d.GetFastLines()); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetFastLines(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetFastLines(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_RenderToBitmap(PlaneplotHandle handle, void* pixels, int width, int height,
                                                          int stride) {
    return Boundary(handle, [&](Drawer2D& d) { d.RenderToBitmap(pixels, width, height, stride); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_AddGraph(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.AddGraph(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_AddParametricGraph(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.AddParametricGraph(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.InsertGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertParametricGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.InsertParametricGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_DeleteGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.DeleteGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GraphCount(PlaneplotHandle handle, int* count) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(count, d.GraphCount()); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCache(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.RefreshGraphCache(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCaches(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.RefreshGraphCaches(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetView(PlaneplotHandle handle, double* xMin, double* xMax, double* yMin,
                                                   double* yMax) {
    return Boundary(handle, [&](Drawer2D& d) { d.GetView(xMin, xMax, yMin, yMax); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetView(PlaneplotHandle handle, double xMin, double xMax, double yMin,
                                                   double yMax) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetView(xMin, xMax, yMin, yMax); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_ResetView(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.ResetView(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseWheel(PlaneplotHandle handle, int x, int y, int delta) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseWheel(x, y, delta); });
}

// No drawer is asked: the numbers are the header's, compiled into the library.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetVersion(int* major, int* minor, int* patch) {
    if (!major || !minor || !patch) {
        return 0;
    }
    *major = PLANEPLOT_VERSION_MAJOR;
    *minor = PLANEPLOT_VERSION_MINOR;
    *patch = PLANEPLOT_VERSION_PATCH;
    return 1;
}

// Present mode.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetPresentMode(PlaneplotHandle handle, int mode) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetPresentMode(mode); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetPresentMode(PlaneplotHandle handle, int* mode) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(mode, d.GetPresentMode()); });
}

}  // extern "C"
