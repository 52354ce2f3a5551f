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
 * Spaceplot_SetMultisampling, Spaceplot_GetCamera, Spaceplot_GetMultisampling)
 * and the present mode's two (Spaceplot_SetPresentMode, Spaceplot_GetPresentMode)
 * change nothing when they return 0, even when it is their frame that failed.
 * The other exports that change something and then draw keep the change when
 * only the frame fails: a drag step of Spaceplot_HandleMouseMove (the camera
 * has turned), Spaceplot_DeleteGraph (the graph is gone), the seven callback
 * setters (the callback is set), the three Add exports (the graph is in the
 * list) and Spaceplot_UpdateGraphCache(s) (what was rebuilt stays).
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
