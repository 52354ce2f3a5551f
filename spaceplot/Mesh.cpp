#include "spaceplot/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "spaceplot/Exceptions.h"

namespace QelGraphDrawer::Space {

IndexList::IndexList(std::uint64_t vertexCount, std::uint64_t room) : wide(vertexCount > kMaxNarrowVertices) {
    if (wide) {
        wideIndices.resize(room);
    } else {
        narrowIndices.resize(room);
    }
}

const void* IndexList::Data() const {
    return wide ? static_cast<const void*>(wideIndices.data()) : static_cast<const void*>(narrowIndices.data());
}

void CheckMeshSize(std::uint64_t points, std::uint64_t bytesPerPoint) {
    // Divided rather than multiplied: two 32-bit counts times an element size can pass 64 bits.
    if (bytesPerPoint != 0 && points > UINT32_MAX / bytesPerPoint) {
        throw SpaceplotRuntimeException("Cannot update graph, its arrays do not fit in memory!");
    }
    if (points > kMaxVertexIndex + 1) {
        throw SpaceplotRuntimeException("Cannot update graph, too many points for one draw!");
    }
}

void CheckPrimitiveCount(std::uint64_t primitives) {
    if (primitives > kMaxPrimitives) {
        throw SpaceplotRuntimeException("Cannot update graph, too many primitives for one draw!");
    }
}

namespace {

bool HasNaN(const Float4& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

bool IsUndefined(const Float4& p, UndefinedTest test) {
    return test == UndefinedTest::SecondComponent ? std::isnan(p.y) : HasNaN(p);
}

constexpr Float4 kFallbackNormal{0.0f, 1.0f, 0.0f, 1.0f};

// The triangles of every cell whose four corners are defined.
void AppendCellIndices(const std::vector<SurfaceVertex>& vertices, int columns, int rows, UndefinedTest test,
                       IndexList& indices) {
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c + 1 < columns; ++c) {
            const std::uint32_t a = static_cast<std::uint32_t>(r) * static_cast<std::uint32_t>(columns) +
                                    static_cast<std::uint32_t>(c);
            const std::uint32_t b = a + static_cast<std::uint32_t>(columns);
            if (IsUndefined(vertices[a].position, test) || IsUndefined(vertices[a + 1].position, test) ||
                IsUndefined(vertices[b].position, test) || IsUndefined(vertices[b + 1].position, test)) {
                continue;
            }
            indices.Append(a);
            indices.Append(a + 1);
            indices.Append(b);
            indices.Append(a + 1);
            indices.Append(b);
            indices.Append(b + 1);
        }
    }
    CheckPrimitiveCount(indices.Count() / 3);
}

std::uint64_t CellIndexRoom(int columns, int rows) {
    return 6 * static_cast<std::uint64_t>(std::max(columns - 1, 0)) * static_cast<std::uint64_t>(std::max(rows - 1, 0));
}

}  // namespace

void ComputeGridNormals(SurfaceVertex* vertices, int columns, int rows, UndefinedTest isUndefined, bool faceUp) {
    const auto at = [&](int c, int r) -> std::size_t {
        return static_cast<std::size_t>(r) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(c);
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const std::size_t p = at(c, r);
            SurfaceVertex& vertex = vertices[p];
            if (IsUndefined(vertex.position, isUndefined)) {
                vertex.normal = kFallbackNormal;
                continue;
            }
            // Neighbours are clamped at the border; one without a height
            // stands in as the point itself, for both kinds of surface.
            const auto neighbour = [&](int nc, int nr) {
                const std::size_t n = at(nc, nr);
                return std::isnan(vertices[n].position.y) ? p : n;
            };
            const std::size_t left = neighbour(std::max(c - 1, 0), r);
            const std::size_t right = neighbour(std::min(c + 1, columns - 1), r);
            const std::size_t down = neighbour(c, std::max(r - 1, 0));
            const std::size_t up = neighbour(c, std::min(r + 1, rows - 1));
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
            double nx = ay * bz - az * by;
            double ny = az * bx - ax * bz;
            double nz = ax * by - ay * bx;
            // w goes through the same steps as the rest: the flip makes it -0
            // and the scaling NaN where a neighbour's NaN made the length NaN.
            double nw = 0.0;
            if (faceUp && ny < 0.0) {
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

Mesh<SurfaceVertex> MakeFunctionMesh(const double* values, int xCount, int yCount, double xMin, double xMax,
                                     double yMin, double yMax) {
    const std::uint64_t points = static_cast<std::uint64_t>(xCount) * static_cast<std::uint64_t>(yCount);
    Mesh<SurfaceVertex> mesh;
    mesh.vertices.resize(points);
    for (int r = 0; r < yCount; ++r) {
        const float y = static_cast<float>((static_cast<double>(r) / yCount) * (yMax - yMin) + yMin);
        for (int c = 0; c < xCount; ++c) {
            const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(xCount) +
                                  static_cast<std::size_t>(c);
            const float x = static_cast<float>((static_cast<double>(c) / xCount) * (xMax - xMin) + xMin);
            mesh.vertices[i].position = {x, static_cast<float>(values[i]), y, 1.0f};
        }
    }
    ComputeGridNormals(mesh.vertices.data(), xCount, yCount, UndefinedTest::SecondComponent, true);
    mesh.indices = IndexList(points, CellIndexRoom(xCount, yCount));
    AppendCellIndices(mesh.vertices, xCount, yCount, UndefinedTest::SecondComponent, mesh.indices);
    return mesh;
}

Mesh<CurveVertex> MakeCurveMesh(const double* points, int count) {
    Mesh<CurveVertex> mesh;
    mesh.vertices.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i].position = {static_cast<float>(points[3 * i]), static_cast<float>(points[3 * i + 1]),
                                     static_cast<float>(points[3 * i + 2]), 1.0f};
    }
    mesh.indices = IndexList(static_cast<std::uint64_t>(count), 2 * static_cast<std::uint64_t>(count));
    // Definedness is judged on the host's doubles, which a NaN survives the
    // conversion to float unchanged; the float test is the same.
    for (int i = 0; i + 1 < count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (HasNaN(mesh.vertices[k].position) || HasNaN(mesh.vertices[k + 1].position)) {
            continue;
        }
        mesh.indices.Append(static_cast<std::uint32_t>(i));
        mesh.indices.Append(static_cast<std::uint32_t>(i + 1));
    }
    CheckPrimitiveCount(mesh.indices.Count() / 2);
    return mesh;
}

Mesh<SurfaceVertex> MakeParametricSurfaceMesh(const double* points, int uCount, int vCount) {
    const std::uint64_t total = static_cast<std::uint64_t>(uCount) * static_cast<std::uint64_t>(vCount);
    Mesh<SurfaceVertex> mesh;
    mesh.vertices.resize(total);
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        mesh.vertices[i].position = {static_cast<float>(points[3 * i]), static_cast<float>(points[3 * i + 1]),
                                     static_cast<float>(points[3 * i + 2]), 1.0f};
    }
    ComputeGridNormals(mesh.vertices.data(), uCount, vCount, UndefinedTest::AnyComponent, false);
    mesh.indices = IndexList(total, CellIndexRoom(uCount, vCount));
    AppendCellIndices(mesh.vertices, uCount, vCount, UndefinedTest::AnyComponent, mesh.indices);
    return mesh;
}

}  // namespace QelGraphDrawer::Space
