#pragma once

#include <cstdint>

namespace QelGraphDrawer {

// How far the pointer moved since the last mouse-move, right and down
// positive. In 64 bits: the difference of two 32-bit positions needs 33.
struct PointerStep {
    std::int64_t dx;
    std::int64_t dy;
};

inline PointerStep StepBetween(std::int32_t lastX, std::int32_t lastY, std::int32_t x, std::int32_t y) {
    return PointerStep{static_cast<std::int64_t>(x) - lastX, static_cast<std::int64_t>(y) - lastY};
}

}  // namespace QelGraphDrawer
