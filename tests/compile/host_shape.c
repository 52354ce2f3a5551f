/* What a host writes against both headers: one callback of every type,
 * registered through its setter, and a call of every export with ordinary C
 * types. A mismatch between a callback typedef, a setter and a host function
 * is an incompatible-pointer warning, and so a build failure here. The code is
 * compiled, never run. */
#include <stddef.h>

#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"

/* The callback tables are ABI: a 32-bit size, then one pointer per callback,
 * with no padding but the one that aligns the first pointer. */
typedef char planeplot_callbacks_layout[offsetof(PlaneplotCallbacks, updateGraph) == sizeof(void*) &&
                                                offsetof(PlaneplotCallbacks, trace) == 5 * sizeof(void*) &&
                                                sizeof(PlaneplotCallbacks) == 6 * sizeof(void*) &&
                                                sizeof(((PlaneplotCallbacks*)0)->size) == 4
                                            ? 1
                                            : -1];
/* The array length becomes -1, which does not compile, as soon as one condition fails. Eight
   pointer widths are the size field's slot plus seven callbacks: 64 bytes with 8-byte pointers,
   where four bytes of padding follow size, and 32 bytes with 4-byte pointers, where none do. */
typedef char spaceplot_callbacks_layout[offsetof(SpaceplotCallbacks, getGraphRanges) == sizeof(void*) &&
                                                sizeof(SpaceplotCallbacks) == 8 * sizeof(void*) &&
                                                sizeof(((SpaceplotCallbacks*)0)->size) == 4
                                            ? 1
                                            : -1];

#ifdef __cplusplus
extern "C" {
#endif
/* The one function here with external linkage. Through the two static drivers it reaches every
   callback, so no static function is left unreferenced. Under C++ this declaration also gives the
   later definition its C linkage. */
int DriveBothLibraries(void* window);
#ifdef __cplusplus
}
#endif

static void PLANEPLOT_CALL UpdateGraph(int index, double xMin, double xMax, double* values, int count) {
    int i;
    /* Samples start at xMin and stop one step short of xMax: from 0 to 10 with a count of 5 they
       are 0, 2, 4, 6 and 8, each raised by index. A count of 0 skips the loop, so the division
       never sees it. */
    for (i = 0; i < count; ++i) values[i] = xMin + (xMax - xMin) * i / count + index;
}
static void PLANEPLOT_CALL UpdateParametricGraph(int index, double* points, int count) {
    int i;
    /* The buffer holds two doubles for each point, so count is doubled here; with a count of 10,
       twenty values are written. */
    for (i = 0; i < 2 * count; ++i) points[i] = index;
}
/* Colours are doubles in this library's callback, while the Spaceplot callbacks below take
   unsigned char. Mixing the two up would be a pointer mismatch. */
static void PLANEPLOT_CALL GetGraphProperties(int index, double* red, double* green, double* blue,
                                              double* lineWidth) {
    *red = *green = *blue = 0.0;
    *lineWidth = 1.0 + index;
}
static void PLANEPLOT_CALL GetParametricGraphSize(int index, int* size) { *size = 10 + index; }

static void SPACEPLOT_CALL GetGraphRanges(double* xMin, double* xMax, double* yMin, double* yMax) {
    *xMin = *yMin = -1.0;
    *xMax = *yMax = 1.0;
}
/* Both counts grow with index, so graph 2 asks for a grid of 12 by 12, which is 144 values. */
static void SPACEPLOT_CALL GetFunctionGraphProperties(int index, int* xCount, int* yCount, unsigned char* red,
                                                      unsigned char* green, unsigned char* blue) {
    *xCount = *yCount = 10 + index;
    *red = *green = *blue = 128;
}
static void SPACEPLOT_CALL UpdateFunctionGraph(int index, double xMin, double xMax, double yMin, double yMax,
                                               double* values, int xCount, int yCount) {
    int i;
    /* The surface is flat, since no term depends on i. With the ranges from GetGraphRanges the
       four bounds cancel out and every value equals index. */
    for (i = 0; i < xCount * yCount; ++i) values[i] = xMin + xMax + yMin + yMax + index;
}
static void SPACEPLOT_CALL GetParametricGraph3DProperties(int index, int* count, double* tMin, double* tMax,
                                                          unsigned char* red, unsigned char* green,
                                                          unsigned char* blue) {
    *count = 10 + index;
    *tMin = 0.0;
    *tMax = 1.0;
    *red = *green = *blue = 0;
}
static void SPACEPLOT_CALL UpdateParametricGraph3D(int index, double tMin, double tMax, double* points, int count) {
    int i;
    /* Three doubles make one point. With t from 0 to 1 and index 0 the values simply count up, so
       the first point is (0, 1, 2) and the second (3, 4, 5). */
    for (i = 0; i < 3 * count; ++i) points[i] = tMin + (tMax - tMin) * i + index;
}
static void SPACEPLOT_CALL GetParametricSurfaceGraph3DProperties(int index, int* uCount, int* vCount,
                                                                 double* uMin, double* uMax, double* vMin,
                                                                 double* vMax, unsigned char* red,
                                                                 unsigned char* green, unsigned char* blue) {
    *uCount = *vCount = 10 + index;
    *uMin = *vMin = 0.0;
    *uMax = *vMax = 1.0;
    *red = *green = *blue = 255;
}
static void SPACEPLOT_CALL UpdateParametricSurfaceGraph3D(int index, double uMin, double uMax, double vMin,
                                                          double vMax, double* points, int uCount, int vCount) {
    int i;
    /* Each grid point takes three doubles, so 10 by 10 points fill 300. With u and v both running
       from 0 to 1, every value is 2 + index. */
    for (i = 0; i < 3 * uCount * vCount; ++i) points[i] = uMin + uMax + vMin + vMax + index;
}

/* The same callbacks with a context: the host's state arrives as their first argument. */
struct Scene {
    /* Multiplies the computed values, and also serves as the colour in GetGraphPropertiesIn and as
       half the width of the ranges in GetGraphRangesIn. */
    double scale;
    /* The base number of points or grid lines; callbacks add the graph's index to it. With 10 it
       gives the same counts as the callbacks without a context. */
    int points;
};
static void PLANEPLOT_CALL UpdateGraphIn(void* context, int index, double xMin, double xMax, double* values,
                                         int count) {
    /* C converts void* by itself, but C++ needs the cast, and the file is written to compile as
       either. The const holds because the callbacks only read the scene. */
    const struct Scene* scene = (const struct Scene*)context;
    int i;
    /* The scale covers the sample but not the index. With scale 2, x from 0 to 10, a count of 5
       and index 1, the values are 1, 5, 9, 13 and 17. */
    for (i = 0; i < count; ++i) values[i] = scene->scale * (xMin + (xMax - xMin) * i / count) + index;
}
static void PLANEPLOT_CALL UpdateParametricGraphIn(void* context, int index, double* points, int count) {
    int i;
    /* With scale 2, graph 3 gets 6 in every coordinate, and graph 0 gets zeros whatever the scale. */
    for (i = 0; i < 2 * count; ++i) points[i] = ((const struct Scene*)context)->scale * index;
}
static void PLANEPLOT_CALL GetGraphPropertiesIn(void* context, int index, double* red, double* green,
                                                double* blue, double* lineWidth) {
    *red = *green = *blue = ((const struct Scene*)context)->scale;
    *lineWidth = 1.0 + index;
}
static void PLANEPLOT_CALL GetParametricGraphSizeIn(void* context, int index, int* size) {
    *size = ((const struct Scene*)context)->points + index;
}

/* A scale of 2 gives ranges from -2 to 2. The scale has to be positive for each minimum to lie
   below its maximum. */
static void SPACEPLOT_CALL GetGraphRangesIn(void* context, double* xMin, double* xMax, double* yMin,
                                            double* yMax) {
    *xMin = *yMin = -((const struct Scene*)context)->scale;
    *xMax = *yMax = ((const struct Scene*)context)->scale;
}
static void SPACEPLOT_CALL GetFunctionGraphPropertiesIn(void* context, int index, int* xCount, int* yCount,
                                                        unsigned char* red, unsigned char* green,
                                                        unsigned char* blue) {
    *xCount = *yCount = ((const struct Scene*)context)->points + index;
    *red = *green = *blue = 128;
}
static void SPACEPLOT_CALL UpdateFunctionGraphIn(void* context, int index, double xMin, double xMax, double yMin,
                                                 double yMax, double* values, int xCount, int yCount) {
    int i;
    for (i = 0; i < xCount * yCount; ++i) {
        /* For ranges symmetric about 0 the bounds cancel before scaling, so the scale has no
           effect and each value equals index. */
        values[i] = ((const struct Scene*)context)->scale * (xMin + xMax + yMin + yMax) + index;
    }
}
static void SPACEPLOT_CALL GetParametricGraph3DPropertiesIn(void* context, int index, int* count, double* tMin,
                                                            double* tMax, unsigned char* red,
                                                            unsigned char* green, unsigned char* blue) {
    *count = ((const struct Scene*)context)->points + index;
    *tMin = 0.0;
    *tMax = 1.0;
    *red = *green = *blue = 0;
}
static void SPACEPLOT_CALL UpdateParametricGraph3DIn(void* context, int index, double tMin, double tMax,
                                                     double* points, int count) {
    int i;
    /* Unlike the version without a context, this does not depend on i: with t from 0 to 1 and
       scale 2 all coordinates are 2 + index. */
    for (i = 0; i < 3 * count; ++i) points[i] = ((const struct Scene*)context)->scale * (tMin + tMax) + index;
}
static void SPACEPLOT_CALL GetParametricSurfaceGraph3DPropertiesIn(void* context, int index, int* uCount,
                                                                   int* vCount, double* uMin, double* uMax,
                                                                   double* vMin, double* vMax,
                                                                   unsigned char* red, unsigned char* green,
                                                                   unsigned char* blue) {
    *uCount = *vCount = ((const struct Scene*)context)->points + index;
    *uMin = *vMin = 0.0;
    *uMax = *vMax = 1.0;
    *red = *green = *blue = 255;
}
static void SPACEPLOT_CALL UpdateParametricSurfaceGraph3DIn(void* context, int index, double uMin, double uMax,
                                                            double vMin, double vMax, double* points, int uCount,
                                                            int vCount) {
    int i;
    for (i = 0; i < 3 * uCount * vCount; ++i) {
        /* With u and v from 0 to 1 the bounds add up to 2, so a scale of 2 gives 4 + index. */
        points[i] = ((const struct Scene*)context)->scale * (uMin + uMax + vMin + vMax) + index;
    }
}

/* Takes one drawer from Create to Destroy and folds each result into ok. The bitwise &= does not
   short-circuit, so later calls are still made after one has failed, and ok stays 1 only if each
   result has its lowest bit set: a 0 clears it for good, and so would a 2. */
static int DrivePlaneplot(void* window) {
    PlaneplotHandle drawer = 0;
    int initiated = 0, count = 0, ok = 1, major = 0, minor = 0, patch = 0;
    /* The zeros matter because a failed getter does not stop the sequence: SetView reads these
       bounds whether or not GetView filled them. */
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    PlaneplotBool proportional = 0, toMouse = 0, adaptive = 0, fast = 0;
    unsigned char pixels[4] = {0, 0, 0, 0};
    /* The scene's address is handed to SetCallbacks as the context, so it must outlive the
       registration. As a local of this function it lasts until after Destroy. */
    struct Scene scene = {2.0, 10};
    PlaneplotCallbacks callbacks;
    char message[64];
    int length = 0;
    callbacks.size = sizeof callbacks;
    callbacks.updateGraph = UpdateGraphIn;
    callbacks.updateParametricGraph = UpdateParametricGraphIn;
    callbacks.getGraphProperties = GetGraphPropertiesIn;
    callbacks.getParametricGraphSize = GetParametricGraphSizeIn;
    ok &= Planeplot_GetVersion(&major, &minor, &patch);
    ok &= Planeplot_Create(&drawer);
    ok &= Planeplot_SetUpdateGraphCallback(drawer, UpdateGraph);
    ok &= Planeplot_SetUpdateParametricGraphCallback(drawer, UpdateParametricGraph);
    ok &= Planeplot_SetGetGraphPropertiesCallback(drawer, GetGraphProperties);
    ok &= Planeplot_SetGetParametricGraphSizeCallback(drawer, GetParametricGraphSize);
    /* The four setters come first, so the callbacks are registered before a window is attached and
       before any graph is added. */
    ok &= Planeplot_Init(drawer, window);
    ok &= Planeplot_GetInitiated(drawer, &initiated);
    ok &= Planeplot_AddGraph(drawer);
    ok &= Planeplot_AddParametricGraph(drawer);
    ok &= Planeplot_InsertGraph(drawer, 0);
    ok &= Planeplot_InsertParametricGraph(drawer, 1);
    ok &= Planeplot_GraphCount(drawer, &count);
    ok &= Planeplot_UpdateGraphCache(drawer, 0);
    ok &= Planeplot_UpdateGraphCaches(drawer);
    /* The two adds and two inserts above should bring the count to 4, which makes this index 3,
       the last graph. */
    ok &= Planeplot_DeleteGraph(drawer, count - 1);
    ok &= Planeplot_GetProportionalZoom(drawer, &proportional);
    /* The negation turns any non-zero setting into 0 and 0 into 1, so the setter is given the
       opposite of what was just read. */
    ok &= Planeplot_SetProportionalZoom(drawer, !proportional);
    ok &= Planeplot_GetZoomToMouse(drawer, &toMouse);
    ok &= Planeplot_SetZoomToMouse(drawer, !toMouse);
    ok &= Planeplot_GetAdaptiveSampling(drawer, &adaptive);
    ok &= Planeplot_SetAdaptiveSampling(drawer, !adaptive);
    ok &= Planeplot_GetView(drawer, &xMin, &xMax, &yMin, &yMax);
    /* Only the x bounds are doubled: -10 to 10 becomes -20 to 20. Bounds not centred on 0 would
       move as well, 1 to 3 becoming 2 to 6. */
    ok &= Planeplot_SetView(drawer, xMin * 2.0, xMax * 2.0, yMin, yMax);
    ok &= Planeplot_HandleMouseWheel(drawer, 10, 10, PLANEPLOT_WHEEL_NOTCH);
    ok &= Planeplot_ResetView(drawer);
    ok &= Planeplot_GetFastLines(drawer, &fast);
    ok &= Planeplot_SetFastLines(drawer, !fast);
    ok &= Planeplot_RenderToBitmap(drawer, pixels, 1, 1, 4);
    ok &= Planeplot_HandleMouseMove(drawer, 10, 10, 0);
    /* Down, move and up form one drag from (10, 10) to (20, 20); the move before it passes 0 as
       its last argument. */
    ok &= Planeplot_HandleMouseDown(drawer, 10, 10, 0, 0);
    ok &= Planeplot_HandleMouseMove(drawer, 20, 20, 0x08);
    ok &= Planeplot_HandleMouseUp(drawer, 20, 20, 0, 0);
    ok &= Planeplot_HandleResize(drawer);
    ok &= Planeplot_HandlePaint(drawer);
    /* Comes after the drawing and mouse calls, which therefore run with the callbacks that take no
       context. */
    ok &= Planeplot_SetCallbacks(drawer, &callbacks, &scene);
    ok &= Planeplot_GetLastError(drawer, 0, 0, &length);
    /* The call is written once with a null buffer of size 0 and once with a real one. The cast
       turns the size_t of sizeof into an int. */
    ok &= Planeplot_GetLastError(drawer, message, (int)sizeof message, &length);
    ok &= Planeplot_SetCallbacks(drawer, 0, 0);
    ok &= Planeplot_Deinit(drawer);
    ok &= Planeplot_Destroy(drawer);
    /* A getter's result says only that the call succeeded, so the values it delivered are compared
       separately here. */
    return ok && initiated == 1 && major == PLANEPLOT_VERSION_MAJOR;
}

/* The same course as DrivePlaneplot, with a camera in place of the view and three kinds of graph;
   ok gathers the results in the same way. */
static int DriveSpaceplot(void* window) {
    SpaceplotHandle drawer = 0;
    int initiated = 0, ok = 1, major = 0, minor = 0, patch = 0, samples = 0;
    float pitch = 0.0f, yaw = 0.0f, fieldOfView = 0.0f;
    unsigned char pixels[4] = {0, 0, 0, 0};
    struct Scene scene = {2.0, 10};
    SpaceplotCallbacks callbacks;
    char message[64];
    int length = 0;
    /* The struct starts uninitialised, so size and all seven callbacks are assigned before its
       address is passed on. A callback added to the type needs its own assignment here. */
    callbacks.size = sizeof callbacks;
    callbacks.getGraphRanges = GetGraphRangesIn;
    callbacks.getFunctionGraphProperties = GetFunctionGraphPropertiesIn;
    callbacks.updateFunctionGraph = UpdateFunctionGraphIn;
    callbacks.getParametricGraph3DProperties = GetParametricGraph3DPropertiesIn;
    callbacks.updateParametricGraph3D = UpdateParametricGraph3DIn;
    callbacks.getParametricSurfaceGraph3DProperties = GetParametricSurfaceGraph3DPropertiesIn;
    callbacks.updateParametricSurfaceGraph3D = UpdateParametricSurfaceGraph3DIn;
    ok &= Spaceplot_GetVersion(&major, &minor, &patch);
    ok &= Spaceplot_Create(&drawer);
    ok &= Spaceplot_SetGetGraphRangesCallback(drawer, GetGraphRanges);
    ok &= Spaceplot_SetGetFunctionGraphPropertiesCallback(drawer, GetFunctionGraphProperties);
    ok &= Spaceplot_SetUpdateFunctionGraphCallback(drawer, UpdateFunctionGraph);
    ok &= Spaceplot_SetGetParametricGraph3DPropertiesCallback(drawer, GetParametricGraph3DProperties);
    ok &= Spaceplot_SetUpdateParametricGraph3DCallback(drawer, UpdateParametricGraph3D);
    ok &= Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(drawer, GetParametricSurfaceGraph3DProperties);
    ok &= Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(drawer, UpdateParametricSurfaceGraph3D);
    ok &= Spaceplot_Init(drawer, window);
    ok &= Spaceplot_GetInitiated(drawer, &initiated);
    ok &= Spaceplot_AddGraph(drawer);
    ok &= Spaceplot_AddParametricGraph(drawer);
    ok &= Spaceplot_AddParametricSurfaceGraph(drawer);
    ok &= Spaceplot_UpdateGraphCache(drawer, 0);
    ok &= Spaceplot_UpdateGraphCaches(drawer);
    /* Three graphs were added above, so counting from 0 this is the last one. */
    ok &= Spaceplot_DeleteGraph(drawer, 2);
    ok &= Spaceplot_GetCamera(drawer, &pitch, &yaw, &fieldOfView);
    /* Pitch and yaw go back as they were read and only the field of view is halved, 60 becoming
       30. The f suffix keeps the product a float. */
    ok &= Spaceplot_SetCamera(drawer, pitch, yaw, fieldOfView * 0.5f);
    ok &= Spaceplot_HandleMouseWheel(drawer, 10, 10, SPACEPLOT_WHEEL_NOTCH);
    ok &= Spaceplot_ResetCamera(drawer);
    ok &= Spaceplot_GetMultisampling(drawer, &samples);
    /* Hands back the count just read, so no particular sample count is assumed to be available. */
    ok &= Spaceplot_SetMultisampling(drawer, samples);
    ok &= Spaceplot_RenderToBitmap(drawer, pixels, 1, 1, 4);
    {
        /* The extra block lets these variables be declared next to their use while declarations
           still open a block, as C89 demands. */
        int graphIndex = 0;
        float worldX = 0.0f, worldY = 0.0f, worldZ = 0.0f;
        ok &= Spaceplot_Pick(drawer, 0, 0, &graphIndex, &worldX, &worldY, &worldZ);
    }
    ok &= Spaceplot_HandleMouseMove(drawer, 10, 10, 0);
    /* Button 2 is pressed and released here, where the Planeplot drag uses 0; down and up have to
       name the same button to form one drag. */
    ok &= Spaceplot_HandleMouseDown(drawer, 10, 10, 2, 0);
    ok &= Spaceplot_HandleMouseMove(drawer, 20, 20, 0x20);
    ok &= Spaceplot_HandleMouseUp(drawer, 20, 20, 2, 0);
    ok &= Spaceplot_HandleResize(drawer);
    ok &= Spaceplot_HandlePaint(drawer);
    ok &= Spaceplot_SetCallbacks(drawer, &callbacks, &scene);
    ok &= Spaceplot_GetLastError(drawer, 0, 0, &length);
    ok &= Spaceplot_GetLastError(drawer, message, (int)sizeof message, &length);
    ok &= Spaceplot_SetCallbacks(drawer, 0, 0);
    ok &= Spaceplot_Deinit(drawer);
    /* Destroy comes last because the handle must not be used after it. */
    ok &= Spaceplot_Destroy(drawer);
    return ok && initiated == 1 && major == SPACEPLOT_VERSION_MAJOR;
}

/* If the first driver returns 0, && skips the second, so Spaceplot is driven only after Planeplot
   has passed. */
int DriveBothLibraries(void* window) { return DrivePlaneplot(window) && DriveSpaceplot(window); }
