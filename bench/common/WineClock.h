#pragma once

// What the Windows benchmarks share: the message pump they run between
// timed calls, so that a window's pending paints are not timed, and the
// performance counter read as milliseconds. Windows (and Wine) only.

#include <windows.h>

namespace QelGraphDrawer::Bench {

inline void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

inline double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

}  // namespace QelGraphDrawer::Bench
