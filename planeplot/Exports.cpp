// The export boundary: every export tests its handle, forwards to one drawer
// operation and turns every failure into 0. No exception reaches the host.
#include "planeplot/planeplot.h"

#include <utility>

#include "common/Boundary.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/Exceptions.h"

using QelGraphDrawer::LowByte;
using QelGraphDrawer::Plane::Drawer2D;

namespace {

// Fixes the drawer type and the exception base once, so an export names only its operation. The
// lambdas below return nothing, so whatever an operation returns is dropped and it has to throw to
// report a failure. Many capture the export's parameters by reference, so a body must run before
// the export returns and must not be stored.
template <class Body>
int Boundary(PlaneplotHandle handle, Body&& body) {
    return QelGraphDrawer::Boundary<Drawer2D, QelGraphDrawer::Plane::BasePlaneplotException>(
        handle, std::forward<Body>(body));
}

// An output is written only once the drawer has answered.
template <class T, class Value>
void WriteOutput(T* output, Value value) {
    // The value is an argument, so the drawer's getter has already run when the pointer is tested.
    // If the getter throws, this function is not entered and the caller's variable keeps its old
    // content.
    if (!output) {
        throw QelGraphDrawer::Plane::PlaneplotRuntimeException(QelGraphDrawer::kNoOutputMessage);
    }
    *output = value;
}

}  // namespace

extern "C" {

// There is no drawer yet to run a body on, so this bypasses the local Boundary helper.
// CreateSystem is passed as a function, not called here.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Create(PlaneplotHandle* handle) {
    return QelGraphDrawer::CreateDrawer<Drawer2D>(handle, QelGraphDrawer::Platform2D::CreateSystem);
}

// Takes the handle straight to DestroyDrawer, because the drawer itself is what goes away and no
// operation is run on it.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Destroy(PlaneplotHandle handle) {
    return QelGraphDrawer::DestroyDrawer<Drawer2D>(handle);
}

// The window travels as an untyped pointer, which keeps platform window types out of the C
// interface.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Init(PlaneplotHandle handle, void* window) {
    return Boundary(handle, [&](Drawer2D& d) { d.Init(window); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Deinit(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.Deinit(); });
}

// Uses the shared ReadInitiated in place of the WriteOutput pattern of the other single-value
// getters.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetInitiated(PlaneplotHandle handle, int* initiated) {
    return QelGraphDrawer::ReadInitiated<Drawer2D>(handle, initiated);
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleResize(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.HandleResize(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandlePaint(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.HandlePaint(); });
}

// Unlike the button exports, this one passes its flags on to the drawer along with the position.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseMove(PlaneplotHandle handle, int x, int y, int flags) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseMove(x, y, flags); });
}

// The last parameter is unnamed because its value is not used. It must stay in the signature,
// since hosts already pass it under this calling convention.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseDown(PlaneplotHandle handle, int x, int y, int button, int) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseDown(x, y, button); });
}

// Only the button reaches the drawer; the position and the last argument are accepted and ignored.
// Code that needs the point of release has to take it from an earlier mouse call or widen
// HandleMouseUp.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseUp(PlaneplotHandle handle, int, int, int button, int) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseUp(button); });
}

// The callback goes on exactly as given, null included; nothing is tested at this level. The same
// holds for the three callback setters that follow.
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

// Getters of switches write a PlaneplotBool, while the matching setters take a plain int. The two
// types differ in the C interface, so a host cannot share one declaration between them.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetProportionalZoom(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(value, d.GetProportionalZoom()); });
}

// The int passes through LowByte before the drawer sees it, as in every setter here that switches
// something on or off. A new switch should do the same to behave like the rest.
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

// Buffer address, both sizes and stride are forwarded untouched, in the same order. The buffer
// belongs to the caller and the export keeps no reference to it.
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

// The index is not tested here, so a negative or too large one arrives at the drawer as it is.
// This applies to each export that takes a graph index.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.InsertGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertParametricGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.InsertParametricGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_DeleteGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.DeleteGraph(index); });
}

// The count goes through WriteOutput, so a null pointer is a failure and not a way to skip the
// answer.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GraphCount(PlaneplotHandle handle, int* count) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(count, d.GraphCount()); });
}

// The exported name says update, but the drawer's operation is RefreshGraphCache; the plural form
// below is paired in the same way. The exported names are what hosts link against, so only the
// inner ones can be renamed freely.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCache(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.RefreshGraphCache(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCaches(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.RefreshGraphCaches(); });
}

// With four outputs WriteOutput is not used: the pointers go to the drawer, which does the writing
// and decides how a null one is treated.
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

// The delta is passed with its sign and is neither scaled nor split into steps here.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseWheel(PlaneplotHandle handle, int x, int y, int delta) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseWheel(x, y, delta); });
}

// No drawer is asked: the numbers are the header's, compiled into the library.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetVersion(int* major, int* minor, int* patch) {
    // All three pointers are tested before the first write, so nothing is half filled: with a null
    // patch, major and minor stay untouched and the result is 0.
    if (!major || !minor || !patch) {
        return 0;
    }
    *major = PLANEPLOT_VERSION_MAJOR;
    *minor = PLANEPLOT_VERSION_MINOR;
    *patch = PLANEPLOT_VERSION_PATCH;
    return 1;
}

// Colours and dpi.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetColors(PlaneplotHandle handle, const PlaneplotColors* colors) {
    // The pointer itself is forwarded, so it is the drawer that meets a null one, here and in the
    // getter below.
    return Boundary(handle, [&](Drawer2D& d) { d.SetColors(colors); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetColors(PlaneplotHandle handle, PlaneplotColors* colors) {
    // The const parameter lets the compiler hold this body to operations that leave the drawer
    // unchanged.
    return Boundary(handle, [&](const Drawer2D& d) { d.GetColors(colors); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetDpi(PlaneplotHandle handle, float dpi) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetDpi(dpi); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetDpi(PlaneplotHandle handle, float* dpi) {
    // The cast happens before the write, so the value already has the float type of the output
    // when WriteOutput stores it.
    return Boundary(handle, [&](const Drawer2D& d) { WriteOutput(dpi, static_cast<float>(d.GetDpi())); });
}

// Values under the pointer and the trace
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_PixelToWorld(PlaneplotHandle handle, double x, double y, double* worldX,
                                                        double* worldY) {
    // Both results are written by the drawer through the caller's pointers; the inverse below has
    // its inputs and outputs swapped in the same pattern.
    return Boundary(handle, [&](Drawer2D& d) { d.PixelToWorld(x, y, worldX, worldY); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_WorldToPixel(PlaneplotHandle handle, double worldX, double worldY,
                                                        double* x, double* y) {
    return Boundary(handle, [&](Drawer2D& d) { d.WorldToPixel(worldX, worldY, x, y); });
}

// The position and radius are whole numbers, while the world coordinates come back as doubles. The
// four outputs are left to the drawer, as in GetView.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Pick(PlaneplotHandle handle, int x, int y, int radius, int* graphIndex,
                                                double* worldX, double* worldY, double* along) {
    return Boundary(handle, [&](Drawer2D& d) { d.Pick(x, y, radius, graphIndex, worldX, worldY, along); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetTrace(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetTrace(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetTrace(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(value, d.GetTrace()); });
}

// The radius is forwarded without a range test, so zero and negative values reach the drawer too.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetTraceRadius(PlaneplotHandle handle, int radius) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetTraceRadius(radius); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetTraceCallback(PlaneplotHandle handle, TraceCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetTraceCallback(callback); });
}

// The step count is a signed int and keeps its sign on the way to the drawer.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_MoveTrace(PlaneplotHandle handle, int steps) {
    return Boundary(handle, [&](Drawer2D& d) { d.MoveTrace(steps); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_TraceGraph(PlaneplotHandle handle, int graphIndex) {
    return Boundary(handle, [&](Drawer2D& d) { d.TraceGraph(graphIndex); });
}

// Differs from the single-callback setters by taking a whole table together with a context
// pointer; both are forwarded as given.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetCallbacks(PlaneplotHandle handle, const PlaneplotCallbacks* callbacks,
                                                        void* context) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetCallbacks(callbacks, context); });
}

// Reads through ReadLastError and not through Boundary, with buffer, size and length passed on
// unchanged.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetLastError(PlaneplotHandle handle, char* buffer, int size,
                                                        int* length) {
    return QelGraphDrawer::ReadLastError<Drawer2D>(handle, buffer, size, length);
}

// Present mode.
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetPresentMode(PlaneplotHandle handle, int mode) {
    // The mode stays a plain int and is not checked against known values here.
    return Boundary(handle, [&](Drawer2D& d) { d.SetPresentMode(mode); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetPresentMode(PlaneplotHandle handle, int* mode) {
    return Boundary(handle, [&](Drawer2D& d) { WriteOutput(mode, d.GetPresentMode()); });
}

}  // extern "C"
