#pragma once

// The plain types of the calls both libraries make to copy a finished frame
// into a window's device context with GDI, and of the questions the
// automatic present mode asks about the platform and the window.

#include <cstdint>

namespace QelGraphDrawer::Platform {

using DcHandle = void*;      // HDC
using ModuleHandle = void*;  // HMODULE

constexpr std::int32_t kGwlStyle = -16;          // GWL_STYLE
constexpr std::uint32_t kWsChild = 0x40000000u;  // WS_CHILD
constexpr std::uint32_t kDibRgbColors = 0;       // DIB_RGB_COLORS
constexpr std::uint32_t kBiRgb = 0;              // BI_RGB

// BITMAPINFOHEADER: 32-bit BI_RGB rows read nothing after it.
struct BitmapInfo {
    std::uint32_t size;
    std::int32_t width;
    std::int32_t height;  // negative: the first row is the top one
    std::uint16_t planes;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t sizeImage;
    std::int32_t xPelsPerMeter;
    std::int32_t yPelsPerMeter;
    std::uint32_t clrUsed;
    std::uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfo) == 40);

// The calls themselves, the same in both libraries' systems (Platform2D.h
// and Platform3D.h derive their System from this).
class WindowCopyCalls {
public:
    // GetModuleHandleW and GetProcAddress: is a module loaded, does it export
    // a name (the address itself is never called).
    virtual ModuleHandle GetModuleHandleW(const char16_t* moduleName) = 0;
    virtual const void* GetProcAddress(ModuleHandle module, const char* procName) = 0;
    virtual std::int32_t GetWindowLongW(void* window, std::int32_t index) = 0;
    // A null DC means none could be had.
    virtual DcHandle GetDC(void* window) = 0;
    virtual std::int32_t ReleaseDC(void* window, DcHandle dc) = 0;
    // The number of rows copied; 0 is a failure.
    virtual std::int32_t SetDIBitsToDevice(DcHandle dc, std::int32_t xDest, std::int32_t yDest, std::uint32_t width,
                                           std::uint32_t height, std::int32_t xSrc, std::int32_t ySrc,
                                           std::uint32_t startScan, std::uint32_t lines, const void* bits,
                                           const BitmapInfo* info, std::uint32_t colorUse) = 0;

protected:
    ~WindowCopyCalls() = default;
};

}  // namespace QelGraphDrawer::Platform
