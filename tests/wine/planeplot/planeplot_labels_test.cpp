// The label texts as the DLL's own C runtime formats them: the drawer hands
// every text, trailing spaces included, to the text layout, so the Windows
// build must give the same "%-6g" characters as the native one.

#include <cmath>
#include <limits>
#include <string>

#include "planeplot/Labels.h"
#include "tests/wine/common/WineHost.h"

namespace {

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

}  // namespace

int main() {
    winhost::ReportCrashes();
    struct Row {
        double v;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Row rows[] = {
        {0.0, "0     "},     {0.5, "0.5   "},     {-3 * 0.1, "-0.3  "},   {100.0, "100   "},
        {1000.0, "1000  "},  {-2000.0, "-2000 "}, {20000.0, "20000 "},    {12340.0, "12340 "},
        {1000000.0, "1e+06 "}, {1e-5, "1e-05 "},  {123456789.0, "1.23457e+08"}, {nan, "nan   "},
        {-inf, "-inf  "},
    };
    for (const Row& row : rows) {
        const std::string text = Narrow(QelGraphDrawer::Plane::FormatLabel(row.v));
        WINHOST_CHECKF("labels: the text of each value", text == row.text, "%.17g gives [%s], not [%s]", row.v, text.c_str(),
                       row.text);
    }
    return winhost::Finish();
}
