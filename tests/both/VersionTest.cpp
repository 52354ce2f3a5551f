// The version exports of both libraries: no handle, the numbers of their
// headers' macros, and nothing written when any output is missing.

#include <gtest/gtest.h>

#include <string>

#include "planeplot/planeplot.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer {
namespace {

// Both tests walk one table, so a check written once runs on each library. The second row compiles
// only if Spaceplot_GetVersion fits a pointer type declared with PLANEPLOT_CALL.
struct Library {
    const char* name;
    int(PLANEPLOT_CALL* getVersion)(int*, int*, int*);
    int major, minor, patch;
};

const Library kLibraries[] = {
    {"Planeplot", Planeplot_GetVersion, PLANEPLOT_VERSION_MAJOR, PLANEPLOT_VERSION_MINOR, PLANEPLOT_VERSION_PATCH},
    {"Spaceplot", Spaceplot_GetVersion, SPACEPLOT_VERSION_MAJOR, SPACEPLOT_VERSION_MINOR, SPACEPLOT_VERSION_PATCH},
};

TEST(Version, EachLibraryReportsItsHeadersNumbers) {
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        // Starting at -1 makes an output the call leaves unwritten show up as a mismatch, even
        // where the expected number is 0.
        int major = -1, minor = -1, patch = -1;
        ASSERT_EQ(1, library.getVersion(&major, &minor, &patch));
        EXPECT_EQ(library.major, major);
        EXPECT_EQ(library.minor, minor);
        EXPECT_EQ(library.patch, patch);
    }
}

TEST(Version, AnyNullOutputFailsAndWritesNothing) {
    for (const Library& library : kLibraries) {
        for (int missing = 0; missing < 4; ++missing) {  // 3: all three missing
            SCOPED_TRACE(std::string(library.name) + ", missing " + std::to_string(missing));
            // Three different start values, so a write through either remaining pointer is
            // noticed. With missing = 1 the call gets &out[0], nullptr and &out[2], and out[0] and
            // out[2] must still hold -7 and -9.
            int out[3] = {-7, -8, -9};
            int* p[3] = {&out[0], &out[1], &out[2]};
            for (int i = 0; i < 3; ++i) {
                if (i == missing || missing == 3) p[i] = nullptr;
            }
            EXPECT_EQ(0, library.getVersion(p[0], p[1], p[2]));
            EXPECT_EQ(-7, out[0]);
            EXPECT_EQ(-8, out[1]);
            EXPECT_EQ(-9, out[2]);
        }
    }
}

}  // namespace
}  // namespace QelGraphDrawer
