// The label formatter under the DLL's runtime against that runtime's own
// "%-6g" (padded to six, as the formatter always was): label values of every
// step of 1, 2 or 5 times a power of ten, decimals on either side of a
// rounding tie, and doubles of arbitrary bits.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "planeplot/Labels.h"
#include "tests/wine/common/WineHost.h"

int main() {
    winhost::ReportCrashes();
    std::vector<double> values = {0.0, -0.0, 0.9999952, 9999952.0, 99999.52, 999999.5, 0.0001, 0.00001,
                                  1e15, 1e16, 1e308, 1.7976931348623157e308, 2.2250738585072014e-308, 1e-310};
    for (int k = -320; k <= 308; ++k) {
        for (double m : {1.0, 2.0, 5.0}) {
            const double s = m * std::pow(10.0, k);
            for (int i = -60; i <= 60; ++i) values.push_back(i * s);
        }
    }
    for (long d = 1000005; d < 10000000; d += 99991) {
        for (int k = -12; k <= 12; k += 3) {
            char text[32];
            std::snprintf(text, sizeof text, "%lde%d", d, k);
            const double v = std::strtod(text, nullptr);
            values.insert(values.end(), {v, std::nextafter(v, 1e300), std::nextafter(v, -1e300)});
        }
    }
    std::mt19937_64 bits(12);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t b = bits();
        double v = 0;
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) values.push_back(v);
    }
    int wrong = 0;
    for (double v : values) {
        for (double x : {v, -v}) {
            char buffer[64];
            const int n = __mingw_snprintf(buffer, sizeof buffer, "%-6g", x);
            std::string expected(buffer, static_cast<std::size_t>(n));
            if (expected.size() < 6) expected.append(6 - expected.size(), ' ');
            const std::u16string text = QelGraphDrawer::Plane::FormatLabel(x);
            const std::string got(text.begin(), text.end());
            if (got != expected && ++wrong <= 5) {
                winhost::Note("%.17g gives [%s], the runtime [%s]", x, got.c_str(), expected.c_str());
            }
        }
    }
    WINHOST_CHECKF("label sweep: every text equals the runtime's", wrong == 0, "%d of %d values differ", wrong,
                   static_cast<int>(2 * values.size()));
    return winhost::Finish();
}
