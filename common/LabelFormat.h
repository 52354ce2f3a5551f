#pragma once

// The numeric label text of both libraries: a value as "%-6g" writes it, in
// UTF-16. Pure functions, no platform: the 2D axes and the 3D axes label
// their ticks with the same characters.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace QelGraphDrawer {


namespace LabelFormatDetail {

// "%g" through the C runtime: for what is not a finite number, whose
// spelling ("nan", "-inf") belongs to the runtime.
inline int PrintG(char* buffer, std::size_t size, double v) {
#if defined(__MINGW32__)
    // The C runtime's own printf writes three exponent digits; this one writes two, as everywhere else.
    return __mingw_snprintf(buffer, size, "%g", v);
#else
    return std::snprintf(buffer, size, "%g", v);
#endif
}

// Powers of ten as doubles, 10^-310 ... 10^310, each the one nearest its value.
constexpr int kMaxPower = 310;
inline const double* PowersOfTen() {
    static const auto table = [] {
        static double powers[2 * kMaxPower + 1];
        for (int e = -kMaxPower; e <= kMaxPower; ++e) {
            char text[16];
            std::snprintf(text, sizeof text, "1e%d", e);
            powers[e + kMaxPower] = std::strtod(text, nullptr);
        }
        return powers;
    }();
    return table + kMaxPower;
}

// "%.6g" of a normal value without printf: its six significant digits are
// |v| * 10^(5 - E) rounded to an integer, a product off by a few units in the
// last place, far less than the 1e-6 kept from every halfway point. Values
// that close to a tie, and those outside the normal range, return 0 and take
// the exact conversion instead.
inline int FastG6(char* out, double v) {
    const double magnitude = std::fabs(v);
    constexpr int kPrecision = 6;
    char digits[kPrecision];
    int n = 0;
    int exponent = 0;
    if (magnitude == 0.0) {
        digits[n++] = '0';
    } else {
        if (!(magnitude >= 1e-300 && magnitude <= 1e300)) {
            return 0;
        }
        const double* powers = PowersOfTen();
        // The binary exponent, read from the bits, gives the decimal one to within one.
        std::uint64_t bits = 0;
        std::memcpy(&bits, &magnitude, sizeof bits);
        const int e2 = static_cast<int>(bits >> 52) - 1023;
        // floor(e2 * log10(2)) in integers, exact over the whole double range.
        exponent = (e2 * 78913) >> 18;
        double scaled = 0.0;
        std::uint32_t q = 0;
        for (int attempt = 0;; ++attempt) {
            if (attempt == 3) {
                return 0;
            }
            scaled = magnitude * powers[kPrecision - 1 - exponent];
            // The decade is judged on the product itself, before any rounding.
            if (scaled < 100000.0) {
                --exponent;
                continue;
            }
            if (scaled >= 1000000.0) {
                ++exponent;
                continue;
            }
            // Positive and below 10^6: the conversion truncates to the floor.
            const std::uint32_t whole = static_cast<std::uint32_t>(scaled);
            const double fraction = scaled - static_cast<double>(whole);
            if (std::fabs(fraction - 0.5) < 1e-6) {
                return 0;
            }
            q = whole + (fraction > 0.5 ? 1u : 0u);
            if (q == 1000000) {
                // Rounded up into the next decade: 999999.7 is 1e+06.
                q = 100000;
                ++exponent;
            }
            break;
        }
        for (int i = kPrecision - 1; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + q % 10u);
            q /= 10u;
        }
        n = kPrecision;
        while (n > 1 && digits[n - 1] == '0') {
            --n;
        }
    }
    char* o = out;
    if (std::signbit(v)) {
        *o++ = '-';
    }
    if (exponent < -4 || exponent >= kPrecision) {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            for (int i = 1; i < n; ++i) *o++ = digits[i];
        }
        *o++ = 'e';
        *o++ = exponent < 0 ? '-' : '+';
        const int e = exponent < 0 ? -exponent : exponent;
        if (e >= 100) {
            *o++ = static_cast<char>('0' + e / 100);
        }
        *o++ = static_cast<char>('0' + e / 10 % 10);
        *o++ = static_cast<char>('0' + e % 10);
    } else if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) *o++ = i < n ? digits[i] : '0';
        if (n > exponent + 1) {
            *o++ = '.';
            for (int i = exponent + 1; i < n; ++i) *o++ = digits[i];
        }
    } else {
        *o++ = '0';
        *o++ = '.';
        for (int i = -1; i > exponent; --i) *o++ = '0';
        for (int i = 0; i < n; ++i) *o++ = digits[i];
    }
    return static_cast<int>(o - out);
}

}  // namespace LabelFormatDetail

inline void FormatLabelInto(double v, std::u16string& text) {
    // Finite values are converted as "%.6g" converts them in the "C" locale,
    // correctly rounded, at a fraction of printf's cost: the label step
    // search formats every label it measures.
    char buffer[128];
    int written = 0;
    if (std::isfinite(v)) {
        written = LabelFormatDetail::FastG6(buffer, v);
        if (written == 0) {
            const std::to_chars_result result =
                std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 6);
            written = result.ec == std::errc{} ? static_cast<int>(result.ptr - buffer) : 0;
        }
    } else {
        written = LabelFormatDetail::PrintG(buffer, sizeof buffer, v);
    }
    // The width of six, left-justified, as "%-6g" pads.
    constexpr int kMinWidth = 6;
    const int length = written < static_cast<int>(sizeof buffer) ? written : static_cast<int>(sizeof buffer) - 1;
    text.resize(static_cast<std::size_t>(length > 0 ? std::max(length, kMinWidth) : 0));
    for (int i = 0; i < length; ++i) {
        text[static_cast<std::size_t>(i)] = static_cast<char16_t>(buffer[i]);
    }
    for (int i = length; i < static_cast<int>(text.size()); ++i) {
        text[static_cast<std::size_t>(i)] = u' ';
    }
}

// v as "%-6g" writes it, in UTF-16: ASCII only, so widening each byte is exact.
inline std::u16string FormatLabel(double v) {
    std::u16string text;
    FormatLabelInto(v, text);
    return text;
}

}  // namespace QelGraphDrawer
