#pragma once

// The export boundary both libraries share: every export tests its handle,
// forwards to one operation of the drawer and turns every failure into the
// result 0, so no exception ever reaches the host. A Drawer provides
// InsideExport() and SetInsideExport(bool).

#include <memory>
#include <utility>

namespace QelGraphDrawer {

// Marks the drawer as inside an export for as long as one runs.
template <class Drawer>
class ExportScope {
public:
    explicit ExportScope(Drawer& drawer) : drawer(drawer) { drawer.SetInsideExport(true); }
    ~ExportScope() { drawer.SetInsideExport(false); }
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

private:
    Drawer& drawer;
};

template <class Drawer, class Body>
int Boundary(void* handle, Body&& body) {
    if (!handle) {
        return 0;
    }
    Drawer& drawer = *static_cast<Drawer*>(handle);
    // A host callback that calls back into the drawer that called it could
    // delete the record or free the very buffer it is filling: refused.
    if (drawer.InsideExport()) {
        return 0;
    }
    try {
        const ExportScope<Drawer> scope(drawer);
        std::forward<Body>(body)(drawer);
        return 1;
    } catch (...) {
        // The runtime exception, std::bad_alloc and anything else alike: the
        // message is dropped and the host sees 0.
        return 0;
    }
}

// Create: a drawer on the platform that makeSystem supplies, handed out as
// an opaque address.
template <class Drawer, class MakeSystem>
int CreateDrawer(void** handle, MakeSystem&& makeSystem) {
    if (!handle) {
        return 0;
    }
    try {
        auto drawer = std::make_unique<Drawer>(std::forward<MakeSystem>(makeSystem)());
        *handle = drawer.release();
        return 1;
    } catch (...) {
        return 0;
    }
}

// Destroy: refused from inside a callback; the destructor de-initialises, which
// cannot fail on an initiated drawer.
template <class Drawer>
int DestroyDrawer(void* handle) {
    if (!handle || static_cast<Drawer*>(handle)->InsideExport()) {
        return 0;
    }
    std::unique_ptr<Drawer>(static_cast<Drawer*>(handle)).reset();
    return 1;
}

// GetInitiated: a plain read, safe even from inside a callback.
template <class Drawer>
int ReadInitiated(void* handle, int* initiated) {
    if (!handle || !initiated) {
        return 0;
    }
    *initiated = static_cast<Drawer*>(handle)->IsInitiated() ? 1 : 0;
    return 1;
}

// A bool argument is an int slot of which only the low byte is read.
inline bool LowByte(int value) { return (value & 0xFF) != 0; }

}  // namespace QelGraphDrawer
