#pragma once

// The graph records of a 3D drawer. A record keeps no samples, only the GPU
// mesh built from them at its last refresh and the colour to draw it in.

#include <cstdint>

#include "spaceplot/platform/Platform3D.h"
#include "spaceplot/platform/Ref.h"

namespace QelGraphDrawer {

enum GraphKind : int { Function = 0, Parametric = 1, ParametricSurface = 2 };

class BaseGraph {
public:
    BaseGraph() = default;
    BaseGraph(const BaseGraph&) = delete;
    BaseGraph& operator=(const BaseGraph&) = delete;
    // The vertex buffer goes first, then the index buffer.
    virtual ~BaseGraph();

    virtual int GetKind() const = 0;

    // Takes over the caller's reference to each buffer and releases the old ones.
    void SetMesh(Ref<Platform3D::Buffer> newVertexBuffer, Ref<Platform3D::Buffer> newIndexBuffer,
                 int newIndexCount, Platform3D::Format newIndexFormat, std::uint8_t r, std::uint8_t g,
                 std::uint8_t b);
    void ClearMesh();

    Ref<Platform3D::Buffer> vertexBuffer;
    Ref<Platform3D::Buffer> indexBuffer;
    int indexCount = 0;
    bool hasMesh = false;
    std::uint8_t red = 0, green = 0, blue = 0;
    // 16-bit indices unless the mesh has more vertices than they can address.
    Platform3D::Format indexFormat = Platform3D::Format::R16Uint;
};

class FunctionGraph : public BaseGraph {
public:
    int GetKind() const override { return GraphKind::Function; }
};

class ParametricGraph : public BaseGraph {
public:
    int GetKind() const override { return GraphKind::Parametric; }
};

class ParametricSurfaceGraph : public BaseGraph {
public:
    int GetKind() const override { return GraphKind::ParametricSurface; }
};

}  // namespace QelGraphDrawer
