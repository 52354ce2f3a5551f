#pragma once

// What both fuzz harnesses share: the reader that turns the fuzzer's bytes
// into calls and host answers, the values worth trying, and the one way an
// invariant fails (a message that names it, then abort, which the fuzzer
// reports as a crash with the input that caused it).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace QelGraphDrawer::Fuzz {

[[noreturn]] inline void Violated(const char* invariant) {
    std::fprintf(stderr, "invariant violated: %s\n", invariant);
    std::fflush(stderr);
    std::abort();
}

inline void Check(bool holds, const char* invariant) {
    if (!holds) {
        Violated(invariant);
    }
}

// Reads the input front to back; past its end every read gives 0, so a
// short input is a short script rather than an error.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool Empty() const { return offset >= size; }

    std::uint8_t Byte() { return offset < size ? data[offset++] : 0; }

    std::uint32_t Raw32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v = (v << 8) | Byte();
        }
        return v;
    }

    // Positions, sizes and deltas: mostly small, often at the ends of 32 bits.
    std::int32_t Int() {
        static constexpr std::int32_t kValues[] = {0, 1, -1, 2, 100, 150, 200, -200, 32767, -32768, 65535, 65536,
                                                   1000000, std::numeric_limits<std::int32_t>::max(),
                                                   std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max() - 1};
        const std::uint8_t b = Byte();
        if (b < 128) {
            return static_cast<std::int32_t>(b) - 32;  // -32 ... 95
        }
        if (b < 224) {
            return kValues[b % (sizeof(kValues) / sizeof(kValues[0]))];
        }
        return static_cast<std::int32_t>(Raw32());
    }

    // Counts a host reports: 0, negative, the index limits and beyond.
    int Count() {
        static constexpr int kValues[] = {0, -1, 1, 2, 3, 4, 65535, 65536, 65537, 1024, 1025, 1048576, 1048577,
                                          std::numeric_limits<int>::max(), std::numeric_limits<int>::min(), -65536};
        // Mostly small: a mesh of a million points costs a run a second.
        const std::uint8_t b = Byte();
        if (b < 192) {
            return b % 12;
        }
        if (b < 248) {
            return kValues[b % (sizeof(kValues) / sizeof(kValues[0]))];
        }
        return static_cast<int>(Raw32());
    }

    // Host doubles: ordinary numbers and every kind of special one.
    double Double() {
        static constexpr double kValues[] = {0.0, -0.0, 1.0, -1.0, 0.5, 10.0, -10.0, 1e6, -1e6, 1e308, -1e308,
                                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                                             std::numeric_limits<double>::min() / 2, std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN(), 3e38, 1e-300};
        const std::uint8_t b = Byte();
        if (b < 128) {
            return (static_cast<double>(b) - 64.0) / 8.0;
        }
        if (b < 240) {
            return kValues[b % (sizeof(kValues) / sizeof(kValues[0]))];
        }
        const std::uint64_t bits = (static_cast<std::uint64_t>(Raw32()) << 32) | Raw32();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset = 0;
};

// An allocation larger than this fails with std::bad_alloc, as on a machine
// with less memory: the drawers' answer to a huge host count is a failed call,
// and the fuzzer's own memory limit would otherwise report it as a crash.
void SetAllocationLimit(std::size_t bytes);

// The stride of a picture of `width` pixels a host asks for: mostly four bytes
// a pixel (held to an int, as a host's own arithmetic would wrap or saturate),
// sometimes anything.
inline int StrideFor(Reader& in, int width) {
    const std::int64_t rowBytes = std::clamp<std::int64_t>(4 * static_cast<std::int64_t>(width), INT32_MIN, INT32_MAX);
    return in.Byte() % 4 ? static_cast<int>(rowBytes) : in.Int();
}

}  // namespace QelGraphDrawer::Fuzz
