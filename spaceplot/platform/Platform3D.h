#pragma once

// The drawer's view of Win32, Direct3D 11 and DXGI: one method per platform
// call it makes, with that call's arguments. The core includes no Windows
// header; the real implementation lives in platform/win32 and the recording
// fake with the tests.

#include <cstdint>
#include <memory>

namespace QelGraphDrawer::Platform3D {

using HResult = std::int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFail = static_cast<HResult>(0x80004005u);  // E_FAIL
inline bool Failed(HResult hr) { return hr < 0; }

// A host window handle; all bits set means "no window".
using WindowHandle = void*;
inline WindowHandle InvalidWindow() { return reinterpret_cast<WindowHandle>(~std::uintptr_t{0}); }
inline bool IsInvalidWindow(WindowHandle w) { return reinterpret_cast<std::uintptr_t>(w) == ~std::uintptr_t{0}; }

struct Rect { std::int32_t left, top, right, bottom; };  // RECT

// Every object holds one reference for its owner, given back with Release().
class Object {
public:
    virtual void Release() = 0;

protected:
    ~Object() = default;
};

// The free functions of the platform: device creation and the window.
class System {
public:
    virtual ~System() = default;
    virtual bool GetClientRect(WindowHandle window, Rect* rect) = 0;
    // Direct3D 11 / DXGI entry points follow (D3D11CreateDeviceAndSwapChain, ...).
};

// Supplied by whatever links the core: the real platform in the DLL, the
// recording fake in the tests. Each drawer owns the system it was given.
std::unique_ptr<System> CreateSystem();

}  // namespace QelGraphDrawer::Platform3D
