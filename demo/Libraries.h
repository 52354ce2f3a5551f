// The two plotting DLLs, loaded by name at run time the way a host that ships
// them next to its executable would. Every export is resolved up front, so a
// missing one is reported once, at load, instead of crashing at first use.
#pragma once

#include <windows.h>

#include <string>

#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"

#define DEMO_PLANEPLOT_EXPORTS(X)                                                                             \
    X(Create) X(Destroy) X(Init) X(Deinit) X(GetInitiated) X(HandleResize) X(HandlePaint) X(HandleMouseMove)  \
    X(HandleMouseDown) X(HandleMouseUp) X(SetUpdateGraphCallback) X(SetUpdateParametricGraphCallback)         \
    X(SetGetGraphPropertiesCallback) X(SetGetParametricGraphSizeCallback) X(GetProportionalZoom)              \
    X(SetProportionalZoom) X(GetZoomToMouse) X(SetZoomToMouse) X(AddGraph) X(AddParametricGraph)              \
    X(InsertGraph) X(InsertParametricGraph) X(DeleteGraph) X(GraphCount) X(UpdateGraphCache)                  \
    X(UpdateGraphCaches) X(SetAdaptiveSampling) X(GetAdaptiveSampling) X(RenderToBitmap) X(SetFastLines)   \
    X(GetFastLines) X(HandleMouseWheel) X(ResetView)

#define DEMO_SPACEPLOT_EXPORTS(X)                                                                             \
    X(Create) X(Destroy) X(Init) X(Deinit) X(GetInitiated) X(HandleResize) X(HandlePaint) X(HandleMouseMove)  \
    X(HandleMouseDown) X(HandleMouseUp) X(AddGraph) X(AddParametricGraph) X(AddParametricSurfaceGraph)        \
    X(DeleteGraph) X(UpdateGraphCache) X(UpdateGraphCaches) X(SetGetGraphRangesCallback)                      \
    X(SetGetFunctionGraphPropertiesCallback) X(SetUpdateFunctionGraphCallback)                                \
    X(SetGetParametricGraph3DPropertiesCallback) X(SetUpdateParametricGraph3DCallback)                        \
    X(SetGetParametricSurfaceGraph3DPropertiesCallback) X(SetUpdateParametricSurfaceGraph3DCallback)          \
    X(GetCamera) X(SetCamera) X(ResetCamera) X(HandleMouseWheel) X(RenderToBitmap) X(SetMultisampling)        \
    X(GetMultisampling)

namespace demo {

// One pointer per export, typed from the public header's own declaration.
struct PlaneplotApi {
#define DEMO_FIELD(name) decltype(&Planeplot_##name) name = nullptr;
    DEMO_PLANEPLOT_EXPORTS(DEMO_FIELD)
#undef DEMO_FIELD
};

struct SpaceplotApi {
#define DEMO_FIELD(name) decltype(&Spaceplot_##name) name = nullptr;
    DEMO_SPACEPLOT_EXPORTS(DEMO_FIELD)
#undef DEMO_FIELD
};

// A loaded DLL and its exports. `error` says why loading failed, for the pane
// to show; the module is freed with the object.
template <class Api>
struct Library {
    HMODULE module = nullptr;
    Api api;
    std::string error;

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library() {
        if (module) FreeLibrary(module);
    }
    bool Loaded() const { return module != nullptr; }
};

void Load(Library<PlaneplotApi>& library);
void Load(Library<SpaceplotApi>& library);

}  // namespace demo
