#pragma once

// The CPU side of the graph meshes: vertex formats, normal estimation on a
// grid and the three builders that turn the host's samples into vertices and
// a list of indices. Nothing here touches the platform; the drawer uploads
// the result.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "spaceplot/Matrix4.h"

namespace QelGraphDrawer::Space {

struct SurfaceVertex {
    Float4 position;
    Float4 normal;
};
struct CurveVertex {
    Float4 position;
};
struct BackgroundVertex {
    Float4 position;
    Float4 color;
};

static_assert(sizeof(SurfaceVertex) == 32 && std::is_trivially_copyable_v<SurfaceVertex>);
static_assert(sizeof(CurveVertex) == 16 && std::is_trivially_copyable_v<CurveVertex>);
static_assert(sizeof(BackgroundVertex) == 32 && std::is_trivially_copyable_v<BackgroundVertex>);

// One draw at the lowest feature level the library runs on holds at most this
// many primitives and addresses vertices up to this index.
constexpr std::uint64_t kMaxPrimitives = 1048575;
constexpr std::uint64_t kMaxVertexIndex = 1048575;
// Meshes with more vertices than 16-bit indices can address use 32-bit ones.
constexpr std::uint64_t kMaxNarrowVertices = 65536;

// Indices of one mesh: 16-bit while every vertex can be addressed so, 32-bit
// beyond. Room for the largest possible list is allocated up front; `count`
// says how much of it was filled.
class IndexList {
public:
    IndexList() = default;
    IndexList(std::uint64_t vertexCount, std::uint64_t room);

    bool Wide() const { return wide; }
    std::uint32_t ElementSize() const { return wide ? 4u : 2u; }
    std::uint32_t Count() const { return count; }
    const void* Data() const;
    std::uint32_t At(std::uint32_t i) const { return wide ? wideIndices[i] : narrowIndices[i]; }

    void Append(std::uint32_t index) {
        if (wide) {
            wideIndices[count++] = index;
        } else {
            narrowIndices[count++] = static_cast<std::uint16_t>(index);
        }
    }

private:
    bool wide = false;
    std::uint32_t count = 0;
    std::vector<std::uint16_t> narrowIndices;
    std::vector<std::uint32_t> wideIndices;
};

template <class Vertex>
struct Mesh {
    std::vector<Vertex> vertices;
    IndexList indices;
};

// Fails with the runtime exception unless a mesh of `points` vertices, whose
// largest working array takes `bytesPerPoint` bytes per vertex, can be built
// and drawn at once. Called before anything is allocated.
void CheckMeshSize(std::uint64_t points, std::uint64_t bytesPerPoint);
// Fails with the runtime exception when the finished list holds more
// primitives than one draw may.
void CheckPrimitiveCount(std::uint64_t primitives);

enum class UndefinedTest { SecondComponent, AnyComponent };

// Writes the normal of every vertex of a grid of `columns` x `rows` vertices
// stored row by row.
void ComputeGridNormals(SurfaceVertex* vertices, int columns, int rows, UndefinedTest isUndefined, bool faceUp);

// The builders take counts of at least 1 whose sizes passed CheckMeshSize.
// `values` holds xCount * yCount doubles row by row; `points` holds (x, y, z)
// triples.
Mesh<SurfaceVertex> MakeFunctionMesh(const double* values, int xCount, int yCount, double xMin, double xMax,
                                     double yMin, double yMax);
Mesh<CurveVertex> MakeCurveMesh(const double* points, int count);
Mesh<SurfaceVertex> MakeParametricSurfaceMesh(const double* points, int uCount, int vCount);

}  // namespace QelGraphDrawer::Space
