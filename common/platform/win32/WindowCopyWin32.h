#pragma once

// The GDI and loader calls of WindowCopy.h, passed through for both real
// layers. Included after <windows.h>.

#include <cstdint>

#include "common/platform/WindowCopy.h"

namespace QelGraphDrawer::Platform::Win32 {

static_assert(sizeof(BitmapInfo) == sizeof(BITMAPINFOHEADER));
static_assert(kGwlStyle == GWL_STYLE && kWsChild == WS_CHILD && kDibRgbColors == DIB_RGB_COLORS);
static_assert(kBiRgb == BI_RGB);

// The calls of WindowCopyCalls over the platform's, for a real layer's System.
template <class System>
class WindowCopy : public System {
public:
    ModuleHandle GetModuleHandleW(const char16_t* moduleName) final {
        return ::GetModuleHandleW(reinterpret_cast<const WCHAR*>(moduleName));
    }
    const void* GetProcAddress(ModuleHandle module, const char* procName) final {
        // Only compared with null, never called.
        return reinterpret_cast<const void*>(::GetProcAddress(static_cast<HMODULE>(module), procName));
    }
    std::int32_t GetWindowLongW(void* window, std::int32_t index) final {
        return static_cast<std::int32_t>(::GetWindowLongW(static_cast<HWND>(window), index));
    }
    DcHandle GetDC(void* window) final { return ::GetDC(static_cast<HWND>(window)); }
    std::int32_t ReleaseDC(void* window, DcHandle dc) final {
        return ::ReleaseDC(static_cast<HWND>(window), static_cast<HDC>(dc));
    }
    std::int32_t SetDIBitsToDevice(DcHandle dc, std::int32_t xDest, std::int32_t yDest, std::uint32_t width,
                                   std::uint32_t height, std::int32_t xSrc, std::int32_t ySrc, std::uint32_t startScan,
                                   std::uint32_t lines, const void* bits, const BitmapInfo* info,
                                   std::uint32_t colorUse) final {
        // The header is the whole BITMAPINFO: no colour table follows 32-bit rows.
        return ::SetDIBitsToDevice(static_cast<HDC>(dc), xDest, yDest, width, height, xSrc, ySrc, startScan, lines,
                                   bits, reinterpret_cast<const BITMAPINFO*>(info), colorUse);
    }
};

}  // namespace QelGraphDrawer::Platform::Win32
