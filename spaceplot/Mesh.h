#pragma once

// The CPU side of the graph meshes: vertex formats, normal estimation on a
// grid, the three builders that turn the host's samples into vertices and a
// list of indices, and the working arrays they write into. Nothing here
// touches the platform; the drawer uploads the result.

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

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

// Storage that grows to the largest request it has seen and never shrinks
// while it lives; its contents are left unset, so whoever asks for it writes
// every element it hands on. Even a request for none gives a valid address.
// Growing releases the old block first, so the peak stays at the new size;
// an allocation that fails throws std::bad_alloc and leaves it empty.
template <class T>
class Room {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    Room() = default;
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    ~Room() { Release(); }

    T* Reserve(std::uint64_t count) {
        if (count > capacity || !data) {
            Release();
            const std::uint64_t elements = count > 0 ? count : 1;
            if (elements > SIZE_MAX / sizeof(T)) {
                throw std::bad_alloc();
            }
            data = static_cast<T*>(::operator new(static_cast<std::size_t>(elements) * sizeof(T)));
            capacity = elements;
        }
        return data;
    }
    void Release() {
        ::operator delete(data);
        data = nullptr;
        capacity = 0;
    }
    std::uint64_t Capacity() const { return capacity; }
    const T* Data() const { return data; }

private:
    T* data = nullptr;
    std::uint64_t capacity = 0;
};

// The working arrays of one drawer's refreshes: the host's samples, the
// vertices and the indices. The upload copies them into the record's GPU
// buffers, so one set serves every record; it stays at the size of the
// largest refresh until the drawer lets it go.
struct MeshWorkspace {
    Room<double> samples;
    Room<SurfaceVertex> surfaceVertices;
    Room<CurveVertex> curveVertices;
    Room<std::uint16_t> narrowIndices;
    Room<std::uint32_t> wideIndices;

    // Room for `count` doubles of host samples, all zero: a host that writes
    // fewer, or none, leaves zeros behind.
    double* HostSamples(std::uint64_t count);
    void Release();
};

// Indices of one mesh, in the workspace: 16-bit while every vertex can be
// addressed so, 32-bit beyond, the width chosen once per mesh.
class IndexList {
public:
    IndexList() = default;
    IndexList(bool wide, std::uint32_t count, const void* data) : wide(wide), count(count), data(data) {}

    bool Wide() const { return wide; }
    std::uint32_t ElementSize() const { return wide ? 4u : 2u; }
    std::uint32_t Count() const { return count; }
    const void* Data() const { return data; }

private:
    bool wide = false;
    std::uint32_t count = 0;
    const void* data = nullptr;
};

// A built mesh: views into the workspace, valid until its next refresh.
template <class Vertex>
struct Mesh {
    const Vertex* vertices = nullptr;
    std::uint32_t vertexCount = 0;
    IndexList indices;
    std::uint32_t VertexBytes() const { return vertexCount * static_cast<std::uint32_t>(sizeof(Vertex)); }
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

// The builders take counts of at least 1 whose sizes passed CheckMeshSize,
// and write the mesh into the workspace, growing it if it must. `values`
// holds xCount * yCount doubles row by row; `points` holds (x, y, z) triples.
// Either may be the workspace's own samples.
Mesh<SurfaceVertex> MakeFunctionMesh(MeshWorkspace& workspace, const double* values, int xCount, int yCount,
                                     double xMin, double xMax, double yMin, double yMax);
Mesh<CurveVertex> MakeCurveMesh(MeshWorkspace& workspace, const double* points, int count);
Mesh<SurfaceVertex> MakeParametricSurfaceMesh(MeshWorkspace& workspace, const double* points, int uCount,
                                              int vCount);

}  // namespace QelGraphDrawer::Space
