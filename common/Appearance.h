#pragma once

#include <cmath>

namespace QelGraphDrawer {

// A colour component both libraries take: finite, from 0 to 1.
inline bool IsColorComponent(float c) { return std::isfinite(c) && c >= 0.0f && c <= 1.0f; }

// Dots per inch: 96 is the size every fixed pixel quantity was chosen at;
// half to ten times that covers every display and printer preview.
constexpr double kDefaultDpi = 96.0;
constexpr double kMinDpi = 48.0;
constexpr double kMaxDpi = 960.0;
inline bool IsValidDpi(double dpi) { return std::isfinite(dpi) && dpi >= kMinDpi && dpi <= kMaxDpi; }

}  // namespace QelGraphDrawer
