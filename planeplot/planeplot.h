/* Planeplot: a 2D graph drawer for Win32 hosts.
 *
 * Every export returns 1 on success and 0 on failure. Every export but
 * Planeplot_Create and Planeplot_GetVersion takes the handle written by
 * Planeplot_Create; a null handle returns 0. A "bool" argument is an int
 * whose low byte is read (non-zero is true); a bool output is one byte,
 * written 0 or 1, and only on success.
 * Buffers handed to a callback belong to the library and are valid only during
 * that call.
 *
 * What a 0 leaves behind: every export is of one of two kinds.
 *
 * A 0 changes nothing. Planeplot_Create, Planeplot_Destroy, Planeplot_Init,
 * Planeplot_Deinit, Planeplot_GetInitiated, Planeplot_HandlePaint (it only
 * draws), Planeplot_HandleMouseDown, Planeplot_HandleMouseUp,
 * Planeplot_GetProportionalZoom, Planeplot_SetZoomToMouse,
 * Planeplot_GetZoomToMouse, Planeplot_GraphCount and
 * Planeplot_GetAdaptiveSampling, and every host extension:
 * Planeplot_SetAdaptiveSampling, Planeplot_RenderToBitmap,
 * Planeplot_SetFastLines, Planeplot_GetFastLines, Planeplot_GetView,
 * Planeplot_SetView, Planeplot_ResetView, Planeplot_HandleMouseWheel,
 * Planeplot_GetVersion, Planeplot_SetColors, Planeplot_GetColors,
 * Planeplot_SetDpi, Planeplot_GetDpi, Planeplot_PixelToWorld,
 * Planeplot_WorldToPixel, Planeplot_Pick, Planeplot_SetTrace,
 * Planeplot_GetTrace, Planeplot_SetTraceRadius, Planeplot_SetTraceCallback,
 * Planeplot_MoveTrace, Planeplot_TraceGraph, Planeplot_SetPresentMode and
 * Planeplot_GetPresentMode, Planeplot_GetLastError (a plain read) (and a trace step of
 * Planeplot_HandleMouseMove whose frame fails keeps the point traced before).
 * Those that change the view or an option check and
 * prepare all they need first and put the change in place with its refresh
 * and frame; should the frame still fail (a lost target that cannot be
 * recreated, no memory), the view, the options, the wheel's rest and the
 * function graphs' samples are as before the call. Only the window's
 * drawing objects may have been made again, or be due to be made again by
 * the next frame, as the platform asked.
 *
 * A 0 after the change means the change was made and its refresh or frame
 * failed: Planeplot_HandleResize, Planeplot_HandleMouseMove (a drag step),
 * Planeplot_SetProportionalZoom, the five Planeplot_Set...Callback exports and
 * Planeplot_SetCallbacks (the callbacks are set),
 * Planeplot_AddGraph, Planeplot_AddParametricGraph, Planeplot_InsertGraph,
 * Planeplot_InsertParametricGraph, Planeplot_DeleteGraph,
 * Planeplot_UpdateGraphCache and Planeplot_UpdateGraphCaches. Refused before
 * the change (not initiated, a bad index, a null handle), these too change
 * nothing; once the change is made it stays, and the next frame that
 * succeeds (Planeplot_HandlePaint) shows it. */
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

/* Host extensions: each off or unused until the host calls it. */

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

/* Colours and dpi. */

/* One colour: components from 0 to 1 (alpha 1 is opaque). */
typedef struct PlaneplotColor {
    float red;
    float green;
    float blue;
    float alpha;
} PlaneplotColor;

/* Everything the frame draws in a colour of its own. size is the struct's
 * size in bytes (sizeof(PlaneplotColors)): fields will only ever be appended,
 * each later size naming a later version, and this version takes only its own.
 * grid is the colour of every grid line; its alpha is multiplied by the
 * opacity the line's level gives it (at most 0.5). graphs[i % 8] is graph i's
 * colour when no properties callback is set. */
#define PLANEPLOT_GRAPH_COLOR_COUNT 8
typedef struct PlaneplotColors {
    int size;
    PlaneplotColor gradientTop;
    PlaneplotColor gradientBottom;
    PlaneplotColor grid;
    PlaneplotColor axes;
    PlaneplotColor labels;
    PlaneplotColor borderOuter;
    PlaneplotColor borderInner;
    PlaneplotColor graphs[PLANEPLOT_GRAPH_COLOR_COUNT];
} PlaneplotColors;

/* The colours a drawer starts with: white to pale blue, black grid, axes and
 * labels, a half-transparent black and white border, graphs in red, green,
 * yellow, blue, magenta, cyan, white and black. */
#define PLANEPLOT_COLORS_ORIGINAL                                                                                  \
    {(int)sizeof(PlaneplotColors),                                                                                 \
     {1.0f, 1.0f, 1.0f, 1.0f},                                                                                     \
     {0.91f, 0.95f, 0.97f, 1.0f},                                                                                  \
     {0.0f, 0.0f, 0.0f, 1.0f},                                                                                     \
     {0.0f, 0.0f, 0.0f, 1.0f},                                                                                     \
     {0.0f, 0.0f, 0.0f, 1.0f},                                                                                     \
     {0.0f, 0.0f, 0.0f, 0.5f},                                                                                     \
     {1.0f, 1.0f, 1.0f, 0.5f},                                                                                     \
     {{1.0f, 0.0f, 0.0f, 1.0f},                                                                                    \
      {0.0f, 1.0f, 0.0f, 1.0f},                                                                                    \
      {1.0f, 1.0f, 0.0f, 1.0f},                                                                                    \
      {0.0f, 0.0f, 1.0f, 1.0f},                                                                                    \
      {1.0f, 0.0f, 1.0f, 1.0f},                                                                                    \
      {0.0f, 1.0f, 1.0f, 1.0f},                                                                                    \
      {1.0f, 1.0f, 1.0f, 1.0f},                                                                                    \
      {0.0f, 0.0f, 0.0f, 1.0f}}}

/* A dark set: a charcoal gradient, a white grid (its opacities as above),
 * light grey axes and labels (contrast above 10:1 on the gradient), and the
 * same hues as the original graphs, lightened so that each reads at 4.5:1 or
 * more; the last two are light and mid grey in place of white and black. */
#define PLANEPLOT_COLORS_DARK                                                                                      \
    {(int)sizeof(PlaneplotColors),                                                                                 \
     {0.16f, 0.17f, 0.19f, 1.0f},                                                                                  \
     {0.09f, 0.10f, 0.12f, 1.0f},                                                                                  \
     {1.0f, 1.0f, 1.0f, 1.0f},                                                                                     \
     {0.85f, 0.87f, 0.90f, 1.0f},                                                                                  \
     {0.85f, 0.87f, 0.90f, 1.0f},                                                                                  \
     {0.0f, 0.0f, 0.0f, 0.6f},                                                                                     \
     {1.0f, 1.0f, 1.0f, 0.15f},                                                                                    \
     {{1.0f, 0.45f, 0.45f, 1.0f},                                                                                  \
      {0.45f, 0.90f, 0.45f, 1.0f},                                                                                 \
      {1.0f, 0.85f, 0.35f, 1.0f},                                                                                  \
      {0.45f, 0.65f, 1.0f, 1.0f},                                                                                  \
      {0.95f, 0.50f, 0.95f, 1.0f},                                                                                 \
      {0.35f, 0.90f, 0.90f, 1.0f},                                                                                 \
      {0.95f, 0.95f, 0.95f, 1.0f},                                                                                 \
      {0.65f, 0.65f, 0.65f, 1.0f}}}

/* SetColors takes a whole set (kept across Deinit, may be set before Init);
 * null puts the original set back. A size other than sizeof(PlaneplotColors)
 * or a component outside 0 ... 1 or not finite returns 0 and changes nothing.
 * When initiated the window's drawing objects are made again in the new
 * colours and one frame is drawn. GetColors writes the set in use into a
 * struct whose size field the host has set to sizeof(PlaneplotColors). */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetColors(PlaneplotHandle handle, const PlaneplotColors* colors);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetColors(PlaneplotHandle handle, PlaneplotColors* colors);

/* The window's dots per inch (96 by default, kept across Deinit, may be set
 * before Init): 48 to 960, anything else or not finite returns 0 and changes
 * nothing. Everything the frame draws in fixed pixels is scaled by dpi / 96:
 * the label font (12 at 96), the label gaps and margins (rounded to whole
 * pixels), the least spacing of the grid's ticks (5 pixels at 96, so at most
 * 50), the grid, axis and border line widths and the graph widths (the
 * properties callback gives widths in device-independent units, 1/96 inch).
 * The view stays in device pixels: a pan follows the pointer pixel for pixel;
 * Init and ResetView show the same world on the same physical size at every
 * dpi (the initial scale is divided by dpi / 96); a zoom drag changes the
 * scale by PLANEPLOT_ZOOM_STEP per device-independent unit of motion; a wheel
 * notch stays ten steps. When initiated, SetDpi keeps the view's centre and
 * the world it shows per inch (the scales are multiplied by old / new dpi),
 * makes the window's drawing objects again, refreshes the function graphs
 * and draws one frame. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetDpi(PlaneplotHandle handle, float dpi);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetDpi(PlaneplotHandle handle, float* dpi);

/* Values under the pointer and the trace. */

/* The view's own transform, client pixels with the origin at the top left,
 * as the frame places every point, and its inverse: a round trip returns the
 * point to within a few ulps. A coordinate that is not finite, in or out,
 * returns 0 and writes nothing. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_PixelToWorld(PlaneplotHandle handle, double x, double y, double* worldX,
                                                        double* worldY);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_WorldToPixel(PlaneplotHandle handle, double worldX, double worldY,
                                                        double* x, double* y);

/* Radii of Planeplot_Pick and of the trace, in pixels. */
#define PLANEPLOT_TRACE_RADIUS_DEFAULT 8
#define PLANEPLOT_TRACE_RADIUS_MAX 64

/* The point of a drawn graph nearest to the client point (x, y), in the
 * coordinates Planeplot_PixelToWorld takes, within radius pixels (0 ...
 * PLANEPLOT_TRACE_RADIUS_MAX; outside it returns 0), measured to the segments
 * as the frame draws them: never across a break or an undefined sample, and
 * with adaptive sampling on along the refined chain. Writes the graph's
 * index, the world point on the segment and along: the position on the
 * graph's samples as index plus fraction. For a parametric graph along is
 * j + t between the host's points j and j + 1. For a function graph it is the
 * column: the point's x is xMin + along * (xMax - xMin) / count, with xMin,
 * xMax and count as the update callback last got them for the whole view
 * (refined points lie between columns at their fractional column). Ties go to
 * the graph drawn last (the one on top). Nothing within the radius: returns 1
 * with the index -1 and leaves the other three outputs as they were. All four
 * outputs must be valid. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Pick(PlaneplotHandle handle, int x, int y, int radius, int* graphIndex,
                                                double* worldX, double* worldY, double* along);

/* Called whenever the traced point changes, after its frame, with Pick's
 * values; index -1 (and zeros) when the point goes. */
typedef void(PLANEPLOT_CALL* TraceCallback)(int graphIndex, double worldX, double worldY, double along);

/* Trace (off by default, kept across Deinit with its radius and callback;
 * may be set before Init). On, a mouse move that is not a drag step picks
 * under the pointer within the trace radius (PLANEPLOT_TRACE_RADIUS_DEFAULT
 * until SetTraceRadius); when the picked point changes the library draws one
 * frame with a ring in the graph's colour on the point and a box beside it
 * with the point's coordinates "x, y" in the axes' label format, kept inside
 * the window (right of and above the point, flipped left or below near an
 * edge), and calls the trace callback. A move that changes nothing draws and
 * calls nothing. Drags, the wheel and view changes keep the traced world
 * point: the ring moves with the view and is not drawn while its point is
 * outside the window (the point stays traced). Turning trace off removes a
 * traced point with one frame; Deinit and deleting the traced graph forget
 * it. The traced point's along is that of the samples when it was picked. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetTrace(PlaneplotHandle handle, int value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetTrace(PlaneplotHandle handle, PlaneplotBool* value);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetTraceRadius(PlaneplotHandle handle, int radius);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetTraceCallback(PlaneplotHandle handle, TraceCallback callback);
/* The keyboard's trace, whether or not the mouse's is on. MoveTrace moves the
 * traced point by steps samples of its graph (negative backwards): the
 * host's points of a parametric graph, the columns of a function graph; an
 * undefined sample is stepped over, and the walk stops at the last defined
 * sample of the chain. From a point between samples the first step goes to
 * the next sample in the step's direction. Nothing traced returns 0. A step
 * that changes nothing (at an end) draws and calls nothing. TraceGraph starts
 * the trace on a graph, or switches it there, at its defined sample nearest
 * the centre of the window (the lowest index among equals); a graph with no
 * defined sample returns 0. Both draw one frame and call the trace callback
 * when the point changes. */
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_MoveTrace(PlaneplotHandle handle, int steps);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_TraceGraph(PlaneplotHandle handle, int graphIndex);

/* Callbacks with a context, and the reason for a 0.
 *
 * Planeplot_SetCallbacks registers every callback at once (the four graph callbacks and the trace callback) from a table
 * whose callbacks take the host's context first and then the arguments, and
 * mean what, of the callback of the same name above. The context is handed
 * back unchanged on every call (so two drawers can share one callback, and a
 * host needs no globals). Each callback has one slot: the table and the single
 * setters replace each other slot by slot, whatever was set last is called, and
 * a null field clears its slot. A null table clears them all (the context is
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
typedef void(PLANEPLOT_CALL* PlaneplotTraceContextCallback)(void* context, int graphIndex, double worldX,
                                                            double worldY, double along);
typedef struct PlaneplotCallbacks {
    unsigned int size;
    PlaneplotUpdateGraphContextCallback updateGraph;
    PlaneplotUpdateParametricGraphContextCallback updateParametricGraph;
    PlaneplotGetGraphPropertiesContextCallback getGraphProperties;
    PlaneplotGetParametricGraphSizeContextCallback getParametricGraphSize;
    /* Appended: the trace callback (Planeplot_SetTraceCallback's slot). A
     * table that ends before it leaves the trace callback unset. */
    PlaneplotTraceContextCallback trace;
} PlaneplotCallbacks;
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetCallbacks(PlaneplotHandle handle, const PlaneplotCallbacks* callbacks,
                                                        void* context);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetLastError(PlaneplotHandle handle, char* buffer, int size,
                                                        int* length);

/* Present mode: how the window's frames reach it. DIRECT draws into a window
 * target; COPY draws into an offscreen bitmap and copies each frame into the
 * window's DC with GDI; AUTOMATIC, the default, copies only where a window
 * target cannot show its frames: a WS_CHILD window under Wine. Set before
 * Planeplot_Init, which creates what the mode needs; kept across
 * Planeplot_Deinit. SetPresentMode returns 0 while initiated or for a value
 * that is no mode; GetPresentMode writes the mode set (AUTOMATIC stays
 * AUTOMATIC whichever route Init took). */
#define PLANEPLOT_PRESENT_AUTOMATIC 0
#define PLANEPLOT_PRESENT_DIRECT 1
#define PLANEPLOT_PRESENT_COPY 2
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetPresentMode(PlaneplotHandle handle, int mode);
PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetPresentMode(PlaneplotHandle handle, int* mode);

#ifdef __cplusplus
}
#endif

#endif /* PLANEPLOT_PLANEPLOT_H */
