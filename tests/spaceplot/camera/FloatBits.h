#pragma once

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "spaceplot/Matrix4.h"

namespace QelGraphDrawer::Space::Testing {

// Results are compared bit for bit: a float rounded at a different step, a
// fused multiply-add or extended precision shows up in the last bit.
using Bits16 = std::array<std::uint32_t, 16>;

inline std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

inline void ExpectBits(const Matrix4& actual, const Bits16& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(Bits(actual.m[i]), expected[i]) << "element [" << i / 4 << "][" << i % 4 << "] is " << actual.m[i];
    }
}

}  // namespace QelGraphDrawer::Space::Testing
