// Mesh contents as the drawer uploads them: vertices, normals, indices and
// byte sizes of the three kinds, holes, and hostile sizes.

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

using P = Platform3D::Format;

// Adds and updates graphs, then reads their meshes back from the buffers the fake device recorded.
// The graph number counts the graphs added in a test, starting at 0, and the host's counts, ranges
// and fill functions decide what the next add or update gets.
class MeshTest : public DrawerTest {
protected:
    // The base class has to make the drawer and its fake before Init can use them.
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
    }
    // Only registers the callbacks; the device is already initiated by SetUp. A test that skips
    // this sees the drawer's default data.
    void InitWithHost() { host.RegisterAll(handle); }
    Host host;
};

// Compares within float rounding. A NaN equals nothing, so undefined components are tested with
// std::isnan instead.
void ExpectFloat4(const Float4& actual, const Float4& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

TEST_F(MeshTest, DefaultGraphsWithoutCallbacks) {
    struct Row {
        const char* name;
        int (*add)(SpaceplotHandle);
        std::uint32_t vertexBytes, indexBytes;
        int indexCount;
    };
    // A surface has 100 x 100 vertices of 32 bytes = 320000 bytes, and 99 * 99 cells of 6 indices
    // = 58806, at 2 bytes each 117612. The curve has 100 vertices of 16 bytes and 99 segments of 2
    // indices.
    const Row rows[] = {
        {"function", Spaceplot_AddGraph, 320000, 117612, 58806},
        {"curve", Spaceplot_AddParametricGraph, 1600, 396, 198},
        {"surface", Spaceplot_AddParametricSurfaceGraph, 320000, 117612, 58806},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        ASSERT_EQ(row.add(handle), 1);
        const BaseGraph& g = graph(i);
        EXPECT_TRUE(g.hasMesh);
        EXPECT_EQ(g.indexCount, row.indexCount);
        EXPECT_EQ(g.indexFormat, P::R16Uint);
        EXPECT_EQ((std::array<int, 3>{g.red, g.green, g.blue}), (std::array<int, 3>{255, 0, 0}));
        for (const auto* buffer : {&Buffer(g.vertexBuffer.Get()), &Buffer(g.indexBuffer.Get())}) {
            // The loop treats both buffers alike, so the address tells which of them is at hand.
            const bool vertices = buffer == &Buffer(g.vertexBuffer.Get());
            EXPECT_EQ(buffer->desc.byteWidth, vertices ? row.vertexBytes : row.indexBytes);
            EXPECT_EQ(buffer->desc.usage, Platform3D::Usage::Default);
            EXPECT_EQ(buffer->desc.bindFlags, vertices ? Platform3D::kBindVertexBuffer : Platform3D::kBindIndexBuffer);
            // The three fields are joined by OR, so the result is zero only if each of them is.
            EXPECT_EQ(buffer->desc.cpuAccessFlags | buffer->desc.miscFlags | buffer->desc.structureByteStride, 0u);
            EXPECT_TRUE(buffer->hasInitialData);
        }
    }

    // The flat function surface: x and y from -10 to 9.8 in steps of 0.2, every normal straight up.
    const auto surface = Vertices<SurfaceVertex>(0);
    ASSERT_EQ(surface.size(), 10000u);
    // Steps of 33 visit 0, 33, 66 and 99, that is 16 vertices including the four corners.
    for (int r = 0; r < 100; r += 33) {
        for (int c = 0; c < 100; c += 33) {
            const SurfaceVertex& v = surface[static_cast<std::size_t>(r * 100 + c)];
            // The column gives x, the row gives z, and the height is y. Column 33 lies at 0.33 *
            // 20 - 10 = -3.4. The division is by 100 and not 99, so the end of the range, 10, is
            // not reached.
            ExpectFloat4(v.position, {static_cast<float>(c / 100.0 * 20 - 10), 0, static_cast<float>(r / 100.0 * 20 - 10), 1});
            ExpectFloat4(v.normal, {0, 1, 0, 0});
        }
    }
    EXPECT_FLOAT_EQ(surface.back().position.x, 9.8f);
    // The default curve: 99 zero-length segments at the origin.
    const auto curve = Vertices<CurveVertex>(1);
    ASSERT_EQ(curve.size(), 100u);
    ExpectFloat4(curve[57].position, {0, 0, 0, 1});
    const auto curveIndices = Indices(1);
    // The last of the 99 segments joins points 98 and 99.
    EXPECT_EQ(curveIndices[196], 98u);
    EXPECT_EQ(curveIndices[197], 99u);
    // The default parametric surface: every point at the origin, every normal zero.
    for (const SurfaceVertex& v : Vertices<SurfaceVertex>(2)) {
        ExpectFloat4(v.position, {0, 0, 0, 1});
        ExpectFloat4(v.normal, {0, 0, 0, 0});
    }
}

TEST_F(MeshTest, SmallGridsGiveTheIndexListsCellByCell) {
    InitWithHost();
    // Three columns and two rows number the vertices 0 to 2 and 3 to 5. The left cell has the
    // corners 0, 1, 3 and 4 and gives the triangles 0, 1, 3 and 1, 3, 4; the right cell is the
    // same moved by one.
    host.xCount = 3, host.yCount = 2;
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    EXPECT_EQ(Indices(0), (std::vector<std::uint32_t>{0, 1, 3, 1, 3, 4, 1, 2, 4, 2, 4, 5}));
    host.uCount = 2, host.vCount = 2;
    ASSERT_EQ(Spaceplot_AddParametricSurfaceGraph(handle), 1);
    EXPECT_EQ(Indices(1), (std::vector<std::uint32_t>{0, 1, 2, 1, 2, 3}));
}

TEST_F(MeshTest, FunctionHolesRemoveTheCellsAroundThem) {
    InitWithHost();
    host.xCount = 5, host.yCount = 5;
    host.ranges[0] = 0, host.ranges[1] = 5, host.ranges[2] = 0, host.ranges[3] = 5;  // steps of 1
    struct Row {
        const char* name;
        int holeColumn, holeRow;  // -1: none
        double holeValue;
        int indexCount;
    };
    // Five by five points make 16 cells, or 96 indices. An inner hole touches four cells and takes
    // 24 indices away, a corner touches one and takes 6. Infinity counts as a defined value, so
    // only NaN makes a hole.
    const Row rows[] = {
        {"no hole", -1, -1, 0, 96},
        {"inner NaN", 2, 2, kNaN, 72},
        {"corner NaN", 4, 4, kNaN, 90},
        {"infinity is defined", 2, 2, std::numeric_limits<double>::infinity(), 96},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The heights grow with the square of the column, so a one-sided neighbour shows in the normal.
        host.fillValues = [&](double* values, int xCount, int yCount) {
            for (int r = 0; r < yCount; ++r)
                for (int c = 0; c < xCount; ++c) values[r * xCount + c] = c * c;
            if (row.holeColumn >= 0) values[row.holeRow * xCount + row.holeColumn] = row.holeValue;
        };
        // Each row adds a graph of its own, so graph 0 is the whole grid and graph 1 the one with
        // the inner hole. The checks after the loop depend on that order.
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        const std::size_t last = drawer().Graphs().size() - 1;
        EXPECT_EQ(graph(last).indexCount, row.indexCount);
        const auto indices = Indices(last);
        EXPECT_EQ(indices.size(), static_cast<std::size_t>(row.indexCount));
        if (row.holeColumn < 0 || !std::isnan(row.holeValue)) continue;
        const auto vertices = Vertices<SurfaceVertex>(last);
        // Row times 5 plus column: the inner hole is vertex 12, the corner is vertex 24.
        const std::uint32_t hole = static_cast<std::uint32_t>(row.holeRow * 5 + row.holeColumn);
        EXPECT_EQ(std::count(indices.begin(), indices.end(), hole), 0);
        // The hole keeps its place in the vertex buffer, so the numbering of the others does not
        // shift. Its normal is a fixed one with w = 1, whereas computed normals have w = 0.
        ExpectFloat4(vertices[hole].normal, {0, 1, 0, 1});
        EXPECT_TRUE(std::isnan(vertices[hole].position.y));
    }
    // Left of the inner hole, vertex (1, 2) takes itself as its right neighbour:
    // b = P - L = (1, 1, 0), a = U - D = (0, 0, 2), n = a x b = (-2, 2, 0).
    const auto inner = Vertices<SurfaceVertex>(1);
    // Normalising (-2, 2, 0) divides by the square root of 8, which leaves -h and h.
    const float h = static_cast<float>(1 / std::sqrt(2.0));
    ExpectFloat4(inner[2 * 5 + 1].normal, {-h, h, 0, 0});
    // Without the hole the same vertex sees both sides: b = (2, 4, 0), n = (-8, 4, 0) / |n|.
    const auto whole = Vertices<SurfaceVertex>(0);
    ExpectFloat4(whole[2 * 5 + 1].normal,
                 {static_cast<float>(-8 / std::sqrt(80.0)), static_cast<float>(4 / std::sqrt(80.0)), 0, 0});
}

TEST_F(MeshTest, FunctionNormalsPointUpWhateverTheRangeOrientation) {
    InitWithHost();
    host.xCount = 4, host.yCount = 4;
    host.fillValues = [](double* values, int xCount, int yCount) {
        // A tilted plane: the height rises with the column and falls with the row, so every vertex
        // shares one direction and none lies flat.
        for (int i = 0; i < xCount * yCount; ++i) values[i] = 0.5 * (i % xCount) - 0.25 * (i / xCount);
    };
    // Reversing one range turns one of the two difference vectors round, and with it the sign of
    // their cross product. Reversing both cancels out. The normal must point up in all four cases.
    const double flips[][4] = {{-10, 10, -10, 10}, {10, -10, -10, 10}, {-10, 10, 10, -10}, {10, -10, 10, -10}};
    for (std::size_t i = 0; i < std::size(flips); ++i) {
        SCOPED_TRACE(i);
        std::copy(std::begin(flips[i]), std::end(flips[i]), host.ranges);
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        // One graph was added per orientation, so i is also the graph's number.
        for (const SurfaceVertex& v : Vertices<SurfaceVertex>(i)) {
            EXPECT_GT(v.normal.y, 0.0f);
            // This is the squared length, which is 1 for a unit vector, so no root is needed.
            EXPECT_NEAR(v.normal.x * v.normal.x + v.normal.y * v.normal.y + v.normal.z * v.normal.z, 1.0f, 1e-6f);
        }
    }
}

TEST_F(MeshTest, GridsTooThinOrAllUndefinedKeepNoMesh) {
    InitWithHost();
    struct Row {
        const char* name;
        int xCount, yCount;
        bool allNaN;
    };
    const Row rows[] = {{"one column", 1, 5, false}, {"one row", 5, 1, false}, {"all NaN", 4, 4, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts with a proper 3 x 3 mesh, so that the update has something to take away.
        host.xCount = 3, host.yCount = 3;
        // Removes the function left by the row before, so that this first mesh is built without
        // it.
        host.fillValues = nullptr;
        ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
        const int index = static_cast<int>(drawer().Graphs().size() - 1);
        ASSERT_TRUE(graph(static_cast<std::size_t>(index)).hasMesh);
        host.xCount = row.xCount, host.yCount = row.yCount;
        host.fillValues = [&](double* values, int xCount, int yCount) {
            if (row.allNaN) std::fill(values, values + xCount * yCount, kNaN);
        };
        // A grid with nothing to draw is a success, not an error. The old mesh and both buffers
        // go, unlike after a failed update, which keeps them.
        EXPECT_EQ(Spaceplot_UpdateGraphCache(handle, index), 1);
        const BaseGraph& g = graph(static_cast<std::size_t>(index));
        EXPECT_FALSE(g.hasMesh);
        EXPECT_FALSE(g.vertexBuffer);
        EXPECT_FALSE(g.indexBuffer);
        EXPECT_EQ(g.indexCount, 0);
    }
}

TEST_F(MeshTest, CurvesBreakAtUndefinedPoints) {
    InitWithHost();
    struct Row {
        const char* name;
        int count;
        std::vector<int> undefined;  // point numbers
        std::vector<std::uint32_t> indices;  // empty: no mesh
    };
    // Without point 2, the segments 1-2 and 2-3 go and 0-1 and 3-4 stay, still under their own
    // point numbers. A single point has no segment at all.
    const Row rows[] = {
        {"point 2 of 5", 5, {2}, {0, 1, 3, 4}},
        {"whole", 3, {}, {0, 1, 1, 2}},
        {"one point", 1, {}, {}},
        {"all undefined", 4, {0, 1, 2, 3}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.count = row.count;
        // Puts point i at (i, 2i, -i). For the undefined points, u % 3 chooses the coordinate:
        // points 0, 1, 2 and 3 lose x, y, z and x.
        host.fillCurve = [&](double* points, int count) {
            for (int i = 0; i < count; ++i) points[3 * i] = i, points[3 * i + 1] = 2 * i, points[3 * i + 2] = -i;
            // Any one coordinate makes the point undefined.
            for (int u : row.undefined) points[3 * u + (u % 3)] = kNaN;
        };
        ASSERT_EQ(Spaceplot_AddParametricGraph(handle), 1);
        const std::size_t last = drawer().Graphs().size() - 1;
        EXPECT_EQ(graph(last).hasMesh, !row.indices.empty());
        if (row.indices.empty()) continue;
        EXPECT_EQ(Indices(last), row.indices);
        const auto vertices = Vertices<CurveVertex>(last);
        // Undefined points stay in the vertex buffer, so five points give five vertices even
        // though the indices use only four.
        ASSERT_EQ(vertices.size(), static_cast<std::size_t>(row.count));
        ExpectFloat4(vertices[1].position, {1, 2, -1, 1});
    }
}

TEST_F(MeshTest, SurfacePointWithoutZIsAHoleButStillANeighbour) {
    InitWithHost();
    host.uCount = 4, host.vCount = 3;
    host.fillSurface = [](double* points, int uCount, int vCount) {
        for (int r = 0; r < vCount; ++r)
            for (int c = 0; c < uCount; ++c) {
                double* p = points + 3 * (r * uCount + c);
                p[0] = c, p[1] = r, p[2] = 0;  // the plane z = 0, facing the camera
            }
        // Point 1 * 4 + 1 = 5, and the offset 2 picks its z. Its x and y remain defined.
        points[3 * (1 * uCount + 1) + 2] = kNaN;
    };
    ASSERT_EQ(Spaceplot_AddParametricSurfaceGraph(handle), 1);
    // Of the six cells, the four around (1, 1) go.
    EXPECT_EQ(Indices(0), (std::vector<std::uint32_t>{2, 3, 6, 3, 6, 7, 6, 7, 10, 7, 10, 11}));
    const auto vertices = Vertices<SurfaceVertex>(0);
    // The hole gets the same fixed normal as a hole in a function graph.
    ExpectFloat4(vertices[5].normal, {0, 1, 0, 1});
    // Its right neighbour still uses it (only y is tested), so its z poisons that normal.
    EXPECT_TRUE(std::isnan(vertices[6].normal.z) || std::isnan(vertices[6].normal.x));
    // Far from it the plane's own orientation stays: (U - D) x (R - L) = (0, 2, 0) x (1, 0, 0) = (0, 0, -2).
    ExpectFloat4(vertices[11].normal, {0, 0, -1, 0});
}

// ---- Hostile sizes

TEST_F(MeshTest, ZeroCountsAskForNoValuesAndNegativeCountsAreNotAsked) {
    // A count of 0 is a size like any other: the host is called with it and a
    // valid pointer, and there is nothing to draw. A negative count is no
    // size at all: the record is cleared without asking.
    InitWithHost();
    struct Row {
        const char* name;
        int (*add)(SpaceplotHandle);
        int a, b;  // xCount/yCount, count/-, uCount/vCount
        const char* asked;  // the update the host sees, or null
    };
    // The number in the expected text is the graph's own, which equals the row's place here
    // because every row adds one graph. A zero beside a negative count is treated as negative. The
    // curve rows use only the first count.
    const Row rows[] = {
        {"function zero columns", Spaceplot_AddGraph, 0, 5, "function values 0 -10,10,-10,10 0x5"},
        {"function zero rows", Spaceplot_AddGraph, 5, 0, "function values 1 -10,10,-10,10 5x0"},
        {"function negative rows", Spaceplot_AddGraph, 5, -3, nullptr},
        {"function zero and negative", Spaceplot_AddGraph, 0, -3, nullptr},
        {"curve zero", Spaceplot_AddParametricGraph, 0, 0, "curve points 4 0,1 0"},
        {"curve negative", Spaceplot_AddParametricGraph, -7, 0, nullptr},
        {"surface zero", Spaceplot_AddParametricSurfaceGraph, 4, 0, "surface points 6 0,1,0,1 4x0"},
        {"surface negative", Spaceplot_AddParametricSurfaceGraph, -1, 4, nullptr},
        {"surface min int", Spaceplot_AddParametricSurfaceGraph, 4, std::numeric_limits<int>::min(), nullptr},
    };
    // Collects the pointers handed to the host, which tells a call with a valid pointer from no
    // call at all.
    std::vector<const void*> pointers;
    host.fillValues = [&](double* p, int, int) { pointers.push_back(p); };
    host.fillCurve = [&](double* p, int) { pointers.push_back(p); };
    host.fillSurface = [&](double* p, int, int) { pointers.push_back(p); };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // All three kinds take their sizes from these two numbers, whichever of them the row adds.
        host.xCount = host.uCount = host.count = row.a;
        host.yCount = host.vCount = row.b;
        host.log.clear();
        pointers.clear();
        // Even a negative count does not make the add fail: the graph joins the list, just without
        // a mesh.
        ASSERT_EQ(row.add(handle), 1);
        EXPECT_EQ(drawer().Graphs().size(), i + 1);
        EXPECT_FALSE(graph(i).hasMesh);
        const std::size_t properties = row.add == Spaceplot_AddGraph ? 2u : 1u;  // ranges too for a function
        if (row.asked) {
            // Exactly one request for values may follow the properties.
            ASSERT_EQ(host.log.size(), properties + 1);
            EXPECT_EQ(host.log.back(), row.asked);
            ASSERT_EQ(pointers.size(), 1u);
            EXPECT_NE(pointers[0], nullptr);
        } else {
            EXPECT_EQ(host.log.size(), properties) << "properties only";
            EXPECT_TRUE(pointers.empty());
        }
    }
}

TEST_F(MeshTest, OversizedMeshesFailAndKeepThePreviousMesh) {
    InitWithHost();
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Row {
        const char* name;
        int (*add)(SpaceplotHandle);
        int a, b;
        const char* message;
        bool asksForValues;
    };
    // 65536 x 65536 is 2 to the power of 32, which would wrap to 0 in 32 bits. 1025 x 1024 is
    // 1049600 points, above the limit of 1048576 that the curve passes by one. 1024 x 1024 meets
    // it exactly, but has 2093058 triangles.
    const Row rows[] = {
        {"function arrays beyond 32 bits", Spaceplot_AddGraph, kMax, kMax,
         "Cannot update graph, its arrays do not fit in memory!", false},
        {"function one vertex beyond an index", Spaceplot_AddGraph, 1025, 1024,
         "Cannot update graph, too many points for one draw!", false},
        {"function too many triangles", Spaceplot_AddGraph, 1024, 1024,
         "Cannot update graph, too many primitives for one draw!", true},
        {"curve arrays beyond 32 bits", Spaceplot_AddParametricGraph, kMax, 0,
         "Cannot update graph, its arrays do not fit in memory!", false},
        {"curve beyond an index", Spaceplot_AddParametricGraph, 1048577, 0,
         "Cannot update graph, too many points for one draw!", false},
        {"surface arrays beyond 32 bits", Spaceplot_AddParametricSurfaceGraph, 65536, 65536,
         "Cannot update graph, its arrays do not fit in memory!", false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        // Builds a good 3 x 3 mesh first, whose buffer, index count and colour the failing update
        // must leave alone.
        host.xCount = host.uCount = host.count = 3;
        host.yCount = host.vCount = 3;
        host.color[0] = 1;
        ASSERT_EQ(row.add(handle), 1);
        const BaseGraph& g = graph(i);
        const Platform3D::Buffer* before = g.vertexBuffer.Get();
        const int indexCount = g.indexCount;

        host.xCount = host.uCount = host.count = row.a;
        host.yCount = host.vCount = row.b;
        // The host now reports another colour, so a record that took over its properties before
        // failing would show 99 below.
        host.color[0] = 99;
        host.log.clear();
        // The update is made twice: on the drawer itself for the message, then through the export
        // for the 0.
        EXPECT_EQ(MessageOf([&] { drawer().UpdateGraphCache(static_cast<int>(i)); }), row.message);
        EXPECT_EQ(Spaceplot_UpdateGraphCache(handle, static_cast<int>(i)), 0);
        // The last entry of the log shows how far the update came. Sizes that depend on the counts
        // alone are refused before the host is asked. The triangles can be counted only
        // afterwards, as holes in the values remove some.
        EXPECT_EQ(host.log.back().find("values") != std::string::npos ||
                      host.log.back().find("points") != std::string::npos,
                  row.asksForValues);
        EXPECT_TRUE(g.hasMesh);
        EXPECT_EQ(g.vertexBuffer.Get(), before);
        EXPECT_EQ(g.indexCount, indexCount);
        EXPECT_EQ(g.red, 1);
    }
}

TEST_F(MeshTest, IndexWidthFollowsTheVertexCount) {
    InitWithHost();
    struct Row {
        const char* name;
        int (*add)(SpaceplotHandle);
        int a, b;
        P format;
        std::uint32_t expectedIndices;
    };
    // What matters is the highest index. 256 x 256 makes 65536 vertices, numbered up to 65535,
    // which still fits 16 bits; 257 x 256 makes 65792 and does not.
    const Row rows[] = {
        {"256 x 256 surface stays 16-bit", Spaceplot_AddGraph, 256, 256, P::R16Uint, 6u * 255 * 255},
        {"257 x 256 surface goes 32-bit", Spaceplot_AddGraph, 257, 256, P::R32Uint, 6u * 256 * 255},
        {"300 x 300 surface is 32-bit", Spaceplot_AddParametricSurfaceGraph, 300, 300, P::R32Uint, 6u * 299 * 299},
        {"65536-point curve stays 16-bit", Spaceplot_AddParametricGraph, 65536, 0, P::R16Uint, 2u * 65535},
        {"70000-point curve is 32-bit", Spaceplot_AddParametricGraph, 70000, 0, P::R32Uint, 2u * 69999},
    };
    host.fillSurface = [](double* points, int uCount, int vCount) {
        for (int i = 0; i < uCount * vCount; ++i) points[3 * i] = i % uCount, points[3 * i + 1] = i / uCount;
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        host.xCount = host.uCount = host.count = row.a;
        host.yCount = host.vCount = row.b;
        ASSERT_EQ(row.add(handle), 1);
        const BaseGraph& g = graph(i);
        EXPECT_EQ(g.indexFormat, row.format);
        EXPECT_EQ(static_cast<std::uint32_t>(g.indexCount), row.expectedIndices);
        const std::uint32_t size = row.format == P::R32Uint ? 4 : 2;
        EXPECT_EQ(Buffer(g.indexBuffer.Get()).desc.byteWidth, row.expectedIndices * size);
        const auto indices = Indices(i);
        // Curves have 0 as their second number, so it is raised to 1 to keep the product equal to
        // the point count.
        const std::uint64_t vertices = static_cast<std::uint64_t>(row.a) * static_cast<std::uint64_t>(std::max(row.b, 1));
        // The last vertex must be used, and under its full number: an index cut to 16 bits would
        // lower the maximum.
        EXPECT_EQ(*std::max_element(indices.begin(), indices.end()), vertices - 1);
        // The frame binds the record's own index format.
        const auto texts = state->CallTexts();
        // Spells the call as the fake records it. The add has drawn a frame by itself, so no paint
        // is needed before looking for it.
        const std::string bind = "IASetIndexBuffer(" + Label(g.indexBuffer.Get()) + ", " + Fake3D::FormatName(row.format) + ", 0)";
        EXPECT_NE(std::find(texts.begin(), texts.end(), bind), texts.end()) << bind;
    }
}

TEST_F(MeshTest, FailedUploadKeepsThePreviousMesh) {
    InitWithHost();
    struct Row {
        const char* name;
        int nth;  // which CreateBuffer of the refresh fails
        const char* message;
    };
    // The vertex buffer is made first, so failing the second creation covers the case where one
    // new buffer already exists.
    const Row rows[] = {{"vertex buffer", 1, "Internal error: cannot create vertex buffer."},
                        {"index buffer", 2, "Internal error: cannot create index buffer."}};
    host.color[0] = 7;
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    const BaseGraph& g = graph(0);
    const Platform3D::Buffer* vertexBuffer = g.vertexBuffer.Get();
    const Platform3D::Buffer* indexBuffer = g.indexBuffer.Get();
    host.color[0] = 8;
    // The mesh has two cells and 12 indices. A fourth column makes three cells and 18 indices, so
    // a half-applied update would show in the count as well as in the colour.
    host.xCount = 4;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state->FailCall("CreateBuffer", Platform3D::kFail, row.nth);
        // Remembers how many buffers the fake has made, so that the ones made by the failing
        // update can be told apart.
        const std::size_t buffersBefore = state->buffers.size();
        EXPECT_EQ(MessageOf([&] { drawer().UpdateGraphCache(0); }), row.message);
        EXPECT_EQ(g.vertexBuffer.Get(), vertexBuffer);
        EXPECT_EQ(g.indexBuffer.Get(), indexBuffer);
        // The colour is taken over together with the mesh or not at all.
        EXPECT_EQ(g.red, 7);
        EXPECT_EQ(g.indexCount, 12);
        // A vertex buffer made before the index buffer failed is given back at once.
        for (std::size_t b = buffersBefore; b < state->buffers.size(); ++b) EXPECT_EQ(state->buffers[b]->Refs(), 0);
    }
    state->ClearFailures();
    // With the faults gone, the same update goes through and brings in the colour and the size
    // that were held back, so the failures left the record usable.
    EXPECT_EQ(Spaceplot_UpdateGraphCache(handle, 0), 1);
    EXPECT_EQ(g.red, 8);
    EXPECT_EQ(g.indexCount, 18);
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
