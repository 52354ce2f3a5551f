#pragma once

// The no-op layers' answers to the calls both libraries share for the copy
// into a window: nothing is Wine, no window is a child, and a copy "draws"
// every row it is given.

#include <cstdint>

#include "common/platform/WindowCopy.h"

namespace QelGraphDrawer::Bench {

template <class Base>
class NoopWindowCopy : public Base {
public:
    Platform::ModuleHandle GetModuleHandleW(const char16_t*) override { return nullptr; }
    const void* GetProcAddress(Platform::ModuleHandle, const char*) override { return nullptr; }
    std::int32_t GetWindowLongW(Platform::WindowHandle, std::int32_t) override { return 0; }
    Platform::DcHandle GetDC(Platform::WindowHandle) override { return nullptr; }
    std::int32_t ReleaseDC(Platform::WindowHandle, Platform::DcHandle) override { return 1; }
    std::int32_t SetDIBitsToDevice(Platform::DcHandle, std::int32_t, std::int32_t, std::uint32_t, std::uint32_t,
                                   std::int32_t, std::int32_t, std::uint32_t, std::uint32_t lines, const void*,
                                   const Platform::BitmapInfo*, std::uint32_t) override {
        return static_cast<std::int32_t>(lines);
    }
};

}  // namespace QelGraphDrawer::Bench
