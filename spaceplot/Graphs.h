#pragma once

// The graph records of a 3D drawer. A record keeps no samples, only the GPU
// mesh built from them at its last refresh and the colour to draw it in;
// which kind of graph it is lives in its type alone.

#include <cstdint>
#include <variant>

#include "common/platform/Ref.h"
#include "spaceplot/AxesBox.h"
#include "spaceplot/platform/Platform3D.h"

namespace QelGraphDrawer::Space {

// An axis-aligned box in the host's coordinates (x, y, z = world X, Z, Y);
// an empty box holds no point and its numbers mean nothing.
struct Box {
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0, zMin = 0.0, zMax = 0.0;
    bool empty = true;
};

// What every record holds; records are moved, never copied.
class BaseGraph {
public:
    BaseGraph() = default;
    BaseGraph(BaseGraph&&) = default;
    BaseGraph& operator=(BaseGraph&&) = default;
    // The vertex buffer goes first, then the index buffer.
    ~BaseGraph();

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
    // Every defined vertex of the mesh, in world coordinates, set with it
    // and read only while hasMesh: the axes' automatic box, and the height
    // range colour by height maps.
    AxesBox bounds;
};

// z = f(x, y) over the drawer's ranges.
class FunctionGraph final : public BaseGraph {};
// A space curve (x(t), y(t), z(t)).
class ParametricGraph final : public BaseGraph {};
// A surface (x(u, v), y(u, v), z(u, v)).
class ParametricSurfaceGraph final : public BaseGraph {};

using Graph = std::variant<FunctionGraph, ParametricGraph, ParametricSurfaceGraph>;

inline BaseGraph& RecordOf(Graph& graph) {
    return std::visit([](BaseGraph& record) -> BaseGraph& { return record; }, graph);
}
inline const BaseGraph& RecordOf(const Graph& graph) {
    return std::visit([](const BaseGraph& record) -> const BaseGraph& { return record; }, graph);
}

}  // namespace QelGraphDrawer::Space
