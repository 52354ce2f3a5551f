/*
 * Builds vertex and index arrays for function surfaces, space curves and parametric surfaces from
 * the host's samples. Each builder writes positions into the workspace, the surfaces then get
 * normals from neighbouring points, and last come the indices, leaving out cells or segments that
 * touch an undefined point. The returned mesh only points into the workspace, so it has to be used
 * before that storage is released or refilled. Size limits are checked by separate functions, of
 * which the builders call only the primitive check.
 */
#include "spaceplot/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer::Space {

// The storage is zeroed on each call, so a sample the host leaves unwritten reads as 0 and not as
// a value from an earlier graph.
double* MeshWorkspace::HostSamples(std::uint64_t count) {
    double* data = samples.Reserve(count);
    std::fill_n(data, static_cast<std::size_t>(count), 0.0);
    return data;
}

// Meshes made from this workspace hold bare pointers into these arrays and must not be used
// afterwards.
void MeshWorkspace::Release() {
    samples.Release();
    surfaceVertices.Release();
    curveVertices.Release();
    narrowIndices.Release();
    wideIndices.Release();
}

// Keeps the byte size within 32 bits and the indices within range. At 24 bytes a point,
// 178,956,970 points pass the first test and one more throws.
void CheckMeshSize(std::uint64_t points, std::uint64_t bytesPerPoint) {
    // Divided rather than multiplied: two 32-bit counts times an element size can pass 64 bits.
    if (bytesPerPoint != 0 && points > UINT32_MAX / bytesPerPoint) {
        throw SpaceplotRuntimeException("Cannot update graph, its arrays do not fit in memory!");
    }
    // Indices start at 0, so a highest index of N allows N + 1 points.
    if (points > kMaxVertexIndex + 1) {
        throw SpaceplotRuntimeException("Cannot update graph, too many points for one draw!");
    }
}

// Counts primitives, not indices: callers divide by 3 for triangles and by 2 for line segments.
void CheckPrimitiveCount(std::uint64_t primitives) {
    if (primitives > kMaxPrimitives) {
        throw SpaceplotRuntimeException("Cannot update graph, too many primitives for one draw!");
    }
}

namespace {

// Only NaN marks a point as undefined; an infinite coordinate passes as defined.
bool HasNaN(const Float4& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// The test is a template argument so that each builder's loops carry only
// their own test, chosen once per mesh.
template <UndefinedTest kTest>
bool IsUndefined(const Float4& p) {
    // In a function mesh x and z are computed from the ranges and only the height comes from the
    // host, so testing y is enough there.
    if constexpr (kTest == UndefinedTest::SecondComponent) {
        return std::isnan(p.y);
    } else {
        return HasNaN(p);
    }
}

// Points straight up. It serves points that are undefined or lack a neighbour along one grid
// direction.
constexpr Float4 kFallbackNormal{0.0f, 1.0f, 0.0f, 1.0f};

// The triangles of every cell whose four corners are defined, written from
// `out` on; returns how many indices were written.
template <UndefinedTest kTest, class Index>
std::uint32_t WriteCellIndices(const SurfaceVertex* vertices, int columns, int rows, Index* out) {
    Index* next = out;
    // Both loops stop one short of the edge, so a grid with a single row or column has no cells
    // and gives no indices.
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            // `a` and `b` are the same column in adjacent rows. With 4 columns, row 1 and column 2
            // give a = 6 and b = 10, and the triangles (6, 7, 10) and (7, 10, 11).
            const std::uint32_t a = static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(columns) +
                                    static_cast<std::uint32_t>(c);
            const std::uint32_t b = a + static_cast<std::uint32_t>(columns);
            if (IsUndefined<kTest>(vertices[a].position) || IsUndefined<kTest>(vertices[a + 1].position) ||
                IsUndefined<kTest>(vertices[b].position) || IsUndefined<kTest>(vertices[b + 1].position)) {
                continue;
            }
            // The triangles share the diagonal from a + 1 to b and wind in opposite directions, so
            // culling by facing would drop one of each pair.
            next[0] = static_cast<Index>(a);
            next[1] = static_cast<Index>(a + 1);
            next[2] = static_cast<Index>(b);
            next[3] = static_cast<Index>(a + 1);
            next[4] = static_cast<Index>(b);
            next[5] = static_cast<Index>(b + 1);
            next += 6;
        }
    }
    return static_cast<std::uint32_t>(next - out);
}

// Room for the worst case, with no cell left out: 4 columns by 3 rows have 3 x 2 cells and need 36
// indices. The clamp keeps an empty grid's -1 from becoming a huge unsigned number.
std::uint64_t CellIndexRoom(int columns, int rows) {
    return 6 * static_cast<std::uint64_t>(std::max(columns - 1, 0)) * static_cast<std::uint64_t>(std::max(rows - 1, 0));
}

template <UndefinedTest kTest>
IndexList CellIndices(MeshWorkspace& workspace, const SurfaceVertex* vertices, std::uint64_t vertexCount,
                      int columns, int rows) {
    const std::uint64_t room = CellIndexRoom(columns, rows);
    IndexList indices;
    // The width follows the number of vertices, not of indices, because an index has to be able to
    // name the last vertex.
    if (vertexCount > kMaxNarrowVertices) {
        std::uint32_t* out = workspace.wideIndices.Reserve(room);
        indices = IndexList(true, WriteCellIndices<kTest>(vertices, columns, rows, out), out);
    } else {
        std::uint16_t* out = workspace.narrowIndices.Reserve(room);
        indices = IndexList(false, WriteCellIndices<kTest>(vertices, columns, rows, out), out);
    }
    // Checked after writing, so cells that were left out do not count towards the limit.
    CheckPrimitiveCount(indices.Count() / 3);
    return indices;
}

// Writes a list of separate segments, so an undefined point simply leaves a gap: with five points
// and the third NaN, the pairs are (0, 1) and (3, 4).
template <class Index>
std::uint32_t WriteCurveIndices(const CurveVertex* vertices, int count, Index* out) {
    Index* next = out;
    // Definedness is judged on the host's doubles, which a NaN survives the
    // conversion to float unchanged; the float test is the same.
    for (int i = 0; i + 1 < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (HasNaN(vertices[k].position) || HasNaN(vertices[k + 1].position)) {
            continue;
        }
        next[0] = static_cast<Index>(i);
        next[1] = static_cast<Index>(i + 1);
        next += 2;
    }
    return static_cast<std::uint32_t>(next - out);
}

}  // namespace

namespace {

// Takes each normal from the differences between the neighbours on either side. Every position
// must be written beforehand, since the next row is read too.
template <UndefinedTest kTest, bool kFaceUp>
void GridNormals(SurfaceVertex* vertices, int columns, int rows) {
    const std::size_t stride = static_cast<std::size_t>(columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t p = static_cast<std::size_t>(r) * stride + static_cast<std::size_t>(c);
            SurfaceVertex& vertex = vertices[p];
            if (IsUndefined<kTest>(vertex.position)) {
                vertex.normal = kFallbackNormal;
                continue;
            }
            // Neighbours are clamped at the border; one without a height
            // stands in as the point itself, for both kinds of surface.
            const auto neighbour = [&](std::size_t n) { return std::isnan(vertices[n].position.y) ? p : n; };
            const std::size_t left = neighbour(c > 0 ? p - 1 : p);
            const std::size_t right = neighbour(c + 1 < columns ? p + 1 : p);
            const std::size_t down = neighbour(r > 0 ? p - stride : p);
            const std::size_t up = neighbour(r + 1 < rows ? p + stride : p);
            // Both neighbours along one direction fell back to the point itself, as in a grid one
            // column wide, so there is no second tangent to form a normal from.
            if (left == right || down == up) {
                vertex.normal = kFallbackNormal;
                continue;
            }
            const Float4& u = vertices[up].position;
            const Float4& d = vertices[down].position;
            const Float4& rt = vertices[right].position;
            const Float4& lf = vertices[left].position;
            // Differences in float, then the cross product in double.
            const double ax = static_cast<float>(u.x - d.x);
            const double ay = static_cast<float>(u.y - d.y);
            const double az = static_cast<float>(u.z - d.z);
            const double bx = static_cast<float>(rt.x - lf.x);
            const double by = static_cast<float>(rt.y - lf.y);
            const double bz = static_cast<float>(rt.z - lf.z);
            // Row direction cross column direction: on a flat grid with x and z increasing these
            // are (0, 0, 1) and (1, 0, 0), up to scale, and the normal is (0, 1, 0).
            double nx = ay * bz - az * by;
            double ny = az * bx - ax * bz;
            double nz = ax * by - ay * bx;
            // w goes through the same steps as the rest: the flip makes it -0
            // and the scaling NaN where a neighbour's NaN made the length NaN.
            double nw = 0.0;
            // Descending ranges reverse the cross product, so a function surface is turned to face
            // up whatever the direction of its ranges.
            if (kFaceUp && ny < 0.0) {
                nx = -nx;
                ny = -ny;
                nz = -nz;
                nw = -nw;
            }
            const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
            // A zero vector is scaled by its own length and stays zero.
            const double scale = length > 0.0 ? 1.0 / length : length;
            vertex.normal = {static_cast<float>(nx * scale), static_cast<float>(ny * scale),
                             static_cast<float>(nz * scale), static_cast<float>(nw * scale)};
        }
    }
}

}  // namespace

// Turns the two runtime choices into template arguments once, outside the loops. The test should
// be the one used for the mesh's indices, so that both agree on which points are undefined.
void ComputeGridNormals(SurfaceVertex* vertices, int columns, int rows, UndefinedTest isUndefined, bool faceUp) {
    if (isUndefined == UndefinedTest::SecondComponent) {
        faceUp ? GridNormals<UndefinedTest::SecondComponent, true>(vertices, columns, rows)
               : GridNormals<UndefinedTest::SecondComponent, false>(vertices, columns, rows);
    } else {
        faceUp ? GridNormals<UndefinedTest::AnyComponent, true>(vertices, columns, rows)
               : GridNormals<UndefinedTest::AnyComponent, false>(vertices, columns, rows);
    }
}

// Positions are written into unset storage, every one of them; so are the
// normals after them, and the indices the list counts.
Mesh<SurfaceVertex> MakeFunctionMesh(MeshWorkspace& workspace, const double* values, int xCount, int yCount,
                                     double xMin, double xMax, double yMin, double yMax) {
    // Widened first, since the product of two ints can pass 32 bits. The count is narrowed again
    // below without a test, so CheckMeshSize belongs before this call.
    const std::uint64_t points = static_cast<std::uint64_t>(xCount) * static_cast<std::uint64_t>(yCount);
    SurfaceVertex* vertices = workspace.surfaceVertices.Reserve(points);
    for (int r = 0; r < yCount; ++r) {
        // Divides by the count, not by the count less one, so the maximum itself is not reached: 4
        // rows over 0 to 8 lie at 0, 2, 4 and 6. The cast keeps the division from being an integer
        // one.
        const float y = static_cast<float>((static_cast<double>(r) / yCount) * (yMax - yMin) + yMin);
        for (int c = 0; c < xCount; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(xCount) +
                                  static_cast<std::size_t>(c);
            const float x = static_cast<float>((static_cast<double>(c) / xCount) * (xMax - xMin) + xMin);
            // The host's height becomes world Y and its y becomes world Z. Values are read row by
            // row, with x running fastest.
            vertices[i].position = {x, static_cast<float>(values[i]), y, 1.0f};
        }
    }
    ComputeGridNormals(vertices, xCount, yCount, UndefinedTest::SecondComponent, true);
    Mesh<SurfaceVertex> mesh;
    mesh.vertices = vertices;
    mesh.vertexCount = static_cast<std::uint32_t>(points);
    mesh.indices = CellIndices<UndefinedTest::SecondComponent>(workspace, vertices, points, xCount, yCount);
    return mesh;
}

Mesh<CurveVertex> MakeCurveMesh(MeshWorkspace& workspace, const double* points, int count) {
    const std::uint64_t total = static_cast<std::uint64_t>(count);
    CurveVertex* vertices = workspace.curveVertices.Reserve(total);
    for (std::size_t i = 0; i < total; ++i) {
        // Three doubles per point, copied in their order without the swap of axes that
        // MakeFunctionMesh makes.
        vertices[i].position = {static_cast<float>(points[3 * i]), static_cast<float>(points[3 * i + 1]),
                                static_cast<float>(points[3 * i + 2]), 1.0f};
    }
    Mesh<CurveVertex> mesh;
    mesh.vertices = vertices;
    mesh.vertexCount = static_cast<std::uint32_t>(total);
    // A little more than needed, since n points have at most n - 1 segments; this way a count of 0
    // needs no special case.
    const std::uint64_t room = 2 * total;
    if (total > kMaxNarrowVertices) {
        std::uint32_t* out = workspace.wideIndices.Reserve(room);
        mesh.indices = IndexList(true, WriteCurveIndices(vertices, count, out), out);
    } else {
        std::uint16_t* out = workspace.narrowIndices.Reserve(room);
        mesh.indices = IndexList(false, WriteCurveIndices(vertices, count, out), out);
    }
    // Two indices make one segment.
    CheckPrimitiveCount(mesh.indices.Count() / 2);
    return mesh;
}

// u runs fastest: with uCount 10, the point at u 3 and v 2 is number 23 and its coordinates are
// doubles 69 to 71.
Mesh<SurfaceVertex> MakeParametricSurfaceMesh(MeshWorkspace& workspace, const double* points, int uCount,
                                              int vCount) {
    const std::uint64_t total = static_cast<std::uint64_t>(uCount) * static_cast<std::uint64_t>(vCount);
    SurfaceVertex* vertices = workspace.surfaceVertices.Reserve(total);
    for (std::size_t i = 0; i < total; ++i) {
        vertices[i].position = {static_cast<float>(points[3 * i]), static_cast<float>(points[3 * i + 1]),
                                static_cast<float>(points[3 * i + 2]), 1.0f};
    }
    // Any coordinate can be NaN here, so all three are tested. Normals are not turned up, because
    // such a surface may have an underside, as the lower half of a sphere does.
    ComputeGridNormals(vertices, uCount, vCount, UndefinedTest::AnyComponent, false);
    Mesh<SurfaceVertex> mesh;
    mesh.vertices = vertices;
    mesh.vertexCount = static_cast<std::uint32_t>(total);
    mesh.indices = CellIndices<UndefinedTest::AnyComponent>(workspace, vertices, total, uCount, vCount);
    return mesh;
}

}  // namespace QelGraphDrawer::Space
