// Both cores in one program, as a host that embeds both libraries statically
// would have them: each keeps its own records, exceptions and drag state, and
// neither disturbs the other. Built with link-time optimisation and ODR
// warnings as errors, so that a type defined twice with two layouts fails the
// build instead of corrupting memory.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FakePlatform3D.h"
#include "planeplot/Drawer2D.h"
#include "planeplot/Exceptions.h"
#include "planeplot/planeplot.h"
#include "spaceplot/Drawer3D.h"
#include "spaceplot/Exceptions.h"
#include "spaceplot/spaceplot.h"

namespace QelGraphDrawer {
namespace {

void* const kWindow = reinterpret_cast<void*>(std::uintptr_t{0x1234});

std::vector<double> lastValues2D;
void PLANEPLOT_CALL Update2D(int, double xMin, double xMax, double* values, int count) {
    for (int i = 0; i < count; ++i) values[i] = xMin + i * (xMax - xMin) / count;
    lastValues2D.assign(values, values + count);
}

void SPACEPLOT_CALL Properties3D(int, int* xCount, int* yCount, unsigned char* r, unsigned char* g,
                                 unsigned char* b) {
    *xCount = 4, *yCount = 3, *r = 1, *g = 2, *b = 3;
}

TEST(BothCores, TwoDrawersOfEachKindLiveSideBySide) {
    Fake2D::FakeState fake2D;
    PlaneplotHandle plane = nullptr;
    SpaceplotHandle space = nullptr;
    ASSERT_EQ(1, Planeplot_Create(&plane));
    ASSERT_EQ(1, Spaceplot_Create(&space));
    const auto fake3D = Fake3D::LatestState();
    ASSERT_EQ(1, Planeplot_Init(plane, kWindow));
    ASSERT_EQ(1, Spaceplot_Init(space, kWindow));

    ASSERT_EQ(1, Planeplot_SetUpdateGraphCallback(plane, &Update2D));
    ASSERT_EQ(1, Spaceplot_SetGetFunctionGraphPropertiesCallback(space, &Properties3D));
    ASSERT_EQ(1, Planeplot_AddGraph(plane));
    ASSERT_EQ(1, Spaceplot_AddGraph(space));
    ASSERT_EQ(1, Planeplot_AddParametricGraph(plane));
    ASSERT_EQ(1, Spaceplot_AddParametricSurfaceGraph(space));

    const auto& drawer2D = *static_cast<Plane::Drawer2D*>(plane);
    const auto& drawer3D = *static_cast<Space::Drawer3D*>(space);
    ASSERT_EQ(2u, drawer2D.Graphs().size());
    ASSERT_EQ(2u, drawer3D.Graphs().size());
    EXPECT_EQ(801, std::get<Plane::FunctionGraph>(drawer2D.Graphs()[0]).GetCacheSize());
    EXPECT_EQ(801u, lastValues2D.size());
    const Space::BaseGraph& surface = Space::RecordOf(drawer3D.Graphs()[0]);
    EXPECT_EQ(36, surface.indexCount);  // 3 x 2 cells of two triangles
    EXPECT_EQ(1, surface.red);
    EXPECT_TRUE(std::holds_alternative<Space::ParametricSurfaceGraph>(drawer3D.Graphs()[1]));

    // The same mouse input drives each drawer its own way.
    ASSERT_EQ(1, Planeplot_HandleMouseDown(plane, 0, 0, PLANEPLOT_BUTTON_PAN, 0));
    ASSERT_EQ(1, Spaceplot_HandleMouseDown(space, 0, 0, SPACEPLOT_BUTTON_ROTATE, 0));
    ASSERT_EQ(1, Planeplot_HandleMouseMove(plane, 10, 0, PLANEPLOT_HELD_PAN));
    ASSERT_EQ(1, Spaceplot_HandleMouseMove(space, 10, 0, SPACEPLOT_HELD_ROTATE));
    EXPECT_DOUBLE_EQ(-8.01 - 10 * 0.02, drawer2D.View()->xMin);
    EXPECT_FLOAT_EQ(10 * 0.017453292f, drawer3D.Camera()->Yaw());

    // Each library's runtime exception is its own type.
    bool caught2D = false, caught3D = false;
    try {
        static_cast<Plane::Drawer2D*>(plane)->DeleteGraph(7);
    } catch (const Plane::PlaneplotRuntimeException& e) {
        caught2D = e.Message() == "Invalid index of deleted graph!";
    }
    try {
        static_cast<Space::Drawer3D*>(space)->DeleteGraph(7);
    } catch (const Space::SpaceplotRuntimeException& e) {
        caught3D = e.Message() == "Invalid index of deleted graph!";
    }
    EXPECT_TRUE(caught2D);
    EXPECT_TRUE(caught3D);

    EXPECT_EQ(1, Planeplot_Destroy(plane));
    EXPECT_EQ(1, Spaceplot_Destroy(space));
    EXPECT_TRUE(fake2D.Live().empty());
    EXPECT_EQ(std::vector<std::string>{}, fake3D->Leaks());
}

}  // namespace
}  // namespace QelGraphDrawer
