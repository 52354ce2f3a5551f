/* Spaceplot: a 3D graph drawer for Win32 hosts.
 *
 * Every export returns 1 on success and 0 on failure. Every export but
 * Spaceplot_Create and Spaceplot_GetVersion takes the handle written by
 * Spaceplot_Create; a null handle returns 0. Outputs are written only on success. Buffers handed to a callback
 * belong to the library and are valid only during that call. A NaN value or
 * coordinate marks a point where the graph is undefined.
 *
 * What a 0 leaves behind. The camera and picture exports (Spaceplot_SetCamera,
 * Spaceplot_ResetCamera, Spaceplot_HandleMouseWheel, Spaceplot_RenderToBitmap,
 * Spaceplot_SetMultisampling, Spaceplot_GetCamera, Spaceplot_GetMultisampling,
 * Spaceplot_Pick, Spaceplot_SetColorMap, Spaceplot_GetColorMap,
 * Spaceplot_SetColors, Spaceplot_GetColors, Spaceplot_SetDpi, Spaceplot_GetDpi,
 * Spaceplot_SetPresentMode, Spaceplot_GetPresentMode, Spaceplot_GetLastError)
 * change nothing when they return 0, even when it is their frame that failed.
 * The other exports that change something and then draw keep the change when
 * only the frame fails: a drag step of Spaceplot_HandleMouseMove (the camera
 * has turned), Spaceplot_DeleteGraph (the graph is gone), the seven callback
 * setters and Spaceplot_SetCallbacks (the callbacks are set), the three Add exports (the graph is in the
 * list) and Spaceplot_UpdateGraphCache(s) (what was rebuilt stays).
 * The axes exports (Spaceplot_SetAxes, Spaceplot_GetAxes,
 * Spaceplot_SetAxesBox, Spaceplot_ResetAxesBox) change nothing when they
 * return 0, even when it is their frame that failed.
 *
 * A lost device (removed or reset by the driver, a GPU timeout, a switch of
 * GPU or of session) needs nothing from the host: the export that meets it
 * makes the device and every object on it again for the same window, asks
 * the host for every graph again through the callbacks (as
 * Spaceplot_UpdateGraphCaches does), keeps the camera and the sample count,
 * finishes its work and returns 1. If that fails, the export returns 0, the
 * drawer stays initiated, and the next export that draws tries again; the
 * window is not drawn until one succeeds. Deinit and Init are never needed. */
#ifndef SPACEPLOT_SPACEPLOT_H
#define SPACEPLOT_SPACEPLOT_H

/* The version of this header and of the Spaceplot.dll it comes with (the DLL's
 * version resource carries the same numbers). */
#define SPACEPLOT_VERSION_MAJOR 1
#define SPACEPLOT_VERSION_MINOR 1
#define SPACEPLOT_VERSION_PATCH 0

#if defined(_WIN32)
#define SPACEPLOT_CALL __stdcall
#else
#define SPACEPLOT_CALL
#endif

#ifndef SPACEPLOT_API
#define SPACEPLOT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Takes no handle: writes the library's version, the numbers of the
 * SPACEPLOT_VERSION_* macros it was built with; a null output returns 0 and
 * writes nothing. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetVersion(int* major, int* minor, int* patch);

/* The opaque address of one drawer. */
typedef void* SpaceplotHandle;

/* The x and y ranges of every function surface. */
typedef void(SPACEPLOT_CALL* GetGraphRangesCallback)(double* xMin, double* xMax, double* yMin, double* yMax);
typedef void(SPACEPLOT_CALL* GetFunctionGraphPropertiesCallback)(int index, int* xCount, int* yCount,
                                                                 unsigned char* red, unsigned char* green,
                                                                 unsigned char* blue);
/* Writes xCount * yCount values, row by row: column c of row r at r * xCount + c. */
typedef void(SPACEPLOT_CALL* UpdateFunctionGraphCallback)(int index, double xMin, double xMax, double yMin,
                                                          double yMax, double* values, int xCount, int yCount);
typedef void(SPACEPLOT_CALL* GetParametricGraph3DPropertiesCallback)(int index, int* count, double* tMin,
                                                                     double* tMax, unsigned char* red,
                                                                     unsigned char* green, unsigned char* blue);
/* Writes count points (x, y, z) in parameter order. */
typedef void(SPACEPLOT_CALL* UpdateParametricGraph3DCallback)(int index, double tMin, double tMax, double* points,
                                                              int count);
typedef void(SPACEPLOT_CALL* GetParametricSurfaceGraph3DPropertiesCallback)(int index, int* uCount, int* vCount,
                                                                            double* uMin, double* uMax,
                                                                            double* vMin, double* vMax,
                                                                            unsigned char* red,
                                                                            unsigned char* green,
                                                                            unsigned char* blue);
/* Writes uCount * vCount points (x, y, z): point (c, r) at r * uCount + c. */
typedef void(SPACEPLOT_CALL* UpdateParametricSurfaceGraph3DCallback)(int index, double uMin, double uMax,
                                                                     double vMin, double vMax, double* points,
                                                                     int uCount, int vCount);

/* Mouse contract. HandleMouseDown and HandleMouseUp take a button code,
 * HandleMouseMove the set of held-button bits; the host translates its own
 * mouse messages into these values. */
#define SPACEPLOT_BUTTON_ROTATE 0   /* mouse-down: the primary button starts a rotation drag */
#define SPACEPLOT_BUTTON_ZOOM 2     /* mouse-down: starts a field-of-view drag */
#define SPACEPLOT_HELD_ROTATE 0x08  /* mouse-move bit: the rotation goes on */
#define SPACEPLOT_HELD_ZOOM 0x20    /* mouse-move bit: the field-of-view drag goes on */
#define SPACEPLOT_RELEASE_ZOOM 0x02 /* mouse-up: a button with this bit ends a field-of-view drag */

/* Wheel contract (Spaceplot_HandleMouseWheel): delta as WM_MOUSEWHEEL gives
 * it. Deltas add up across calls; every whole notch of the sum zooms and the
 * rest carries over to the next call. Positive deltas narrow the field of
 * view. The camera always looks at the origin, so the point (x, y) does not
 * move the zoom; a host converts the message's screen coordinates to client
 * coordinates all the same, as for the other mouse calls. */
#define SPACEPLOT_WHEEL_NOTCH 120             /* one notch of a wheel (WHEEL_DELTA) */
#define SPACEPLOT_WHEEL_NOTCH_ZOOM_STEPS 10   /* a notch: ten pixels of a field-of-view drag (1.005 each) */

/* Camera (Spaceplot_GetCamera, Spaceplot_SetCamera), in radians: the ranges
 * the drags keep. A pitch beyond a quarter turn is held to it, a yaw is
 * wrapped into [0, 2 pi], a field of view is held to [pi / 180, pi]. */
#define SPACEPLOT_CAMERA_PITCH_DEFAULT 0.0f
#define SPACEPLOT_CAMERA_YAW_DEFAULT 0.0f
#define SPACEPLOT_CAMERA_FIELD_OF_VIEW_DEFAULT 0.7853982f /* pi / 4 */

/* Multisampling (Spaceplot_SetMultisampling): samples per pixel. 1 is the
 * default and draws straight into the window's buffer; any other count must
 * be one the device supports for the window's format, and the frame is then
 * drawn into a multisampled target and resolved before it is shown. The
 * setting needs an initiated drawer to be changed and is kept across Deinit.
 * When Init (or a device made again) cannot make the count, the window is
 * drawn with one sample and Spaceplot_GetMultisampling says 1; the count
 * asked for is still kept, and the next Init tries it again. */
#define SPACEPLOT_MULTISAMPLING_DEFAULT 1

/* Pictures (Spaceplot_RenderToBitmap): 32-bit pixels, bytes in the order
 * blue, green, red, alpha (always 255), the top row first. */
#define SPACEPLOT_BITMAP_BYTES_PER_PIXEL 4

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Create(SpaceplotHandle* outHandle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Destroy(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Init(SpaceplotHandle handle, void* window);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Deinit(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetInitiated(SpaceplotHandle handle, int* outInitiated);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleResize(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandlePaint(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseMove(SpaceplotHandle handle, int x, int y, int buttons);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseDown(SpaceplotHandle handle, int x, int y, int button, int unused);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseUp(SpaceplotHandle handle, int x, int y, int button, int unused);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddGraph(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddParametricGraph(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddParametricSurfaceGraph(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_DeleteGraph(SpaceplotHandle handle, int index);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_UpdateGraphCache(SpaceplotHandle handle, int index);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_UpdateGraphCaches(SpaceplotHandle handle);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetGraphRangesCallback(SpaceplotHandle handle,
                                                                     GetGraphRangesCallback callback);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetFunctionGraphPropertiesCallback(
    SpaceplotHandle handle, GetFunctionGraphPropertiesCallback callback);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateFunctionGraphCallback(SpaceplotHandle handle,
                                                                          UpdateFunctionGraphCallback callback);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetParametricGraph3DPropertiesCallback(
    SpaceplotHandle handle, GetParametricGraph3DPropertiesCallback callback);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateParametricGraph3DCallback(
    SpaceplotHandle handle, UpdateParametricGraph3DCallback callback);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(
    SpaceplotHandle handle, GetParametricSurfaceGraph3DPropertiesCallback callback);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(
    SpaceplotHandle handle, UpdateParametricSurfaceGraph3DCallback callback);

/* The camera as the drags left it, in radians. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetCamera(SpaceplotHandle handle, float* pitch, float* yaw,
                                                     float* fieldOfView);
/* Places the camera (held to the ranges above; any non-finite value fails
 * and changes nothing) and draws one frame. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetCamera(SpaceplotHandle handle, float pitch, float yaw,
                                                     float fieldOfView);
/* The camera Spaceplot_Init gives; draws one frame. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_ResetCamera(SpaceplotHandle handle);
/* Zooms by the wheel; one frame when at least a notch has added up, none otherwise. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseWheel(SpaceplotHandle handle, int x, int y, int delta);
/* Draws one frame into the host's memory instead of the window: width and
 * height must be the window's client size, stride (bytes from one row to the
 * next) at least 4 * width. The host owns the memory and must provide
 * height * stride bytes: the library cannot check that size. A height *
 * stride beyond INT_MAX fails. Nothing is written on failure. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_RenderToBitmap(SpaceplotHandle handle, void* pixels, int width,
                                                          int height, int stride);
/* Sets the samples per pixel (see above) and draws one frame. */
/* Spaceplot_GetMultisampling: the count frames are drawn with while the
 * drawer has a device; otherwise (not initiated, or no device after a failed
 * recovery) the count asked for. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetMultisampling(SpaceplotHandle handle, int samples);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetMultisampling(SpaceplotHandle handle, int* samples);

/* Picking. What the window shows at client pixel (x, y) (top-left origin,
 * inside the client area; anything else fails): the index in the graph list
 * of the graph drawn there, on top of any behind it, and the world point of
 * that pixel's centre on it (the coordinates the host's callbacks gave,
 * interpolated across the drawn triangle or line). Holes where a point was
 * undefined show what lies behind them, and a curve is found on the pixels it
 * covers. The background gives index -1 and NaN world coordinates. At more
 * than one sample per pixel the pick sees the pixel's centre. Draws nothing
 * on the window and calls no callback; the first pick makes a few small
 * device objects, kept until Spaceplot_Deinit. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Pick(SpaceplotHandle handle, int x, int y, int* graphIndex, float* worldX,
                                                float* worldY, float* worldZ);
/* Colour by height. Function and parametric surfaces are coloured by their
 * height (the host's z) through the map, over the z range of the axes' box
 * (see Spaceplot_SetAxes: every defined point of every graph, curves
 * included, or the host's box when set, whether or not the axes are shown),
 * and still lit; curves keep their colour. A colour bar with the map and
 * three to six z values stands at the right of the window.
 * Spaceplot_SetColorMap takes one of the codes below, works initiated or not
 * (the map is kept across Deinit, like the callbacks) and draws a frame when
 * initiated; any other code fails and changes nothing. All heights alike
 * take the middle of the map. */
#define SPACEPLOT_COLOR_MAP_OFF 0               /* the default: every graph in its own colour */
#define SPACEPLOT_COLOR_MAP_BLUE_GREEN_YELLOW 1 /* dark blue through teal and green to yellow */
#define SPACEPLOT_COLOR_MAP_GREY 2              /* dark grey to near white */
#define SPACEPLOT_COLOR_MAP_COUNT 3             /* one past the last code */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetColorMap(SpaceplotHandle handle, int map);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetColorMap(SpaceplotHandle handle, int* map);

/* Colours and dpi. */

/* One colour: components from 0 to 1. */
typedef struct SpaceplotColor {
    float red;
    float green;
    float blue;
    float alpha;
} SpaceplotColor;

/* The colours of the picture. size is the struct's size in bytes
 * (sizeof(SpaceplotColors)). Fields are only ever appended: the colours of
 * the axes and their labels will follow these two under a larger size, and a
 * library takes every size it knows. The background is a vertical gradient
 * from backgroundTop at the window's top row to backgroundBottom at its
 * last; alpha is written as given (the window shows it opaque). */
typedef struct SpaceplotColors {
    int size;
    SpaceplotColor backgroundTop;
    SpaceplotColor backgroundBottom;
} SpaceplotColors;

/* The colours a drawer starts with: pale blue at the top to white. */
#define SPACEPLOT_COLORS_ORIGINAL \
    {(int)sizeof(SpaceplotColors), {0.91f, 0.95f, 0.97f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}}
/* A dark set: charcoal, lighter at the bottom as the original is, the same
 * two as the 2D dark set's gradient. */
#define SPACEPLOT_COLORS_DARK \
    {(int)sizeof(SpaceplotColors), {0.09f, 0.10f, 0.12f, 1.0f}, {0.16f, 0.17f, 0.19f, 1.0f}}

/* SetColors takes a whole set (kept across Deinit, may be set before Init);
 * null puts the original set back. A size other than sizeof(SpaceplotColors)
 * or a component outside 0 ... 1 or not finite returns 0 and changes nothing.
 * When initiated, one frame is drawn in the new colours. GetColors writes the
 * set in use into a struct whose size the host has set. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetColors(SpaceplotHandle handle, const SpaceplotColors* colors);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetColors(SpaceplotHandle handle, SpaceplotColors* colors);

/* The window's dots per inch, 96 by default, 48 to 960 (anything else or not
 * finite returns 0 and changes nothing); kept across Deinit, may be set
 * before Init. It is the scale for what 3D draws in fixed pixels: the size
 * of the axes' and the colour bar's labels, and so the axes' tick step, from
 * the next frame with the axes or a colour map on; with both off it changes
 * no pixel. SetDpi draws no frame. A host forwards it as it does to
 * Planeplot_SetDpi. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetDpi(SpaceplotHandle handle, float dpi);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetDpi(SpaceplotHandle handle, float* dpi);

/* Axes: a box around the graphs with a light grid at the ticks on its three
 * faces farthest from the camera and its edges in a thin dark line, drawn
 * with depth. Off (0) by default; 1 turns them on, any other value fails.
 * The setting may be changed before Init and is kept across Deinit; an
 * initiated drawer draws one frame when it changes. Grid lines on the
 * rounder values (multiples of the power of ten above the tick step) are
 * stronger. Tick values ("%-6g", as the 2D labels) and the axis names x, y
 * and z stand beside the box's edges nearest the camera, facing the screen,
 * over the scene, in the 2D labels' font and size (black, or light grey on
 * a dark background, where the edges and grid turn light too); a label that
 * would overlap another is left out. The
 * box is every
 * defined point of every graph, or the host's (Spaceplot_SetAxesBox, in the
 * host's x, y and z: a function's x and y and its value z). A host box fails
 * on a bound that is NaN, infinite or beyond float range, or a minimum above
 * its maximum; a minimum equal to its maximum is a flat box with one tick on
 * that axis. Spaceplot_ResetAxesBox returns to the graphs' box. Both draw a
 * frame only while the axes or a colour map are on. Ticks fall on multiples of 1, 2 or 5 times a power of ten, as far
 * apart on the screen as a label needs. */
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetAxes(SpaceplotHandle handle, int on);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetAxes(SpaceplotHandle handle, int* on);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetAxesBox(SpaceplotHandle handle, double xMin, double xMax,
                                                      double yMin, double yMax, double zMin, double zMax);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_ResetAxesBox(SpaceplotHandle handle);

/* Callbacks with a context, and the reason for a 0.
 *
 * Spaceplot_SetCallbacks registers all seven callbacks at once from a table
 * whose callbacks take the host's context first and then the arguments, and
 * mean what, of the callback of the same name above. The context is handed
 * back unchanged on every call (so two drawers can share one callback, and a
 * host needs no globals). Each callback has one slot: the table and the single
 * setters replace each other slot by slot, whatever was set last is called, and
 * a null field clears its slot. A null table clears all seven (the context is
 * then ignored). When initiated, a call refreshes every graph and draws one
 * frame, once for the whole table; the table is kept even when that refresh
 * fails, as for the single setters. The library copies the table: it may be
 * freed or changed once the call returns.
 *
 * size is sizeof(SpaceplotCallbacks) as the host was compiled: a table that
 * grows keeps its fields and adds new ones at the end, so that a host built
 * against an older, smaller table still works (fields beyond its size count
 * as null) and one built against a newer, larger table works with an older
 * library (fields the library does not know are ignored). A size below that
 * of this first table (32 bytes for 32-bit, 64 for 64-bit hosts) or above
 * 4096 bytes returns 0 and changes nothing. Refused from inside a callback.
 *
 * Spaceplot_GetLastError writes the message of the last failure of a call on
 * this drawer into buffer, UTF-8, terminated, cut to size - 1 bytes if
 * longer; length (if not null) gets the message's whole length in bytes,
 * without the terminator, and the text was cut when length >= size. After a
 * call that returned 1 the message is empty. While a call runs it is empty
 * too, so a callback that calls GetLastError sees only the refusal of a call
 * it made into the drawer from inside the callback ("Cannot call the drawer
 * from inside one of its callbacks!"); the outer call writes its own outcome
 * when it returns. Size 0 writes only length (buffer may then be null): call
 * with size 0 for the length, then with length + 1. A negative size, a null
 * buffer with a positive size, or size 0 with a null length returns 0 and
 * writes nothing. GetLastError works inside callbacks and never changes the
 * stored message. A call with a null handle, and a failed Spaceplot_Create,
 * have no drawer to keep a message in. */
typedef void(SPACEPLOT_CALL* SpaceplotGetGraphRangesContextCallback)(void* context, double* xMin, double* xMax,
                                                                     double* yMin, double* yMax);
typedef void(SPACEPLOT_CALL* SpaceplotGetFunctionGraphPropertiesContextCallback)(void* context, int index,
                                                                                 int* xCount, int* yCount,
                                                                                 unsigned char* red,
                                                                                 unsigned char* green,
                                                                                 unsigned char* blue);
typedef void(SPACEPLOT_CALL* SpaceplotUpdateFunctionGraphContextCallback)(void* context, int index, double xMin,
                                                                          double xMax, double yMin, double yMax,
                                                                          double* values, int xCount, int yCount);
typedef void(SPACEPLOT_CALL* SpaceplotGetParametricGraph3DPropertiesContextCallback)(
    void* context, int index, int* count, double* tMin, double* tMax, unsigned char* red, unsigned char* green,
    unsigned char* blue);
typedef void(SPACEPLOT_CALL* SpaceplotUpdateParametricGraph3DContextCallback)(void* context, int index,
                                                                              double tMin, double tMax,
                                                                              double* points, int count);
typedef void(SPACEPLOT_CALL* SpaceplotGetParametricSurfaceGraph3DPropertiesContextCallback)(
    void* context, int index, int* uCount, int* vCount, double* uMin, double* uMax, double* vMin, double* vMax,
    unsigned char* red, unsigned char* green, unsigned char* blue);
typedef void(SPACEPLOT_CALL* SpaceplotUpdateParametricSurfaceGraph3DContextCallback)(
    void* context, int index, double uMin, double uMax, double vMin, double vMax, double* points, int uCount,
    int vCount);
typedef struct SpaceplotCallbacks {
    unsigned int size;
    SpaceplotGetGraphRangesContextCallback getGraphRanges;
    SpaceplotGetFunctionGraphPropertiesContextCallback getFunctionGraphProperties;
    SpaceplotUpdateFunctionGraphContextCallback updateFunctionGraph;
    SpaceplotGetParametricGraph3DPropertiesContextCallback getParametricGraph3DProperties;
    SpaceplotUpdateParametricGraph3DContextCallback updateParametricGraph3D;
    SpaceplotGetParametricSurfaceGraph3DPropertiesContextCallback getParametricSurfaceGraph3DProperties;
    SpaceplotUpdateParametricSurfaceGraph3DContextCallback updateParametricSurfaceGraph3D;
} SpaceplotCallbacks;
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetCallbacks(SpaceplotHandle handle, const SpaceplotCallbacks* callbacks,
                                                        void* context);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetLastError(SpaceplotHandle handle, char* buffer, int size,
                                                        int* length);

/* Present mode: how the window's frames reach it. DIRECT presents through a
 * swap chain on the window; COPY draws into an offscreen texture and copies
 * each frame into the window's DC with GDI (multisampled frames are resolved
 * into that texture); AUTOMATIC, the default, copies only where a swap chain
 * cannot show its frames: a WS_CHILD window under Wine. Set before
 * Spaceplot_Init, which creates what the mode needs; kept across
 * Spaceplot_Deinit and through a lost device. SetPresentMode returns 0 while
 * initiated or for a value that is no mode; GetPresentMode writes the mode
 * set (AUTOMATIC stays AUTOMATIC whichever route Init took). */
#define SPACEPLOT_PRESENT_AUTOMATIC 0
#define SPACEPLOT_PRESENT_DIRECT 1
#define SPACEPLOT_PRESENT_COPY 2
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetPresentMode(SpaceplotHandle handle, int mode);
SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetPresentMode(SpaceplotHandle handle, int* mode);

#ifdef __cplusplus
}
#endif

#endif /* SPACEPLOT_SPACEPLOT_H */
