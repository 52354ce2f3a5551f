/* A host built for the MSVC ABI with no C runtime at all: it links every
 * export through the MSVC import libraries by its decorated __stdcall name and
 * calls each once. A null handle makes every export but Create fail, so no
 * window is needed; Create and Destroy run for real. The exit code names the
 * first call that answered wrongly (0: all answered as they should). */
#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"

int __stdcall start(void);

/* The MSVC compilers reference this symbol from every object that uses
 * floating point (the double arguments of Planeplot_SetView), and the C
 * runtime defines it; without a runtime the host defines it itself. */
int _fltused = 0;

int __stdcall start(void) {
    void* const none = 0;
    int step = 0, out = 0;
    PlaneplotHandle plane = 0;
    SpaceplotHandle space = 0;
    PlaneplotBool flag = 0;
    int major = 0, minor = 0, patch = 0;
    double bound = 0.0;
    float angle = 0.0f;
#define EXPECT(call, result) \
    do {                     \
        ++step;              \
        if ((call) != (result)) return step; \
    } while (0)
    EXPECT(Planeplot_Create(&plane), 1);
    EXPECT(Planeplot_GetInitiated(plane, &out), 1);
    EXPECT(out, 0);
    EXPECT(Planeplot_Destroy(plane), 1);
    EXPECT(Planeplot_Destroy(none), 0);
    EXPECT(Planeplot_Init(none, 0), 0);
    EXPECT(Planeplot_Deinit(none), 0);
    EXPECT(Planeplot_GetInitiated(none, &out), 0);
    EXPECT(Planeplot_HandleResize(none), 0);
    EXPECT(Planeplot_HandlePaint(none), 0);
    EXPECT(Planeplot_HandleMouseMove(none, 0, 0, 0), 0);
    EXPECT(Planeplot_HandleMouseDown(none, 0, 0, 0, 0), 0);
    EXPECT(Planeplot_HandleMouseUp(none, 0, 0, 0, 0), 0);
    EXPECT(Planeplot_SetUpdateGraphCallback(none, 0), 0);
    EXPECT(Planeplot_SetUpdateParametricGraphCallback(none, 0), 0);
    EXPECT(Planeplot_SetGetGraphPropertiesCallback(none, 0), 0);
    EXPECT(Planeplot_SetGetParametricGraphSizeCallback(none, 0), 0);
    EXPECT(Planeplot_GetProportionalZoom(none, &flag), 0);
    EXPECT(Planeplot_SetProportionalZoom(none, 1), 0);
    EXPECT(Planeplot_GetZoomToMouse(none, &flag), 0);
    EXPECT(Planeplot_SetZoomToMouse(none, 1), 0);
    EXPECT(Planeplot_AddGraph(none), 0);
    EXPECT(Planeplot_AddParametricGraph(none), 0);
    EXPECT(Planeplot_InsertGraph(none, 0), 0);
    EXPECT(Planeplot_InsertParametricGraph(none, 0), 0);
    EXPECT(Planeplot_DeleteGraph(none, 0), 0);
    EXPECT(Planeplot_GraphCount(none, &out), 0);
    EXPECT(Planeplot_UpdateGraphCache(none, 0), 0);
    EXPECT(Planeplot_UpdateGraphCaches(none), 0);
    EXPECT(Planeplot_SetAdaptiveSampling(none, 1), 0);
    EXPECT(Planeplot_GetAdaptiveSampling(none, &flag), 0);
    EXPECT(Planeplot_GetView(none, &bound, &bound, &bound, &bound), 0);
    EXPECT(Planeplot_SetView(none, -1.0, 1.0, -1.0, 1.0), 0);
    EXPECT(Planeplot_ResetView(none), 0);
    EXPECT(Planeplot_HandleMouseWheel(none, 0, 0, 120), 0);
    EXPECT(Planeplot_SetFastLines(none, 1), 0);
    EXPECT(Planeplot_GetFastLines(none, &flag), 0);
    EXPECT(Planeplot_RenderToBitmap(none, &out, 1, 1, 4), 0);
    EXPECT(Planeplot_GetVersion(&major, &minor, &patch), 1);
    EXPECT(major * 10000 + minor * 100 + patch,
           PLANEPLOT_VERSION_MAJOR * 10000 + PLANEPLOT_VERSION_MINOR * 100 + PLANEPLOT_VERSION_PATCH);
    EXPECT(Planeplot_GetVersion(&major, 0, &patch), 0);

    EXPECT(Spaceplot_Create(&space), 1);
    EXPECT(Spaceplot_GetInitiated(space, &out), 1);
    EXPECT(out, 0);
    EXPECT(Spaceplot_Destroy(space), 1);
    EXPECT(Spaceplot_Destroy(none), 0);
    EXPECT(Spaceplot_Init(none, 0), 0);
    EXPECT(Spaceplot_Deinit(none), 0);
    EXPECT(Spaceplot_GetInitiated(none, &out), 0);
    EXPECT(Spaceplot_HandleResize(none), 0);
    EXPECT(Spaceplot_HandlePaint(none), 0);
    EXPECT(Spaceplot_HandleMouseMove(none, 0, 0, 0), 0);
    EXPECT(Spaceplot_HandleMouseDown(none, 0, 0, 0, 0), 0);
    EXPECT(Spaceplot_HandleMouseUp(none, 0, 0, 0, 0), 0);
    EXPECT(Spaceplot_AddGraph(none), 0);
    EXPECT(Spaceplot_AddParametricGraph(none), 0);
    EXPECT(Spaceplot_AddParametricSurfaceGraph(none), 0);
    EXPECT(Spaceplot_DeleteGraph(none, 0), 0);
    EXPECT(Spaceplot_UpdateGraphCache(none, 0), 0);
    EXPECT(Spaceplot_UpdateGraphCaches(none), 0);
    EXPECT(Spaceplot_SetGetGraphRangesCallback(none, 0), 0);
    EXPECT(Spaceplot_SetGetFunctionGraphPropertiesCallback(none, 0), 0);
    EXPECT(Spaceplot_SetUpdateFunctionGraphCallback(none, 0), 0);
    EXPECT(Spaceplot_SetGetParametricGraph3DPropertiesCallback(none, 0), 0);
    EXPECT(Spaceplot_SetUpdateParametricGraph3DCallback(none, 0), 0);
    EXPECT(Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(none, 0), 0);
    EXPECT(Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(none, 0), 0);
    EXPECT(Spaceplot_GetCamera(none, &angle, &angle, &angle), 0);
    EXPECT(Spaceplot_SetCamera(none, 0.0f, 0.0f, 1.0f), 0);
    EXPECT(Spaceplot_ResetCamera(none), 0);
    EXPECT(Spaceplot_HandleMouseWheel(none, 0, 0, 120), 0);
    EXPECT(Spaceplot_SetMultisampling(none, 4), 0);
    EXPECT(Spaceplot_GetMultisampling(none, &out), 0);
    EXPECT(Spaceplot_RenderToBitmap(none, &out, 1, 1, 4), 0);
    EXPECT(Spaceplot_GetVersion(&major, &minor, &patch), 1);
    EXPECT(major * 10000 + minor * 100 + patch,
           SPACEPLOT_VERSION_MAJOR * 10000 + SPACEPLOT_VERSION_MINOR * 100 + SPACEPLOT_VERSION_PATCH);
    EXPECT(Spaceplot_GetVersion(0, &minor, &patch), 0);
#undef EXPECT
    return 0;
}
