// The export boundary: every export tests its handle, forwards to one
// operation of the drawer and turns every failure into the result 0. No
// exception ever reaches the host.

#include <utility>

#include "common/Boundary.h"
#include "spaceplot/Exceptions.h"
#include "spaceplot/Drawer3D.h"
#include "spaceplot/Exceptions.h"
#include "spaceplot/spaceplot.h"

using QelGraphDrawer::Space::Drawer3D;

namespace {

// Binds the shared boundary to this library's drawer type and exception base, so each export
// supplies only its handle and one step. The exports' lambdas mostly capture their parameters by
// reference, so a body must run before this call returns and must not be kept.
template <class Body>
int Boundary(SpaceplotHandle handle, Body&& body) {
    return QelGraphDrawer::Boundary<Drawer3D, QelGraphDrawer::Space::BaseSpaceplotException>(
        handle, std::forward<Body>(body));
}

}  // namespace

extern "C" {

// No drawer is asked: the numbers are the header's, compiled into the library.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetVersion(int* major, int* minor, int* patch) {
    // All three pointers are tested before the first write, so a failed call leaves every output
    // as it was.
    if (!major || !minor || !patch) {
        return 0;
    }
    *major = SPACEPLOT_VERSION_MAJOR;
    *minor = SPACEPLOT_VERSION_MINOR;
    *patch = SPACEPLOT_VERSION_PATCH;
    // This export does not go through Boundary, so it gives the success result itself.
    return 1;
}

// There is no drawer to run an operation on yet, so Boundary is not used. The platform is passed
// as a function to call, not as a finished system, and the new handle comes back through
// outHandle.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Create(SpaceplotHandle* outHandle) {
    return QelGraphDrawer::CreateDrawer<Drawer3D>(outHandle, QelGraphDrawer::Platform3D::CreateSystem);
}

// Goes past Boundary because the drawer itself ends here. The host must not use the handle in
// another call after it has been destroyed.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Destroy(SpaceplotHandle handle) {
    return QelGraphDrawer::DestroyDrawer<Drawer3D>(handle);
}

// The window travels as an untyped pointer and is passed on unread, so nothing at this level
// checks that it is a window.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Init(SpaceplotHandle handle, void* window) {
    return Boundary(handle, [&](Drawer3D& d) { d.Init(window); });
}

// This is an operation on a living drawer: the handle is not destroyed and still needs
// Spaceplot_Destroy.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Deinit(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.Deinit(); });
}

// The answer goes to outInitiated, while the return value tells only whether it could be read. A
// result of 0 therefore does not mean "not initiated".
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetInitiated(SpaceplotHandle handle, int* outInitiated) {
    return QelGraphDrawer::ReadInitiated<Drawer3D>(handle, outInitiated);
}

// No size is passed, so the drawer has to find the new one for itself.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleResize(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.HandleResize(); });
}

// A failure while painting comes back as 0 like any other, so the host has to look at the result
// to notice a frame that was not drawn.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandlePaint(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.HandlePaint(); });
}

// A move passes on `buttons`, where the press and release exports pass on one `button`; the two
// arguments are not interchangeable.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseMove(SpaceplotHandle handle, int x, int y, int buttons) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseMove(x, y, buttons); });
}

// The last parameter has no name and is dropped. It belongs to the exported signature, so callers
// still pass it, but its value changes nothing.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseDown(SpaceplotHandle handle, int x, int y, int button, int) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseDown(x, y, button); });
}

// Only the button is forwarded. The position and the last argument are dropped, so the drawer
// cannot learn from this call where the button came up.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseUp(SpaceplotHandle handle, int, int, int button, int) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseUp(button); });
}

// The result reports success or failure and is not the index of the new graph.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddGraph(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.AddGraph(); });
}

// The kind of graph is chosen by which export is called, not by an argument, so a new kind needs
// an export of its own.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddParametricGraph(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.AddParametricGraph(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddParametricSurfaceGraph(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.AddParametricSurfaceGraph(); });
}

// The index is passed on as it came. Its range is the drawer's to judge, and a refusal has to be
// an exception to reach the host as 0.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_DeleteGraph(SpaceplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer3D& d) { d.DeleteGraph(index); });
}

// Refreshes one graph by index; Spaceplot_UpdateGraphCaches takes none and leaves the choice of
// graphs to the drawer.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_UpdateGraphCache(SpaceplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer3D& d) { d.RefreshGraphCache(index); });
}

// One result covers the whole refresh, so a 0 does not tell which graph failed.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_UpdateGraphCaches(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.RefreshGraphCaches(); });
}

// The callback pointer is forwarded without a null test here, as in the other callback setters
// below.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetGraphRangesCallback(SpaceplotHandle handle,
                                                                     GetGraphRangesCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetGetGraphRangesCallback(callback); });
}

// Each kind of graph has one callback for its properties and another for its update, set by
// separate calls, so one of the two can fail while the other succeeds.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetFunctionGraphPropertiesCallback(
    SpaceplotHandle handle, GetFunctionGraphPropertiesCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetGetFunctionGraphPropertiesCallback(callback); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateFunctionGraphCallback(SpaceplotHandle handle,
                                                                          UpdateFunctionGraphCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetUpdateFunctionGraphCallback(callback); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetParametricGraph3DPropertiesCallback(
    SpaceplotHandle handle, GetParametricGraph3DPropertiesCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetGetParametricGraph3DPropertiesCallback(callback); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateParametricGraph3DCallback(
    SpaceplotHandle handle, UpdateParametricGraph3DCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetUpdateParametricGraph3DCallback(callback); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(
    SpaceplotHandle handle, GetParametricSurfaceGraph3DPropertiesCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetGetParametricSurfaceGraph3DPropertiesCallback(callback); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(
    SpaceplotHandle handle, UpdateParametricSurfaceGraph3DCallback callback) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetUpdateParametricSurfaceGraph3DCallback(callback); });
}

// The three output pointers go to the drawer untested, so any rule about a null one is kept there.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetCamera(SpaceplotHandle handle, float* pitch, float* yaw,
                                                     float* fieldOfView) {
    return Boundary(handle, [&](Drawer3D& d) { d.GetCamera(pitch, yaw, fieldOfView); });
}

// All three values arrive in one call and none is checked or clamped here.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetCamera(SpaceplotHandle handle, float pitch, float yaw,
                                                     float fieldOfView) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetCamera(pitch, yaw, fieldOfView); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_ResetCamera(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.ResetCamera(); });
}

// The wheel's delta is forwarded unscaled, together with the pointer position.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseWheel(SpaceplotHandle handle, int x, int y, int delta) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseWheel(x, y, delta); });
}

// The memory belongs to the host and must hold every row at the given stride: 50 rows with a
// stride of 400 span up to 20,000 bytes. Nothing here can check that.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_RenderToBitmap(SpaceplotHandle handle, void* pixels, int width,
                                                          int height, int stride) {
    return Boundary(handle, [&](Drawer3D& d) { d.RenderToBitmap(pixels, width, height, stride); });
}

// Whether a sample count is acceptable is decided by the drawer, not here.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetMultisampling(SpaceplotHandle handle, int samples) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetMultisampling(samples); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetMultisampling(SpaceplotHandle handle, int* samples) {
    return Boundary(handle, [&](Drawer3D& d) { d.GetMultisampling(samples); });
}

// Picking
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Pick(SpaceplotHandle handle, int x, int y, int* graphIndex, float* worldX,
                                                float* worldY, float* worldZ) {
    // The position comes in by value and the four pointers carry the answer out, all of them
    // passed on untested.
    return Boundary(handle, [&](Drawer3D& d) { d.Pick(x, y, graphIndex, worldX, worldY, worldZ); });
}

// Colour by height.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetColorMap(SpaceplotHandle handle, int map) {
    // The map is a plain int to keep the interface plain C, so values that name no map also arrive
    // here and are left to the drawer.
    return Boundary(handle, [&](Drawer3D& d) { d.SetColorMap(map); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetColorMap(SpaceplotHandle handle, int* map) {
    return Boundary(handle, [&](Drawer3D& d) { d.GetColorMap(map); });
}

// Colours and dpi.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetColors(SpaceplotHandle handle, const SpaceplotColors* colors) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetColors(colors); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetColors(SpaceplotHandle handle, SpaceplotColors* colors) {
    // The body takes the drawer as const, so the compiler rejects a getter that would change it.
    // GetDpi does the same.
    return Boundary(handle, [&](const Drawer3D& d) { d.GetColors(colors); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetDpi(SpaceplotHandle handle, float dpi) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetDpi(dpi); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetDpi(SpaceplotHandle handle, float* dpi) {
    return Boundary(handle, [&](const Drawer3D& d) { d.GetDpi(dpi); });
}

// Axes
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetAxes(SpaceplotHandle handle, int on) {
    // The switch is an int, which keeps C++'s bool out of the exported signature.
    return Boundary(handle, [&](Drawer3D& d) { d.SetAxes(on); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetAxes(SpaceplotHandle handle, int* on) {
    return Boundary(handle, [&](Drawer3D& d) { d.GetAxes(on); });
}

// The six numbers are a minimum and a maximum for each axis in turn. Their order within a pair is
// not checked here.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetAxesBox(SpaceplotHandle handle, double xMin, double xMax,
                                                      double yMin, double yMax, double zMin, double zMax) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetAxesBox(xMin, xMax, yMin, yMax, zMin, zMax); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_ResetAxesBox(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.ResetAxesBox(); });
}

// The callbacks and their context are set in one call, so they cannot get out of step. The context
// is passed on without being looked at.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetCallbacks(SpaceplotHandle handle, const SpaceplotCallbacks* callbacks,
                                                        void* context) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetCallbacks(callbacks, context); });
}

// Uses a reader of its own instead of Boundary. `size` describes the host's buffer, while `length`
// is a separate output.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetLastError(SpaceplotHandle handle, char* buffer, int size,
                                                        int* length) {
    return QelGraphDrawer::ReadLastError<Drawer3D>(handle, buffer, size, length);
}

// Present mode.
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetPresentMode(SpaceplotHandle handle, int mode) {
    return Boundary(handle, [&](Drawer3D& d) { d.SetPresentMode(mode); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetPresentMode(SpaceplotHandle handle, int* mode) {
    return Boundary(handle, [&](Drawer3D& d) {
        // The drawer returns the mode by value and never sees the pointer, so the null test has to
        // be made here.
        if (mode == nullptr) {
            // The body returns nothing, so throwing is its way to fail; Boundary turns the
            // exception into the host's 0.
            throw QelGraphDrawer::Space::SpaceplotRuntimeException("Invalid output pointer!");
        }
        *mode = d.GetPresentMode();
    });
}

}  // extern "C"
