#pragma once

// A platform layer on which every call does nothing and succeeds, so that a
// benchmark sees the drawer's own work alone. Creation calls hand out shared
// static objects; nothing is allocated after CreateSystem.

#include <cstdint>

#include "planeplot/platform/Platform2D.h"

namespace QelGraphDrawer::Bench2D {

// The client rectangle every window reports.
void SetClient(Platform2D::Rect rect);

// A drawer created while counting is on counts every call it makes on a
// platform object (render target, brushes, factories, text objects, releases
// included), for its whole life; the benchmarks make one such drawer for
// calibration, and measure on drawers of the bare no-op layer.
void SetCounting(bool on);
std::uint64_t Calls();
// The calls among them that draw: FillRectangle, DrawLine, DrawRectangle,
// DrawTextLayout, DrawGeometry and DrawEllipse.
std::uint64_t Primitives();
void ResetCalls();

}  // namespace QelGraphDrawer::Bench2D
