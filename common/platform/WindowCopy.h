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
constexpr std::uint32_t kBiBitfields = 3;        // BI_BITFIELDS

// BITMAPINFOHEADER followed by the three colour masks that BI_BITFIELDS
// reads (red, green, blue); BI_RGB leaves them unread.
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
    std::uint32_t masks[3];
};
static_assert(sizeof(BitmapInfo) == 52);

}  // namespace QelGraphDrawer::Platform
