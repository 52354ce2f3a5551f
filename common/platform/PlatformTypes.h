#pragma once

// The plain types both platform interfaces are written in: the result code,
// the window handle, the client rectangle and the base of every platform
// object. Each library's interface takes them into its own namespace.

#include <algorithm>
#include <cstdint>

namespace QelGraphDrawer::Platform {

using HResult = std::int32_t;  // HRESULT: negative means failure
constexpr HResult kOk = 0;
constexpr HResult kFail = static_cast<HResult>(0x80004005u);  // E_FAIL
inline bool Failed(HResult hr) { return hr < 0; }

// A host window handle; all bits set means "no window".
using WindowHandle = void*;
inline WindowHandle InvalidWindow() { return reinterpret_cast<WindowHandle>(~std::uintptr_t{0}); }
inline bool IsInvalidWindow(WindowHandle w) { return reinterpret_cast<std::uintptr_t>(w) == ~std::uintptr_t{0}; }

struct Rect { std::int32_t left, top, right, bottom; };  // RECT

// The extent of a client rectangle along one axis. Taken in 64 bits, so no
// rectangle from a broken or hostile window can overflow it (INT_MIN to
// INT_MAX is 2^32 - 1 pixels); an inverted rectangle counts as empty.
inline std::uint32_t Extent(std::int32_t from, std::int32_t to) {
    return static_cast<std::uint32_t>(
        std::max<std::int64_t>(static_cast<std::int64_t>(to) - static_cast<std::int64_t>(from), 0));
}

// Every object holds one reference for its owner, given back with Release().
class Object {
public:
    virtual void Release() = 0;

protected:
    ~Object() = default;
};

}  // namespace QelGraphDrawer::Platform
