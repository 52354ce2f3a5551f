/* The export checker, a test rather than an example to copy (that is
 * examples/window/main.cpp): in plain C99 it links Planeplot.dll and
 * Spaceplot.dll through their import libraries (find_package(QelGraphDrawer)),
 * opens one small window, calls every export of both libraries and checks
 * what comes back, the callbacks included. It prints one line per check and
 * exits with 0 only when all of them passed. */
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <planeplot/planeplot.h>
#include <spaceplot/spaceplot.h>

/* Two drive routines run one after the other on the same window, and each takes one drawer from
   creation through callbacks, Init, graphs, mouse input and resizing to its destruction. The
   callbacks fill the buffers they are handed and record their calls in the static structs plane
   and space, which the checks read straight after the library call that should have caused them.
   The order of the checks is part of the test: counters run on between them, and graph indices
   follow from the adds, inserts and deletes before. A failed check is counted and the run goes on,
   so one early failure can bring down later ones. */
static int passed, failed;

/* The margin is absolute, which suits view bounds around one in size: -0.65 reached by arithmetic
   need not equal the literal bit for bit. A NaN fails both comparisons and so counts as not near. */
static int Near(double value, double expected) { return value > expected - 1e-9 && value < expected + 1e-9; }

/* The condition is evaluated before the call, library calls included. The checks chain calls with
   &&, so they run left to right and stop at the first that fails; the rest of that chain then has
   no effect on the drawer. */
static void Check(int ok, const char* what) {
    printf("%s: %s\n", ok ? "ok" : "FAILED", what);
    if (ok)
        ++passed;
    else
        ++failed;
}

/* ---- 2D callbacks: sin x, and a square as a parametric curve ---------------- */

static struct {
    /* These start at zero as static data, and the check that registering calls nothing relies on
       that. lastCount is written by both update callbacks and tells only of the later one, while
       lastIndex comes from UpdateGraph alone. */
    int updates, lastIndex, lastCount, curveUpdates, sizes, properties;
    /* The x range of the latest UpdateGraph call, which shows the checks the view that was really
       sampled. A parametric update leaves it as it was. */
    double lastXMin, lastXMax;
} plane;

static void PLANEPLOT_CALL UpdateGraph(int index, double xMin, double xMax, double* values, int count) {
    int i;
    /* Dividing by count, not count - 1, gives the spacing of one pixel: 1.3 / 65 = 0.02 for the
       first graph. The last value is then 0.63, one step short of xMax. */
    for (i = 0; i < count; ++i) values[i] = xMin + (xMax - xMin) * i / count; /* y = x */
    ++plane.updates;
    plane.lastIndex = index;
    plane.lastCount = count;
    plane.lastXMin = xMin;
    plane.lastXMax = xMax;
}

static void PLANEPLOT_CALL UpdateParametricGraph(int index, double* points, int count) {
    /* Five x, y pairs, the last repeating the first to close the outline. GetParametricGraphSize
       must give the same five. */
    static const double square[] = {-1, -1, 1, -1, 1, 1, -1, 1, -1, -1};
    int i;
    (void)index;
    /* Two limits hold here: 2 * count is the room in the caller's buffer, 10 the length of the
       table. With a count of 5 they meet; a larger count would leave the remaining points
       unwritten. */
    for (i = 0; i < 2 * count && i < 10; ++i) points[i] = square[i];
    ++plane.curveUpdates;
    plane.lastCount = count;
}

static void PLANEPLOT_CALL GetGraphProperties(int index, double* red, double* green, double* blue,
                                              double* lineWidth) {
    *red = index % 2 ? 0.0 : 0.8;
    *green = 0.2;
    *blue = index % 2 ? 0.8 : 0.0;
    *lineWidth = 2.0;
    /* Counted, but the checks ask only for at least one call and so do not fix how often a draw
       reads the properties. */
    ++plane.properties;
}

static void PLANEPLOT_CALL GetParametricGraphSize(int index, int* size) {
    (void)index;
    *size = 5;
    /* Lets the check tell that adding one parametric graph asks for its size exactly once. */
    ++plane.sizes;
}

/* ---- 3D callbacks: a paraboloid, a line and a flat patch -------------------- */

static struct {
    /* Unlike the 2D counters these are not reset between checks, so the expected numbers in
       DriveSpaceplot are running totals. */
    int ranges, functionProperties, functionUpdates, curveProperties, curveUpdates, surfaceProperties,
        surfaceUpdates, lastXCount, lastYCount;
} space;

static void SPACEPLOT_CALL GetGraphRanges(double* xMin, double* xMax, double* yMin, double* yMax) {
    *xMin = *yMin = -5;
    *xMax = *yMax = 5;
    /* There is no index here, so the function graphs share the one square from -5 to 5. */
    ++space.ranges;
}

static void SPACEPLOT_CALL GetFunctionGraphProperties(int index, int* xCount, int* yCount, unsigned char* red,
                                                      unsigned char* green, unsigned char* blue) {
    (void)index;
    *xCount = 12;
    *yCount = 10;
    *red = 200;
    *green = 60;
    *blue = 40;
    /* The two counts differ on purpose of the check: had they been equal, a swap of columns and
       rows would not show in lastXCount and lastYCount. */
    ++space.functionProperties;
}

static void SPACEPLOT_CALL UpdateFunctionGraph(int index, double xMin, double xMax, double yMin, double yMax,
                                               double* values, int xCount, int yCount) {
    int r, c;
    (void)index;
    /* Row by row, with x running fastest. In the 12 x 10 grid, r = 2 and c = 3 give index 27, x =
       -2.5, y = -3 and the height 1.525. */
    for (r = 0; r < yCount; ++r) {
        const double y = yMin + r * (yMax - yMin) / yCount;
        for (c = 0; c < xCount; ++c) {
            /* Divided by the count, so the grid stops one step before the upper bound: the last x
               is about 4.17 and the last y is 4. */
            const double x = xMin + c * (xMax - xMin) / xCount;
            values[r * xCount + c] = (x * x + y * y) / 10;
        }
    }
    ++space.functionUpdates;
    space.lastXCount = xCount;
    space.lastYCount = yCount;
}

static void SPACEPLOT_CALL GetParametricGraph3DProperties(int index, int* count, double* tMin, double* tMax,
                                                          unsigned char* red, unsigned char* green,
                                                          unsigned char* blue) {
    (void)index;
    *count = 20;
    *tMin = -5;
    *tMax = 5;
    *red = *green = 0;
    *blue = 255;
    ++space.curveProperties;
}

static void SPACEPLOT_CALL UpdateParametricGraph3D(int index, double tMin, double tMax, double* points, int count) {
    int i;
    (void)index;
    for (i = 0; i < count; ++i) {
        /* Here both ends are included, unlike in the function graphs: i = 0 gives tMin and i = 19
           gives tMax. This needs a count of at least 2, as count - 1 is the divisor; the
           properties callback gives 20. */
        const double t = tMin + (tMax - tMin) * i / (count - 1);
        /* Three doubles a point, in the order x, y, z: a slanted line in the plane y = 3. */
        points[3 * i] = t;
        points[3 * i + 1] = 3;
        points[3 * i + 2] = t;
    }
    ++space.curveUpdates;
}

static void SPACEPLOT_CALL GetParametricSurfaceGraph3DProperties(int index, int* uCount, int* vCount, double* uMin,
                                                                 double* uMax, double* vMin, double* vMax,
                                                                 unsigned char* red, unsigned char* green,
                                                                 unsigned char* blue) {
    (void)index;
    *uCount = *vCount = 4;
    *uMin = *vMin = -2;
    *uMax = *vMax = 2;
    *red = *blue = 0;
    *green = 200;
    ++space.surfaceProperties;
}

static void SPACEPLOT_CALL UpdateParametricSurfaceGraph3D(int index, double uMin, double uMax, double vMin,
                                                          double vMax, double* points, int uCount, int vCount) {
    int r, c;
    (void)index;
    for (r = 0; r < vCount; ++r)
        for (c = 0; c < uCount; ++c) {
            /* Rows follow v and columns follow u, three doubles a point. For r = 1 and c = 2 in
               the 4 x 4 grid the point starts at element 18, with x about 0.67 and z about -0.67. */
            double* p = points + 3 * (r * uCount + c);
            /* Dividing by uCount - 1 puts the patch's edges exactly on the bounds, and v does the
               same below. Both counts must therefore be at least 2. */
            p[0] = uMin + (uMax - uMin) * c / (uCount - 1);
            p[1] = -2;
            p[2] = vMin + (vMax - vMin) * r / (vCount - 1);
        }
    ++space.surfaceUpdates;
}

/* ---- the two drawers --------------------------------------------------------- */

/* The window's picture through RenderToBitmap: every pixel opaque. */
static int PictureIsOpaque(int (PLANEPLOT_CALL* render)(void*, void*, int, int, int), void* drawer, HWND window) {
    RECT client;
    unsigned char* pixels;
    int width, height, ok, i;
    GetClientRect(window, &client);
    width = client.right - client.left;
    height = client.bottom - client.top;
    /* The buffer starts zeroed, so a pixel that the render leaves unwritten has alpha 0 and fails
       the test below. */
    pixels = (unsigned char*)calloc((size_t)width * (size_t)height, 4);
    if (!pixels) return 0;
    /* The rows are packed without padding, so the stride is 4 bytes times the width: 256 for 64
       pixels. */
    ok = render(drawer, pixels, width, height, 4 * width) == 1;
    /* The fourth byte of each pixel is its alpha. The loop does not start after a failed render
       and ends at the first pixel that is not opaque. */
    for (i = 0; ok && i < width * height; ++i) ok = pixels[4 * i + 3] == 255;
    free(pixels);
    return ok;
}

/* A wrapper with a void pointer for the handle, so that PictureIsOpaque can take either library
   through one function type. */
static int PLANEPLOT_CALL RenderPlane(void* drawer, void* pixels, int width, int height, int stride) {
    return Planeplot_RenderToBitmap(drawer, pixels, width, height, stride);
}

/* Declared with the 2D library's calling convention because the pointer type in PictureIsOpaque
   names that one; the call inside uses whatever the 3D header declares. */
static int PLANEPLOT_CALL RenderSpace(void* drawer, void* pixels, int width, int height, int stride) {
    return Spaceplot_RenderToBitmap(drawer, pixels, width, height, stride);
}

/* Expects the window at 64 x 48, as the sample counts and ranges below are worked out from that
   width, and leaves it at 80 x 48. */
static void DrivePlaneplot(HWND window) {
    PlaneplotHandle drawer = NULL;
    /* Neither 0 nor 1, so a getter that reports success without writing the flag fails its check.
       The -1 values below serve the same end. */
    PlaneplotBool flag = 2;
    int initiated = -1, count = -1, major = -1, minor = -1, patch = -1;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    /* The macros come from the header at compile time and the numbers from the library loaded at
       run time, so a mismatched pair shows up here. */
    Check(Planeplot_GetVersion(&major, &minor, &patch) == 1 && major == PLANEPLOT_VERSION_MAJOR &&
              minor == PLANEPLOT_VERSION_MINOR && patch == PLANEPLOT_VERSION_PATCH,
          "Planeplot_GetVersion gives the header's version");
    Check(Planeplot_Create(&drawer) == 1 && drawer != NULL, "Planeplot_Create gives a handle");
    Check(Planeplot_SetUpdateGraphCallback(drawer, UpdateGraph) == 1 &&
              Planeplot_SetUpdateParametricGraphCallback(drawer, UpdateParametricGraph) == 1 &&
              Planeplot_SetGetGraphPropertiesCallback(drawer, GetGraphProperties) == 1 &&
              Planeplot_SetGetParametricGraphSizeCallback(drawer, GetParametricGraphSize) == 1 &&
              plane.updates + plane.sizes + plane.properties == 0,
          "2D callbacks register before Init without being called");
    Check(Planeplot_GetInitiated(drawer, &initiated) == 1 && initiated == 0, "2D drawer starts uninitiated");
    Check(Planeplot_Init(drawer, window) == 1, "Planeplot_Init binds the window");

    Check(Planeplot_GetProportionalZoom(drawer, &flag) == 1 && flag == 1, "proportional zoom is on by default");
    Check(Planeplot_GetZoomToMouse(drawer, &flag) == 1 && flag == 0, "zoom to mouse is off by default");

    /* 64 pixels wide: one sample per column plus one, 0.02 units per pixel. */
    Check(Planeplot_AddGraph(drawer) == 1 && plane.updates == 1 && plane.lastIndex == 0 && plane.lastCount == 65 &&
              Near(plane.lastXMin, -0.65) && Near(plane.lastXMax, 0.65) && plane.properties >= 1,
          "Planeplot_AddGraph samples 65 columns from -0.65 to 0.65 and draws");
    Check(Planeplot_AddParametricGraph(drawer) == 1 && plane.sizes == 1 && plane.curveUpdates == 1 &&
              plane.lastCount == 5,
          "Planeplot_AddParametricGraph asks the size, then the 5 points");
    /* The new graph takes index 0 and pushes the others up. With the next insert the order is
       function, curve, function, curve, and the index checks below build on it. */
    Check(Planeplot_InsertGraph(drawer, 0) == 1 && plane.lastIndex == 0, "Planeplot_InsertGraph at the front");
    Check(Planeplot_InsertParametricGraph(drawer, 1) == 1 && plane.curveUpdates == 2,
          "Planeplot_InsertParametricGraph at index 1");
    Check(Planeplot_GraphCount(drawer, &count) == 1 && count == 4, "Planeplot_GraphCount counts 4 graphs");
    /* Reset so that the next two checks can expect exact numbers. */
    plane.updates = plane.curveUpdates = 0;
    Check(Planeplot_UpdateGraphCache(drawer, 2) == 1 && plane.updates == 1 && plane.lastIndex == 2,
          "Planeplot_UpdateGraphCache refreshes graph 2 only");
    /* curveUpdates is left alone: if refreshing graph 2 had also touched a curve, the next check
       would count more than two. */
    plane.updates = 0;
    Check(Planeplot_UpdateGraphCaches(drawer) == 1 && plane.updates == 2 && plane.curveUpdates == 2,
          "Planeplot_UpdateGraphCaches refreshes all four");
    Check(Planeplot_DeleteGraph(drawer, 3) == 1 && Planeplot_GraphCount(drawer, &count) == 1 && count == 3,
          "Planeplot_DeleteGraph removes the last one");
    /* Index 3 was valid one call earlier; with three graphs left the highest is 2. */
    Check(Planeplot_DeleteGraph(drawer, 3) == 0, "Planeplot_DeleteGraph refuses an index past the end");

    Check(Planeplot_SetProportionalZoom(drawer, 0) == 1 && Planeplot_GetProportionalZoom(drawer, &flag) == 1 &&
              flag == 0,
          "Planeplot_SetProportionalZoom turns it off");
    /* It stays on for the wheel checks, which point at (32, 24), the middle of the 64 x 48 window. */
    Check(Planeplot_SetZoomToMouse(drawer, 1) == 1 && Planeplot_GetZoomToMouse(drawer, &flag) == 1 && flag == 1,
          "Planeplot_SetZoomToMouse turns it on");

    /* A pan drag 10 pixels to the right moves the view 0.2 units to the left. */
    Check(Planeplot_HandleMouseMove(drawer, 10, 10, 0) == 1 &&
              Planeplot_HandleMouseDown(drawer, 10, 10, PLANEPLOT_BUTTON_PAN, 0) == 1,
          "mouse down on the pan button");
    /* 10 pixels at 0.02 units are 0.2, so the left bound goes from -0.65 to -0.85. The value is
       read from UpdateGraph, which shows that the move itself sampled again, before the button is
       released. */
    Check(Planeplot_HandleMouseMove(drawer, 20, 10, PLANEPLOT_HELD_PAN) == 1 && Near(plane.lastXMin, -0.85),
          "a pan step samples the new x range");
    Check(Planeplot_HandleMouseUp(drawer, 20, 10, PLANEPLOT_BUTTON_PAN, 0) == 1 &&
              Planeplot_HandleMouseMove(drawer, 20, 10, 0) == 1,
          "mouse up, and a move without the button ends the pan");

    /* Compared with what UpdateGraph was last given instead of with literals, so the reported view
       and the sampled one must agree. */
    Check(Planeplot_GetView(drawer, &xMin, &xMax, &yMin, &yMax) == 1 && Near(xMin, plane.lastXMin) &&
              Near(xMax, plane.lastXMax) && yMin < yMax,
          "Planeplot_GetView reads the x range last sampled");
    /* Proportional zoom is off: each axis takes the range asked for. */
    Check(Planeplot_SetView(drawer, -1, 1, -2, 2) == 1 && Near(plane.lastXMin, -1) && Near(plane.lastXMax, 1),
          "Planeplot_SetView samples the x range it was given");
    Check(Planeplot_SetView(drawer, 1, -1, -2, 2) == 0, "Planeplot_SetView refuses an inverted range");
    plane.updates = 0;
    /* The call succeeds although nothing is sampled: the half notch is kept and counts towards the
       next one. */
    Check(Planeplot_HandleMouseWheel(drawer, 32, 24, PLANEPLOT_WHEEL_NOTCH / 2) == 1 && plane.updates == 0,
          "half a wheel notch waits for the rest");
    /* Two updates, as the list is now function, curve, function and curves are counted apart. The
       range was 2 wide after SetView, so anything narrower means zooming in. */
    Check(Planeplot_HandleMouseWheel(drawer, 32, 24, PLANEPLOT_WHEEL_NOTCH / 2) == 1 && plane.updates == 2 &&
              plane.lastXMax - plane.lastXMin < 2,
          "a whole notch zooms in and samples both function graphs");
    Check(Planeplot_ResetView(drawer) == 1 && Near(plane.lastXMin, -0.65) && Near(plane.lastXMax, 0.65),
          "Planeplot_ResetView gives the view of Init");

    /* The chain runs from left to right, so the default is read before the setter changes it.
       Adaptive sampling and fast lines both stay on for the picture below. */
    Check(Planeplot_GetAdaptiveSampling(drawer, &flag) == 1 && flag == 0 &&
              Planeplot_SetAdaptiveSampling(drawer, 1) == 1 && Planeplot_GetAdaptiveSampling(drawer, &flag) == 1 &&
              flag == 1,
          "adaptive sampling is off by default and turns on");
    Check(Planeplot_GetFastLines(drawer, &flag) == 1 && flag == 0 && Planeplot_SetFastLines(drawer, 1) == 1 &&
              Planeplot_GetFastLines(drawer, &flag) == 1 && flag == 1,
          "fast lines are off by default and turn on");
    Check(PictureIsOpaque(RenderPlane, drawer, window), "Planeplot_RenderToBitmap draws the client area, opaque");
    /* Size and stride are valid for 64 pixels, which leaves the null pointer as the only reason to
       refuse. */
    Check(Planeplot_RenderToBitmap(drawer, NULL, 64, 48, 256) == 0, "Planeplot_RenderToBitmap needs the pixels");

    /* The window procedure knows nothing of the drawer, so the new size reaches it only through
       HandleResize. */
    SetWindowPos(window, NULL, 0, 0, 80, 48, SWP_NOMOVE | SWP_NOZORDER);
    /* 80 columns plus one. A curve sampled after the last function graph would leave 5 in
       lastCount, so this also needs graph 2, a function, to be the latest sampled. */
    Check(Planeplot_HandleResize(drawer) == 1 && plane.lastCount == 81, "Planeplot_HandleResize samples 81 columns");
    Check(Planeplot_HandlePaint(drawer) == 1, "Planeplot_HandlePaint draws");
    Check(Planeplot_Deinit(drawer) == 1 && Planeplot_GetInitiated(drawer, &initiated) == 1 && initiated == 0,
          "Planeplot_Deinit unbinds");
    /* The handle is still valid here, as GetInitiated has just shown; it is the missing Init that
       makes the count fail. */
    Check(Planeplot_GraphCount(drawer, &count) == 0, "an uninitiated drawer has no graph count");
    Check(Planeplot_Destroy(drawer) == 1, "Planeplot_Destroy frees the drawer");
    Check(Planeplot_Destroy(NULL) == 0, "a null handle fails");
}

static void DriveSpaceplot(HWND window) {
    SpaceplotHandle drawer = NULL;
    int initiated = -1, major = -1, minor = -1, patch = -1;

    Check(Spaceplot_GetVersion(&major, &minor, &patch) == 1 && major == SPACEPLOT_VERSION_MAJOR &&
              minor == SPACEPLOT_VERSION_MINOR && patch == SPACEPLOT_VERSION_PATCH,
          "Spaceplot_GetVersion gives the header's version");
    Check(Spaceplot_Create(&drawer) == 1 && drawer != NULL, "Spaceplot_Create gives a handle");
    Check(Spaceplot_SetGetGraphRangesCallback(drawer, GetGraphRanges) == 1 &&
              Spaceplot_SetGetFunctionGraphPropertiesCallback(drawer, GetFunctionGraphProperties) == 1 &&
              Spaceplot_SetUpdateFunctionGraphCallback(drawer, UpdateFunctionGraph) == 1 &&
              Spaceplot_SetGetParametricGraph3DPropertiesCallback(drawer, GetParametricGraph3DProperties) == 1 &&
              Spaceplot_SetUpdateParametricGraph3DCallback(drawer, UpdateParametricGraph3D) == 1 &&
              Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(drawer,
                                                                        GetParametricSurfaceGraph3DProperties) == 1 &&
              Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(drawer, UpdateParametricSurfaceGraph3D) == 1 &&
              space.ranges + space.functionUpdates == 0,
          "3D callbacks register before Init without being called");
    Check(Spaceplot_GetInitiated(drawer, &initiated) == 1 && initiated == 0, "3D drawer starts uninitiated");
    Check(Spaceplot_Init(drawer, window) == 1, "Spaceplot_Init binds the window");

    /* Indices 0, 1 and 2 go to the function graph, the curve and the surface in the order of these
       three adds. The 12 and 10 are the callback's own answers coming back. */
    Check(Spaceplot_AddGraph(drawer) == 1 && space.ranges == 1 && space.functionProperties == 1 &&
              space.functionUpdates == 1 && space.lastXCount == 12 && space.lastYCount == 10,
          "Spaceplot_AddGraph asks ranges, properties, then a 12 x 10 grid");
    Check(Spaceplot_AddParametricGraph(drawer) == 1 && space.curveProperties == 1 && space.curveUpdates == 1,
          "Spaceplot_AddParametricGraph asks properties, then the points");
    Check(Spaceplot_AddParametricSurfaceGraph(drawer) == 1 && space.surfaceProperties == 1 &&
              space.surfaceUpdates == 1,
          "Spaceplot_AddParametricSurfaceGraph asks properties, then the grid");
    /* The function count must still be 1, which shows that the refresh did not spread to graph 0. */
    Check(Spaceplot_UpdateGraphCache(drawer, 1) == 1 && space.curveUpdates == 2 && space.functionUpdates == 1,
          "Spaceplot_UpdateGraphCache refreshes graph 1 only");
    Check(Spaceplot_UpdateGraphCaches(drawer) == 1 && space.functionUpdates == 2 && space.curveUpdates == 3 &&
              space.surfaceUpdates == 2,
          "Spaceplot_UpdateGraphCaches refreshes all three");
    Check(Spaceplot_DeleteGraph(drawer, 2) == 1, "Spaceplot_DeleteGraph removes the surface");
    Check(Spaceplot_DeleteGraph(drawer, 2) == 0, "Spaceplot_DeleteGraph refuses an index past the end");

    /* Only the return values are checked here. What the two drags do to the camera does not matter
       later, since SetCamera overwrites it. */
    Check(Spaceplot_HandleMouseMove(drawer, 10, 10, 0) == 1 &&
              Spaceplot_HandleMouseDown(drawer, 10, 10, SPACEPLOT_BUTTON_ROTATE, 0) == 1 &&
              Spaceplot_HandleMouseMove(drawer, 30, 20, SPACEPLOT_HELD_ROTATE) == 1 &&
              Spaceplot_HandleMouseUp(drawer, 30, 20, SPACEPLOT_BUTTON_ROTATE, 0) == 1 &&
              Spaceplot_HandleMouseMove(drawer, 30, 20, 0) == 1,
          "a rotate drag");
    Check(Spaceplot_HandleMouseDown(drawer, 30, 20, SPACEPLOT_BUTTON_ZOOM, 0) == 1 &&
              Spaceplot_HandleMouseMove(drawer, 30, 10, SPACEPLOT_HELD_ZOOM) == 1 &&
              Spaceplot_HandleMouseUp(drawer, 30, 10, SPACEPLOT_BUTTON_ZOOM, 0) == 1,
          "a zoom drag");
    {
        float pitch = -1, yaw = -1, fieldOfView = -1;
        int samples = 0;
        /* Compared exactly, without a margin: 0.5, 1 and 0.75 have exact float values, so they
           must come back unchanged. */
        Check(Spaceplot_SetCamera(drawer, 0.5f, 1.0f, 0.75f) == 1 &&
                  Spaceplot_GetCamera(drawer, &pitch, &yaw, &fieldOfView) == 1 && pitch == 0.5f && yaw == 1.0f &&
                  fieldOfView == 0.75f,
              "Spaceplot_SetCamera places the camera that Spaceplot_GetCamera reads");
        /* Starts from the 0.75 just set, so the order of these two checks matters. */
        Check(Spaceplot_HandleMouseWheel(drawer, 10, 10, SPACEPLOT_WHEEL_NOTCH) == 1 &&
                  Spaceplot_GetCamera(drawer, &pitch, &yaw, &fieldOfView) == 1 && fieldOfView < 0.75f,
              "a wheel notch forward narrows the field of view");
        Check(Spaceplot_ResetCamera(drawer) == 1 && Spaceplot_GetCamera(drawer, &pitch, &yaw, &fieldOfView) == 1 &&
                  pitch == 0 && yaw == 0,
              "Spaceplot_ResetCamera gives the camera of Init");
        Check(Spaceplot_GetMultisampling(drawer, &samples) == 1 && samples == SPACEPLOT_MULTISAMPLING_DEFAULT &&
                  Spaceplot_SetMultisampling(drawer, 0) == 0,
              "one sample by default; no samples at all is refused");
        Check(PictureIsOpaque(RenderSpace, drawer, window), "Spaceplot_RenderToBitmap draws the client area, opaque");
    }
    /* Only the height changes this time, from 48 to 64. */
    SetWindowPos(window, NULL, 0, 0, 64, 64, SWP_NOMOVE | SWP_NOZORDER);
    Check(Spaceplot_HandleResize(drawer) == 1, "Spaceplot_HandleResize follows the window");
    Check(Spaceplot_HandlePaint(drawer) == 1, "Spaceplot_HandlePaint draws");
    Check(Spaceplot_Deinit(drawer) == 1 && Spaceplot_GetInitiated(drawer, &initiated) == 1 && initiated == 0,
          "Spaceplot_Deinit unbinds");
    Check(Spaceplot_Destroy(drawer) == 1, "Spaceplot_Destroy frees the drawer");
    Check(Spaceplot_Destroy(NULL) == 0, "a null handle fails");
}

int main(void) {
    WNDCLASSW wc;
    HWND window;
    memset(&wc, 0, sizeof wc);
    /* With the default procedure no window message is passed on to a drawer, so mouse, size and
       paint events reach the libraries only through the direct calls in the checks. */
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"PlotHostExample";
    RegisterClassW(&wc);
    /* A borderless window: its client area is exactly 64 x 48 pixels. */
    window = CreateWindowExW(0, wc.lpszClassName, L"plot host", WS_POPUP | WS_VISIBLE, 0, 0, 64, 48, NULL, NULL,
                             wc.hInstance, NULL);
    if (!window) {
        printf("FAILED: cannot create a window\n");
        return 1;
    }
    DrivePlaneplot(window);
    /* The 2D run left the window 80 pixels wide; the 3D run starts from the original size again. */
    SetWindowPos(window, NULL, 0, 0, 64, 48, SWP_NOMOVE | SWP_NOZORDER);
    DriveSpaceplot(window);
    DestroyWindow(window);
    printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
