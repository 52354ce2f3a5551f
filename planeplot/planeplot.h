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
 * Planeplot_GetVersion, Planeplot_SetPresentMode and
 * Planeplot_GetPresentMode. Those that change the view or an option check and
 * prepare all they need first and put the change in place with its refresh
 * and frame; should the frame still fail (a lost target that cannot be
 * recreated, no memory), the view, the options, the wheel's rest and the
 * function graphs' samples are as before the call. Only the window's
 * drawing objects may have been made again, or be due to be made again by
 * the next frame, as the platform asked.
 *
 * A 0 after the change means the change was made and its refresh or frame
 * failed: Planeplot_HandleResize, Planeplot_HandleMouseMove (a drag step),
 * Planeplot_SetProportionalZoom, the four Planeplot_Set...Callback exports,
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
