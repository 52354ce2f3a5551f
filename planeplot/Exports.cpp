// The export boundary: every export tests its handle, forwards to one drawer
// operation and turns every failure into 0. No exception reaches the host.
#include "planeplot/planeplot.h"

#include <memory>

#include "planeplot/Drawer2D.h"

using QelGraphDrawer::Drawer2D;

namespace {

// Marks the drawer as inside an export for as long as one runs.
class ExportScope {
public:
    explicit ExportScope(Drawer2D& drawer) : drawer(drawer) { drawer.SetInsideExport(true); }
    ~ExportScope() { drawer.SetInsideExport(false); }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    Drawer2D& drawer;
};

template <class Body>
int Boundary(PlaneplotHandle handle, Body&& body) {
    if (!handle) {
        return 0;
    }
    Drawer2D& drawer = *static_cast<Drawer2D*>(handle);
    // A host callback that calls back into the drawer that called it could
    // delete the record or free the very buffer it is filling: refused.
    if (drawer.InsideExport()) {
        return 0;
    }
    try {
        const ExportScope scope(drawer);
        body(drawer);
        return 1;
    } catch (...) {
        // The runtime exception, std::bad_alloc and anything else alike: the
        // message is dropped and the host sees 0.
        return 0;
    }
}

// A bool argument is an int slot of which only the low byte is read.
bool LowByte(int value) { return (value & 0xFF) != 0; }

}  // namespace

extern "C" {

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Create(PlaneplotHandle* handle) {
    if (!handle) {
        return 0;
    }
    try {
        auto drawer = std::make_unique<Drawer2D>(QelGraphDrawer::Platform2D::CreateSystem());
        *handle = drawer.release();
        return 1;
    } catch (...) {
        return 0;
    }
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Destroy(PlaneplotHandle handle) {
    if (!handle || static_cast<Drawer2D*>(handle)->InsideExport()) {
        return 0;
    }
    // Deinit cannot fail on an initiated drawer; the destructor runs it.
    std::unique_ptr<Drawer2D>(static_cast<Drawer2D*>(handle)).reset();
    return 1;
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Init(PlaneplotHandle handle, void* window) {
    return Boundary(handle, [&](Drawer2D& d) { d.Init(window); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_Deinit(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.Deinit(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetInitiated(PlaneplotHandle handle, int* initiated) {
    // A plain read: safe even from inside a callback.
    if (!handle || !initiated) {
        return 0;
    }
    *initiated = static_cast<Drawer2D*>(handle)->IsInitiated() ? 1 : 0;
    return 1;
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleResize(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.HandleResize(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandlePaint(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.HandlePaint(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseMove(PlaneplotHandle handle, int x, int y, int flags) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseMove(x, y, flags); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseDown(PlaneplotHandle handle, int x, int y, int button, int) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseDown(x, y, button); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_HandleMouseUp(PlaneplotHandle handle, int, int, int button, int) {
    return Boundary(handle, [&](Drawer2D& d) { d.HandleMouseUp(button); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetUpdateGraphCallback(PlaneplotHandle handle,
                                                                  UpdateGraphCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetUpdateGraphCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetUpdateParametricGraphCallback(PlaneplotHandle handle,
                                                                            UpdateParametricGraphCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetUpdateParametricGraphCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetGetGraphPropertiesCallback(PlaneplotHandle handle,
                                                                         GetGraphPropertiesCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetGetGraphPropertiesCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetGetParametricGraphSizeCallback(PlaneplotHandle handle,
                                                                             GetParametricGraphSizeCallback callback) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetGetParametricGraphSizeCallback(callback); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetProportionalZoom(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) {
        const bool flag = d.GetProportionalZoom();
        if (!value) {
            throw QelGraphDrawer::PlaneplotRuntimeException("Invalid output pointer!");
        }
        *value = flag;
    });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetProportionalZoom(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetProportionalZoom(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GetZoomToMouse(PlaneplotHandle handle, PlaneplotBool* value) {
    return Boundary(handle, [&](Drawer2D& d) {
        const bool flag = d.GetZoomToMouse();
        if (!value) {
            throw QelGraphDrawer::PlaneplotRuntimeException("Invalid output pointer!");
        }
        *value = flag;
    });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_SetZoomToMouse(PlaneplotHandle handle, int value) {
    return Boundary(handle, [&](Drawer2D& d) { d.SetZoomToMouse(LowByte(value)); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_AddGraph(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.AddGraph(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_AddParametricGraph(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.AddParametricGraph(); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.InsertGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_InsertParametricGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.InsertParametricGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_DeleteGraph(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.DeleteGraph(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_GraphCount(PlaneplotHandle handle, int* count) {
    return Boundary(handle, [&](Drawer2D& d) {
        const int n = d.GraphCount();
        if (!count) {
            throw QelGraphDrawer::PlaneplotRuntimeException("Invalid output pointer!");
        }
        *count = n;
    });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCache(PlaneplotHandle handle, int index) {
    return Boundary(handle, [&](Drawer2D& d) { d.RefreshGraphCache(index); });
}

PLANEPLOT_API int PLANEPLOT_CALL Planeplot_UpdateGraphCaches(PlaneplotHandle handle) {
    return Boundary(handle, [](Drawer2D& d) { d.RefreshGraphCaches(); });
}

}  // extern "C"
