// The drawer's one working set: reused by every refresh, grown only for a
// larger mesh, never shrunk below the last need; a refresh after a larger one
// uploads exactly its own bytes; and the host finds zeros in its buffer
// whatever an earlier refresh left there.

#include "Harness.h"

namespace QelGraphDrawer::Space::Testing {
namespace {

class WorkingSetTest : public DrawerTest {
protected:
    void SetUp() override {
        DrawerTest::SetUp();
        Init();
        host.RegisterAll(handle);
        host.fillValues = [](double* v, int x, int y) {
            for (int i = 0; i < x * y; ++i) v[i] = 0.25 * (i % 7) - 1.0;
        };
        host.fillCurve = [](double* p, int n) {
            for (int i = 0; i < 3 * n; ++i) p[i] = 0.5 * (i % 5) + 1.0;
        };
        host.fillSurface = [](double* p, int u, int v) {
            for (int i = 0; i < 3 * u * v; ++i) p[i] = 0.125 * (i % 11) - 0.5;
        };
    }
    const MeshWorkspace& Workspace() const { return drawer().Workspace(); }
    void SetSize(int n) {
        host.xCount = host.yCount = host.uCount = host.vCount = n;
        host.count = n * n;
    }
    Host host;
};

struct Kind {
    const char* name;
    int (*add)(SpaceplotHandle);
};
const Kind kKinds[] = {
    {"function", Spaceplot_AddGraph},
    {"curve", Spaceplot_AddParametricGraph},
    {"surface", Spaceplot_AddParametricSurfaceGraph},
};

TEST_F(WorkingSetTest, GrowsOnlyForALargerMeshAndKeepsItsStorage) {
    SetSize(12);
    ASSERT_EQ(Spaceplot_AddParametricSurfaceGraph(handle), 1);
    const double* samples = Workspace().samples.Data();
    const SurfaceVertex* vertices = Workspace().surfaceVertices.Data();
    EXPECT_EQ(Workspace().samples.Capacity(), 3u * 144);
    EXPECT_EQ(Workspace().surfaceVertices.Capacity(), 144u);
    EXPECT_EQ(Workspace().narrowIndices.Capacity(), 6u * 11 * 11);

    // Smaller refreshes, of this record and of a new one, build in the same storage.
    SetSize(5);
    ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, 0), 1);
    ASSERT_EQ(Spaceplot_AddGraph(handle), 1);
    EXPECT_EQ(Workspace().samples.Data(), samples);
    EXPECT_EQ(Workspace().surfaceVertices.Data(), vertices);
    EXPECT_EQ(Workspace().samples.Capacity(), 3u * 144);
    EXPECT_EQ(Workspace().surfaceVertices.Capacity(), 144u);
    EXPECT_EQ(Workspace().narrowIndices.Capacity(), 6u * 11 * 11);
    EXPECT_EQ(Workspace().wideIndices.Capacity(), 0u);

    // A larger mesh grows what it outgrows to exactly its need; the 400
    // values of this function still fit the samples of the surface.
    SetSize(20);
    ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, 1), 1);
    EXPECT_EQ(Workspace().samples.Capacity(), 3u * 144);
    EXPECT_EQ(Workspace().surfaceVertices.Capacity(), 400u);
    EXPECT_EQ(Workspace().narrowIndices.Capacity(), 6u * 19 * 19);

    // Only wide meshes use the wide indices.
    SetSize(257);
    ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, 1), 1);
    EXPECT_EQ(graph(1).indexFormat, Platform3D::Format::R32Uint);
    EXPECT_EQ(Workspace().wideIndices.Capacity(), 6u * 256 * 256);
    EXPECT_EQ(Workspace().narrowIndices.Capacity(), 6u * 19 * 19);

    // De-initialising gives it all back.
    ASSERT_EQ(Spaceplot_Deinit(handle), 1);
    EXPECT_EQ(Workspace().samples.Capacity() + Workspace().surfaceVertices.Capacity() +
                  Workspace().curveVertices.Capacity() + Workspace().narrowIndices.Capacity() +
                  Workspace().wideIndices.Capacity(),
              0u);
}

// The bytes of a small refresh that follows a larger one equal those of the
// same refresh on a fresh drawer, for every kind.
TEST_F(WorkingSetTest, ARefreshAfterALargerOneUploadsExactlyItsOwnBytes) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::size_t i = drawer().Graphs().size();
        SetSize(9);
        ASSERT_EQ(kind.add(handle), 1);
        SetSize(4);
        ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, static_cast<int>(i)), 1);
        const auto vertexBytes = Buffer(graph(i).vertexBuffer.Get()).initialData;
        const auto indexBytes = Buffer(graph(i).indexBuffer.Get()).initialData;

        SpaceplotHandle fresh = nullptr;
        ASSERT_EQ(Spaceplot_Create(&fresh), 1);
        const auto freshState = Fake3D::LatestState();
        ASSERT_EQ(Spaceplot_Init(fresh, kWindow), 1);
        host.RegisterAll(fresh);
        for (std::size_t k = 0; k <= i; ++k) ASSERT_EQ(kind.add(fresh), 1);
        const BaseGraph& expected = RecordOf(static_cast<Drawer3D*>(fresh)->Graphs().at(i));
        EXPECT_EQ(vertexBytes, Buffer(expected.vertexBuffer.Get()).initialData);
        EXPECT_EQ(indexBytes, Buffer(expected.indexBuffer.Get()).initialData);
        EXPECT_EQ(Buffer(graph(i).vertexBuffer.Get()).desc.byteWidth, vertexBytes.size());
        EXPECT_EQ(Buffer(graph(i).indexBuffer.Get()).desc.byteWidth, indexBytes.size());
        ASSERT_EQ(Spaceplot_Destroy(fresh), 1);
        EXPECT_EQ(freshState->Leaks(), std::vector<std::string>{});
    }
}

// After a refresh that filled the buffer, the next host finds only zeros,
// and a host that writes nothing gets the mesh of all-zero samples.
TEST_F(WorkingSetTest, TheHostFindsZerosWhateverCameBefore) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const std::size_t i = drawer().Graphs().size();
        SetSize(8);
        ASSERT_EQ(kind.add(handle), 1);
        std::vector<std::string> nonZero;
        const auto expectZeros = [&](const double* v, int n) {
            for (int k = 0; k < n; ++k) {
                if (v[k] != 0.0 || std::signbit(v[k])) nonZero.push_back(std::to_string(k));
            }
        };
        const auto fillValues = host.fillValues;
        const auto fillCurve = host.fillCurve;
        const auto fillSurface = host.fillSurface;
        host.fillValues = [&](double* v, int x, int y) { expectZeros(v, x * y); };
        host.fillCurve = [&](double* p, int n) { expectZeros(p, 3 * n); };
        host.fillSurface = [&](double* p, int u, int v) { expectZeros(p, 3 * u * v); };
        SetSize(6);
        ASSERT_EQ(Spaceplot_UpdateGraphCache(handle, static_cast<int>(i)), 1);
        EXPECT_EQ(nonZero, std::vector<std::string>{});
        // Nothing written: every position the host gave is 0.
        if (std::string(kind.name) == "curve") {
            for (const CurveVertex& v : Vertices<CurveVertex>(i)) {
                EXPECT_EQ((std::array<float, 4>{v.position.x, v.position.y, v.position.z, v.position.w}),
                          (std::array<float, 4>{0, 0, 0, 1}));
            }
        } else {
            const auto vertices = Vertices<SurfaceVertex>(i);
            ASSERT_EQ(vertices.size(), 36u);
            for (const SurfaceVertex& v : vertices) {
                EXPECT_EQ(v.position.y, 0.0f);
                if (std::string(kind.name) == "surface") {
                    EXPECT_EQ(v.position.x, 0.0f);
                }
            }
        }
        host.fillValues = fillValues;
        host.fillCurve = fillCurve;
        host.fillSurface = fillSurface;
    }
}

}  // namespace
}  // namespace QelGraphDrawer::Space::Testing
