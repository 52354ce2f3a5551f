/* Planeplot: a 2D graph drawer for Win32 hosts.
 *
 * Every export returns 1 on success and 0 on failure. Every export but
 * Planeplot_Create and Planeplot_GetVersion takes the handle written by
 * Planeplot_Create; a null handle returns 0. A "bool" argument is an int
 * whose low byte is read (non-zero is true); a bool output is one byte,
 * written 0 or 1, and only on success.
 * Buffers handed to a callback belong to the library and are valid only during
 * that call. */
#ifndef PLANEPLOT_PLANEPLOT_H
#define PLANEPLOT_PLANEPLOT_H

/* The version of this header and of the Planeplot.dll it comes with (the DLL's
 * version resource carries the same numbers). */
#define PLANEPLOT_VERSION_MAJOR 1
#define PLANEPLOT_VERSION_MINOR 1
#define PLANEPLOT_VERSION_PATCH 0

#if defined(_WIN32)
#define PLANEPLOT_CALL __stdcall
#else
#define PLANEPLOT_CALL
#endif

#ifndef PLANEPLOT_API
#define PLANEPLOT_API
#endif

#ifdef __cplusplus
extern "C" {
typedef bool PlaneplotBool;
#else
typedef _Bool PlaneplotBool;
#endif

/* The opaque address of one drawer. */
typedef void* PlaneplotHandle;

/* Writes count y values: sample i is f(xMin + i * (xMax - xMin) / count).
 * Without adaptive sampling the library asks once per refresh for the whole
 * view (count = client width + 1). With it on, the same callback is also
 * called, still during the refresh, for sub-intervals of a column: then
 * xMin and xMax are a small piece of the view and count is small (2 today);
 * the values are written into a buffer of the library's own that holds
 * exactly count doubles. A value that is NaN or infinite marks the function
 * as undefined there. */
typedef void(PLANEPLOT_CALL* UpdateGraphCallback)(int index, double xMin, double xMax, double* values, int count);
/* Writes count points (x0, y0, x1, y1, ...) in world units, in joining order. */
typedef void(PLANEPLOT_CALL* UpdateParametricGraphCallback)(int index, double* points, int count);
/* Writes all four: colour components from 0 to 1 and the line width. */
typedef void(PLANEPLOT_CALL* GetGraphPropertiesCallback)(int index, double* red, double* green, double* blue,
                                                         double* lineWidth);
/* Writes the number of points of a parametric graph, at least 1. */
typedef void(PLANEPLOT_CALL* GetParametricGraphSizeCallback)(int index, int* size);

/* Mouse contract. HandleMouseDown and HandleMouseUp take a button code,
 * HandleMouseMove the set of held-button bits; the host translates its own
 * mouse messages into these values. */
#define PLANEPLOT_BUTTON_PAN 0      /* mouse-down: the primary button starts a pan drag */
#define PLANEPLOT_BUTTON_ZOOM 2     /* mouse-down: starts a zoom drag */
#define PLANEPLOT_HELD_PAN 0x08     /* mouse-move bit: the pan drag goes on */
#define PLANEPLOT_HELD_ZOOM 0x20    /* mouse-move bit: the zoom drag goes on */
#define PLANEPLOT_RELEASE_ZOOM 0x02 /* mouse-up: a button with this bit ends a zoom drag */

/* Each pixel of a zoom drag multiplies the view's scale by this factor one
 * way and by its reciprocal the other way. */
#define PLANEPLOT_ZOOM_STEP 1.01

/* Adaptive sampling (off by default, kept across Deinit; may be set before
 * Init). With it on, a function graph is refined at each refresh where
 * neighbouring columns lie more than a few pixels apart or one is undefined,
 * and the chain is broken where the function jumps or has a pole (no line
 * across the poles of tan x or the steps of floor x) and where it is
 * undefined; it reaches a domain's edge. At most as many extra samples as the
 * view has columns are asked for per graph and refresh; a smooth graph asks
 * for none. Setting it refreshes the function graphs and draws. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Create(PlaneplotHandle* handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Destroy(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Init(PlaneplotHandle handle, void* window);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Deinit(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetInitiated(PlaneplotHandle handle, int* initiated);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleResize(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandlePaint(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseMove(PlaneplotHandle handle, int x, int y, int flags);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseDown(PlaneplotHandle handle, int x, int y, int button, int unused);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseUp(PlaneplotHandle handle, int x, int y, int button, int unused);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetUpdateGraphCallback(PlaneplotHandle handle, UpdateGraphCallback callback);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetUpdateParametricGraphCallback(PlaneplotHandle handle,
                                                                            UpdateParametricGraphCallback callback);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetGetGraphPropertiesCallback(PlaneplotHandle handle,
                                                                         GetGraphPropertiesCallback callback);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetGetParametricGraphSizeCallback(PlaneplotHandle handle,
                                                                             GetParametricGraphSizeCallback callback);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetProportionalZoom(PlaneplotHandle handle, PlaneplotBool* value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetProportionalZoom(PlaneplotHandle handle, int value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetZoomToMouse(PlaneplotHandle handle, PlaneplotBool* value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetZoomToMouse(PlaneplotHandle handle, int value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_AddGraph(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_AddParametricGraph(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertGraph(PlaneplotHandle handle, int index);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertParametricGraph(PlaneplotHandle handle, int index);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_DeleteGraph(PlaneplotHandle handle, int index);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GraphCount(PlaneplotHandle handle, int* count);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCache(PlaneplotHandle handle, int index);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCaches(PlaneplotHandle handle);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetAdaptiveSampling(PlaneplotHandle handle, int value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetAdaptiveSampling(PlaneplotHandle handle, PlaneplotBool* value);

/* Host extensions: added after the original exports, each off or unused until the host calls it. */

/* Draws one frame of the current view into pixels through an offscreen
 * target (the window is not drawn): 32-bit BGRA, alpha 255, top row first,
 * rows stride bytes apart, the last row width * 4 bytes long. width and
 * height must be the client size as of Init or the last HandleResize (the
 * window's picture, pixel for pixel); another size, an empty client area, a
 * null pointer, a stride below 4 * width or a height * stride above
 * 0x7FFFFFFF bytes returns 0 and writes nothing. The host owns the buffer:
 * the library cannot see its size and trusts that it holds height * stride
 * bytes. pixels is written only when the call returns 1. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_RenderToBitmap(PlaneplotHandle handle, void* pixels, int width, int height,
                                                          int stride);
/* Fast lines (off by default; the setting lives across Deinit): each unbroken
 * run of a graph's segments becomes one figure of one path geometry per
 * graph, stroked with one call in the graph's colour and width, and the grid
 * lines of each opacity level of each direction one geometry as well,
 * instead of one line per segment. A sample whose screen position is not
 * finite (NaN, an infinity, beyond float's range) ends a run. The picture is
 * the same up to how joints between segments are rasterised; with the option
 * off every segment is drawn as a line, non-finite ones included. Setting it
 * draws one frame. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetFastLines(PlaneplotHandle handle, int value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetFastLines(PlaneplotHandle handle, PlaneplotBool* value);

/* View control. GetView writes the world rectangle the window shows (its x
 * bounds are the ones the update callback is given); all four outputs must be
 * valid. SetView shows the rectangle xMin ... xMax by yMin ... yMax: each axis
 * gets the scale of its client size, or, with proportional zoom on, both get
 * the larger of the two, so that the whole rectangle is visible, centred.
 * The view is then held as after a zoom step: no scale below the minimum
 * (about 1e-6 world units a pixel), nothing beyond the world's limits of
 * +-1,000,000 (a rectangle partly outside is cut at a limit, one wholly
 * outside moved inside). A bound that is not finite, or a min not below its
 * max, returns 0 and changes nothing. ResetView gives the view Planeplot_Init
 * gives, for the client size as of Init or the last HandleResize. SetView and
 * ResetView refresh the function graphs and draw one frame. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetView(PlaneplotHandle handle, double* xMin, double* xMax, double* yMin,
                                                   double* yMax);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetView(PlaneplotHandle handle, double xMin, double xMax, double yMin,
                                                   double yMax);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_ResetView(PlaneplotHandle handle);

/* Wheel contract (Planeplot_HandleMouseWheel): delta as WM_MOUSEWHEEL gives
 * it, x and y in client coordinates (the message carries screen coordinates:
 * the host converts them, with ScreenToClient). Deltas add up across calls;
 * every whole notch of the sum zooms both axes about the point (x, y), in for
 * a positive sum, by the steps of a zoom drag of ten pixels, whatever the
 * zoom-to-mouse option says; the rest (of the sum's sign) carries over to the
 * next call, and Init starts it at 0. A call that completes a notch refreshes
 * the function graphs and draws one frame; one that does not draws nothing. */
#define PLANEPLOT_WHEEL_NOTCH 120           /* one notch of a wheel (WHEEL_DELTA) */
#define PLANEPLOT_WHEEL_NOTCH_ZOOM_STEPS 10 /* a notch: ten steps of PLANEPLOT_ZOOM_STEP */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseWheel(PlaneplotHandle handle, int x, int y, int delta);

/* Takes no handle: writes the library's version, the numbers of the
 * PLANEPLOT_VERSION_* macros it was built with; a null output returns 0 and
 * writes nothing. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetVersion(int* major, int* minor, int* patch);

/* Callbacks with a context, and the reason for a 0.
 *
 * Planeplot_SetCallbacks registers all four callbacks at once from a table
 * whose callbacks take the host's context first and then the arguments, and
 * mean what, of the callback of the same name above. The context is handed
 * back unchanged on every call (so two drawers can share one callback, and a
 * host needs no globals). Each callback has one slot: the table and the single
 * setters replace each other slot by slot, whatever was set last is called, and
 * a null field clears its slot. A null table clears all four (the context is
 * then ignored). When initiated, a call refreshes every graph and draws one
 * frame, once for the whole table; the table is kept even when that refresh
 * fails, as for the single setters. The library copies the table: it may be
 * freed or changed once the call returns.
 *
 * size is sizeof(PlaneplotCallbacks) as the host was compiled: a table that
 * grows keeps its fields and adds new ones at the end, so that a host built
 * against an older, smaller table still works (fields beyond its size count
 * as null) and one built against a newer, larger table works with an older
 * library (fields the library does not know are ignored). A size below that
 * of this first table (20 bytes for 32-bit, 40 for 64-bit hosts) or above
 * 4096 bytes returns 0 and changes nothing. Refused from inside a callback.
 *
 * Planeplot_GetLastError writes the message of the last failure of a call on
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
 * stored message. A call with a null handle, and a failed Planeplot_Create,
 * have no drawer to keep a message in. */
typedef void(PLANEPLOT_CALL* PlaneplotUpdateGraphContextCallback)(void* context, int index, double xMin,
                                                                  double xMax, double* values, int count);
typedef void(PLANEPLOT_CALL* PlaneplotUpdateParametricGraphContextCallback)(void* context, int index,
                                                                            double* points, int count);
typedef void(PLANEPLOT_CALL* PlaneplotGetGraphPropertiesContextCallback)(void* context, int index, double* red,
                                                                         double* green, double* blue,
                                                                         double* lineWidth);
typedef void(PLANEPLOT_CALL* PlaneplotGetParametricGraphSizeContextCallback)(void* context, int index,
                                                                             int* size);
typedef struct PlaneplotCallbacks {
    unsigned int size;
    PlaneplotUpdateGraphContextCallback updateGraph;
    PlaneplotUpdateParametricGraphContextCallback updateParametricGraph;
    PlaneplotGetGraphPropertiesContextCallback getGraphProperties;
    PlaneplotGetParametricGraphSizeContextCallback getParametricGraphSize;
} PlaneplotCallbacks;
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetCallbacks(PlaneplotHandle handle, const PlaneplotCallbacks* callbacks,
                                                        void* context);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetLastError(PlaneplotHandle handle, char* buffer, int size,
                                                        int* length);

#ifdef __cplusplus
}
#endif

#endif /* PLANEPLOT_PLANEPLOT_H */
