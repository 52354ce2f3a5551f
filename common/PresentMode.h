#pragma once

// How a drawer's frames reach its window, and the automatic choice between
// the two routes. The choice is a pure function of what the platform
// answers; the questions go through the library's own platform interface.

#include <cstdint>
#include <optional>

#include "common/platform/PlatformTypes.h"
#include "common/platform/WindowCopy.h"

namespace QelGraphDrawer {

// The values are the public constants of both headers.
enum class PresentMode : std::int32_t { Automatic = 0, Direct = 1, Copy = 2 };

inline std::optional<PresentMode> PresentModeFrom(int value) {
    switch (value) {
        case 0: return PresentMode::Automatic;
        case 1: return PresentMode::Direct;
        case 2: return PresentMode::Copy;
        default: return std::nullopt;
    }
}

// The mode a drawer's SetPresentMode takes: refused (an Exception) while the
// drawer is initiated, for Init has made what the mode chose, and for a
// value that names no mode.
template <class Exception>
PresentMode PresentModeToSet(bool initiated, std::int32_t value) {
    if (initiated) {
        throw Exception("Cannot change the present mode, initiated!");
    }
    const std::optional<PresentMode> chosen = PresentModeFrom(value);
    if (!chosen) {
        throw Exception("Invalid present mode!");
    }
    return *chosen;
}

// A child window under Wine never shows what a swap chain presents into it:
// its frames go to an X drawable the child does not have. Everything else
// presents directly.
constexpr bool PresentsByCopy(PresentMode mode, bool platformIsWine, std::uint32_t windowStyle) {
    switch (mode) {
        case PresentMode::Direct: return false;
        case PresentMode::Copy: return true;
        case PresentMode::Automatic: break;
    }
    return platformIsWine && (windowStyle & Platform::kWsChild) != 0;
}

// Asks only in automatic mode, so a drawer told its route makes exactly the
// calls of that route. Wine is recognised by the export its ntdll adds; the
// window is never given a target to try, as a pixel format set on a child
// once loses the copy as well.
template <class System>
bool ChoosesCopy(System& system, PresentMode mode, Platform::WindowHandle window) {
    if (mode != PresentMode::Automatic) {
        return PresentsByCopy(mode, false, 0);
    }
    const Platform::ModuleHandle ntdll = system.GetModuleHandleW(u"ntdll.dll");
    const bool wine = ntdll != nullptr && system.GetProcAddress(ntdll, "wine_get_version") != nullptr;
    if (!wine) {
        return false;
    }
    return PresentsByCopy(mode, true, static_cast<std::uint32_t>(system.GetWindowLongW(window, Platform::kGwlStyle)));
}

// Copies width x height 32-bit pixels, rows `stride` bytes apart and the top
// row first, to the window's client area. The bytes are blue, green, red and
// one GDI ignores: the order a window's DC holds, so GDI copies the rows
// without converting a pixel. A copy GDI refuses is not acted on, as a
// failed present is not: the next frame copies again.
template <class System>
void CopyToWindow(System& system, Platform::WindowHandle window, const void* bits, std::uint32_t width,
                  std::uint32_t height, std::uint32_t stride) {
    if (width == 0 || height == 0 || stride % 4 != 0 || stride / 4 < width) {
        return;
    }
    Platform::BitmapInfo info{};
    info.size = sizeof info;
    info.width = static_cast<std::int32_t>(stride / 4);
    info.height = -static_cast<std::int32_t>(height);
    info.planes = 1;
    info.bitCount = 32;
    info.compression = Platform::kBiRgb;
    const Platform::DcHandle dc = system.GetDC(window);
    if (dc == nullptr) {
        return;
    }
    system.SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, bits, &info, Platform::kDibRgbColors);
    system.ReleaseDC(window, dc);
}

}  // namespace QelGraphDrawer
