// The normal estimation on small grids, without a drawer: central differences
// of the neighbours, clamped at the border, with undefined neighbours standing
// in as the point itself.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "spaceplot/Mesh.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();

// A function-surface grid of 3 x 3: x = column, z = row, height y from the table (row by row).
std::vector<SurfaceVertex> FunctionGrid(const float (&heights)[9]) {
    std::vector<SurfaceVertex> grid(9);
    for (int i = 0; i < 9; ++i) {
        grid[static_cast<std::size_t>(i)].position = {static_cast<float>(i % 3), heights[i], static_cast<float>(i / 3),
                                                      1.0f};
    }
    return grid;
}

void ExpectNormal(const Float4& n, float x, float y, float z, float w) {
    EXPECT_FLOAT_EQ(n.x, x);
    EXPECT_FLOAT_EQ(n.y, y);
    EXPECT_FLOAT_EQ(n.z, z);
    EXPECT_FLOAT_EQ(n.w, w);
}

TEST(GridNormals, InnerPointCrossesUpDownWithRightLeft) {
    // Heights grow with the square of the column: 0, 1, 4.
    auto grid = FunctionGrid({0, 1, 4, 0, 1, 4, 0, 1, 4});
    ComputeGridNormals(grid.data(), 3, 3, UndefinedTest::SecondComponent, true);
    // a = U - D = (0, 0, 2), b = R - L = (2, 4, 0), n = a x b = (-8, 4, 0) / sqrt(80).
    const float s = static_cast<float>(1 / std::sqrt(80.0));
    ExpectNormal(grid[4].normal, -8 * s, 4 * s, 0, 0);
}

TEST(GridNormals, BorderPointsUseThemselvesForTheMissingSide) {
    auto grid = FunctionGrid({0, 1, 4, 0, 1, 4, 0, 1, 4});
    ComputeGridNormals(grid.data(), 3, 3, UndefinedTest::SecondComponent, true);
    // Corner (0, 0): a = U - P = (0, 0, 1), b = R - P = (1, 1, 0), n = (-1, 1, 0) / sqrt(2).
    const float h = static_cast<float>(1 / std::sqrt(2.0));
    ExpectNormal(grid[0].normal, -h, h, 0, 0);
}

TEST(GridNormals, AnUndefinedNeighbourStandsInAsThePointItself) {
    auto grid = FunctionGrid({0, 1, 4, 0, 1, kNaNf, 0, 1, 4});
    ComputeGridNormals(grid.data(), 3, 3, UndefinedTest::SecondComponent, true);
    // Right of the centre is undefined: b = P - L = (1, 1, 0), a = (0, 0, 2), n = (-2, 2, 0) / |n|.
    const float h = static_cast<float>(1 / std::sqrt(2.0));
    ExpectNormal(grid[4].normal, -h, h, 0, 0);
    // The undefined point itself gets the fallback, w included.
    ExpectNormal(grid[5].normal, 0, 1, 0, 1);
}

TEST(GridNormals, ANormalTurnedUpCarriesMinusZeroInW) {
    // Mirrored rows make the raw cross product point down; a function surface turns it up.
    auto grid = FunctionGrid({0, 1, 4, 0, 1, 4, 0, 1, 4});
    for (auto& v : grid) v.position.z = -v.position.z;
    auto unflipped = grid;
    ComputeGridNormals(grid.data(), 3, 3, UndefinedTest::SecondComponent, true);
    ComputeGridNormals(unflipped.data(), 3, 3, UndefinedTest::AnyComponent, false);
    EXPECT_GT(grid[4].normal.y, 0.0f);
    EXPECT_LT(unflipped[4].normal.y, 0.0f);
    EXPECT_EQ(grid[4].normal.x, -unflipped[4].normal.x);
    EXPECT_TRUE(std::signbit(grid[4].normal.w));
    EXPECT_FALSE(std::signbit(unflipped[4].normal.w));
}

TEST(GridNormals, DegenerateGridsGetTheFallbackOrZero) {
    // One column: left and right are the point itself.
    std::vector<SurfaceVertex> column(3);
    for (int r = 0; r < 3; ++r) column[static_cast<std::size_t>(r)].position = {0, 0, static_cast<float>(r), 1};
    ComputeGridNormals(column.data(), 1, 3, UndefinedTest::SecondComponent, true);
    for (const auto& v : column) ExpectNormal(v.normal, 0, 1, 0, 1);
    // A row shrunk to one point (a pole) has no area: its normal stays zero.
    std::vector<SurfaceVertex> pole(9);
    for (int i = 0; i < 9; ++i) {
        const int c = i % 3, r = i / 3;
        pole[static_cast<std::size_t>(i)].position = {r == 0 ? 0.0f : static_cast<float>(c),
                                                      r == 0 ? 5.0f : static_cast<float>(r), 0, 1};
    }
    ComputeGridNormals(pole.data(), 3, 3, UndefinedTest::AnyComponent, false);
    for (int c = 0; c < 3; ++c) ExpectNormal(pole[static_cast<std::size_t>(c)].normal, 0, 0, 0, 0);
}

TEST(GridNormals, APointWithoutZIsUndefinedButStillANeighbour) {
    // The plane z = 0 of a parametric surface, with the centre's z missing.
    std::vector<SurfaceVertex> grid(9);
    for (int i = 0; i < 9; ++i) {
        grid[static_cast<std::size_t>(i)].position = {static_cast<float>(i % 3), static_cast<float>(i / 3), 0, 1};
    }
    grid[4].position.z = kNaNf;
    ComputeGridNormals(grid.data(), 3, 3, UndefinedTest::AnyComponent, false);
    ExpectNormal(grid[4].normal, 0, 1, 0, 1);
    // Its neighbours take it as it is (only y tells a neighbour apart), so NaN spreads, w included.
    EXPECT_TRUE(std::isnan(grid[5].normal.x) || std::isnan(grid[5].normal.z));
    EXPECT_TRUE(std::isnan(grid[5].normal.w));
    // A corner away from it keeps the plane's orientation: (0, 1, 0) x (1, 0, 0) = (0, 0, -1).
    ExpectNormal(grid[8].normal, 0, 0, -1, 0);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
