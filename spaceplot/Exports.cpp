// The export boundary: every export tests its handle, forwards to one
// operation of the drawer and turns every failure into the result 0. No
// exception ever reaches the host.

#include <memory>
#include <utility>

#include "spaceplot/Drawer3D.h"
#include "spaceplot/spaceplot.h"

using QelGraphDrawer::Drawer3D;

namespace {

class ExportScope {
public:
    explicit ExportScope(Drawer3D& drawer) : drawer(drawer) { drawer.insideExport = true; }
    ~ExportScope() { drawer.insideExport = false; }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    Drawer3D& drawer;
};

template <class Operation>
int Boundary(SpaceplotHandle handle, Operation&& operation) {
    if (handle == nullptr) {
        return 0;
    }
    Drawer3D& drawer = *static_cast<Drawer3D*>(handle);
    if (drawer.insideExport) {
        return 0;
    }
    try {
        const ExportScope scope(drawer);
        std::forward<Operation>(operation)(drawer);
        return 1;
    } catch (...) {
        return 0;
    }
}

// The seven setters store the pointer first; the refresh may then fail.
template <class Callback>
int SetCallback(SpaceplotHandle handle, Callback Drawer3D::*field, Callback callback) {
    return Boundary(handle, [&](Drawer3D& d) {
        d.*field = callback;
        d.RefreshAfterCallbackChange();
    });
}

}  // namespace

extern "C" {

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Create(SpaceplotHandle* outHandle) {
    if (outHandle == nullptr) {
        return 0;
    }
    try {
        auto system = QelGraphDrawer::Platform3D::CreateSystem();
        if (!system) {
            return 0;
        }
        auto drawer = std::make_unique<Drawer3D>(std::move(system));
        *outHandle = drawer.release();
        return 1;
    } catch (...) {
        return 0;
    }
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Destroy(SpaceplotHandle handle) {
    if (handle == nullptr) {
        return 0;
    }
    if (static_cast<Drawer3D*>(handle)->insideExport) {
        return 0;
    }
    // Deinit cannot fail on an initiated drawer; the destructor runs it.
    std::unique_ptr<Drawer3D>(static_cast<Drawer3D*>(handle)).reset();
    return 1;
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Init(SpaceplotHandle handle, void* window) {
    return Boundary(handle, [&](Drawer3D& d) { d.Init(window); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_Deinit(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.Deinit(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_GetInitiated(SpaceplotHandle handle, int* outInitiated) {
    // A plain read: safe even from inside a callback.
    if (handle == nullptr || outInitiated == nullptr) {
        return 0;
    }
    *outInitiated = static_cast<Drawer3D*>(handle)->initiated ? 1 : 0;
    return 1;
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleResize(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.HandleResize(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandlePaint(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.HandlePaint(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseMove(SpaceplotHandle handle, int x, int y, int buttons) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseMove(x, y, buttons); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseDown(SpaceplotHandle handle, int, int, int button, int) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseDown(button); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_HandleMouseUp(SpaceplotHandle handle, int, int, int button, int) {
    return Boundary(handle, [&](Drawer3D& d) { d.HandleMouseUp(button); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddGraph(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.AddGraph(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddParametricGraph(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.AddParametricGraph(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_AddParametricSurfaceGraph(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.AddParametricSurfaceGraph(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_DeleteGraph(SpaceplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer3D& d) { d.DeleteGraph(index); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_UpdateGraphCache(SpaceplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer3D& d) { d.RefreshGraph(index); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_UpdateGraphCaches(SpaceplotHandle handle) {
    return Boundary(handle, [](Drawer3D& d) { d.UpdateGraphCaches(); });
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetGraphRangesCallback(SpaceplotHandle handle,
                                                                     GetGraphRangesCallback callback) {
    return SetCallback(handle, &Drawer3D::getGraphRangesCallback, callback);
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetFunctionGraphPropertiesCallback(
    SpaceplotHandle handle, GetFunctionGraphPropertiesCallback callback) {
    return SetCallback(handle, &Drawer3D::getFunctionGraphPropertiesCallback, callback);
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateFunctionGraphCallback(SpaceplotHandle handle,
                                                                          UpdateFunctionGraphCallback callback) {
    return SetCallback(handle, &Drawer3D::updateFunctionGraphCallback, callback);
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetParametricGraph3DPropertiesCallback(
    SpaceplotHandle handle, GetParametricGraph3DPropertiesCallback callback) {
    return SetCallback(handle, &Drawer3D::getParametricGraph3DPropertiesCallback, callback);
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateParametricGraph3DCallback(
    SpaceplotHandle handle, UpdateParametricGraph3DCallback callback) {
    return SetCallback(handle, &Drawer3D::updateParametricGraph3DCallback, callback);
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetGetParametricSurfaceGraph3DPropertiesCallback(
    SpaceplotHandle handle, GetParametricSurfaceGraph3DPropertiesCallback callback) {
    return SetCallback(handle, &Drawer3D::getParametricSurfaceGraph3DPropertiesCallback, callback);
}

SPACEPLOT_API int SPACEPLOT_CALL Spaceplot_SetUpdateParametricSurfaceGraph3DCallback(
    SpaceplotHandle handle, UpdateParametricSurfaceGraph3DCallback callback) {
    return SetCallback(handle, &Drawer3D::updateParametricSurfaceGraph3DCallback, callback);
}

}  // extern "C"
