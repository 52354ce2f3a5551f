// Every export of Spaceplot.dll, one line each, in the order of spaceplot.def:
// SPACEPLOT_EXPORT(name) for the export Spaceplot_name, whose type is the
// declaration in spaceplot/spaceplot.h. Host programs that load the DLL at
// run time include this with SPACEPLOT_EXPORT defined (SpaceplotExports.h does it
// once for all of them); the build fails when this list and the .def file
// name different exports.
SPACEPLOT_EXPORT(Create)
SPACEPLOT_EXPORT(Destroy)
SPACEPLOT_EXPORT(Init)
SPACEPLOT_EXPORT(Deinit)
SPACEPLOT_EXPORT(GetInitiated)
SPACEPLOT_EXPORT(HandleResize)
SPACEPLOT_EXPORT(HandlePaint)
SPACEPLOT_EXPORT(HandleMouseMove)
SPACEPLOT_EXPORT(HandleMouseDown)
SPACEPLOT_EXPORT(HandleMouseUp)
SPACEPLOT_EXPORT(AddGraph)
SPACEPLOT_EXPORT(AddParametricGraph)
SPACEPLOT_EXPORT(AddParametricSurfaceGraph)
SPACEPLOT_EXPORT(DeleteGraph)
SPACEPLOT_EXPORT(UpdateGraphCache)
SPACEPLOT_EXPORT(UpdateGraphCaches)
SPACEPLOT_EXPORT(SetGetGraphRangesCallback)
SPACEPLOT_EXPORT(SetGetFunctionGraphPropertiesCallback)
SPACEPLOT_EXPORT(SetUpdateFunctionGraphCallback)
SPACEPLOT_EXPORT(SetGetParametricGraph3DPropertiesCallback)
SPACEPLOT_EXPORT(SetUpdateParametricGraph3DCallback)
SPACEPLOT_EXPORT(SetGetParametricSurfaceGraph3DPropertiesCallback)
SPACEPLOT_EXPORT(SetUpdateParametricSurfaceGraph3DCallback)
SPACEPLOT_EXPORT(GetCamera)
SPACEPLOT_EXPORT(SetCamera)
SPACEPLOT_EXPORT(ResetCamera)
SPACEPLOT_EXPORT(HandleMouseWheel)
SPACEPLOT_EXPORT(RenderToBitmap)
SPACEPLOT_EXPORT(SetMultisampling)
SPACEPLOT_EXPORT(GetMultisampling)
SPACEPLOT_EXPORT(GetVersion)
// Picking
SPACEPLOT_EXPORT(Pick)
// Colour by height
SPACEPLOT_EXPORT(SetColorMap)
SPACEPLOT_EXPORT(GetColorMap)
// Colours and dpi.
SPACEPLOT_EXPORT(SetColors)
SPACEPLOT_EXPORT(GetColors)
SPACEPLOT_EXPORT(SetDpi)
SPACEPLOT_EXPORT(GetDpi)
// Axes
SPACEPLOT_EXPORT(SetAxes)
SPACEPLOT_EXPORT(GetAxes)
SPACEPLOT_EXPORT(SetAxesBox)
SPACEPLOT_EXPORT(ResetAxesBox)
// Callbacks with a context, and the reason for a 0
SPACEPLOT_EXPORT(SetCallbacks)
SPACEPLOT_EXPORT(GetLastError)
// present mode
SPACEPLOT_EXPORT(SetPresentMode)
SPACEPLOT_EXPORT(GetPresentMode)
