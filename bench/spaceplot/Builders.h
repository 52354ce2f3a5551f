#pragma once

// The drawer's mesh builders as the benchmarks call them: one refresh's
// build from the host's samples, the result left where the upload reads it.

#include <cstdint>

#include "spaceplot/Mesh.h"

namespace QelGraphDrawer::Bench3D {

struct Built {
    const void* vertices;
    std::uint32_t vertexBytes;
    const void* indices;
    std::uint32_t indexBytes;
};

class Builders {
public:
    Built Function(const double* values, int xCount, int yCount, double xMin, double xMax, double yMin,
                   double yMax) {
        return Of(Space::MakeFunctionMesh(workspace, values, xCount, yCount, xMin, xMax, yMin, yMax));
    }
    Built ParametricSurface(const double* points, int uCount, int vCount) {
        return Of(Space::MakeParametricSurfaceMesh(workspace, points, uCount, vCount));
    }

private:
    template <class Vertex>
    static Built Of(const Space::Mesh<Vertex>& mesh) {
        return {mesh.vertices, mesh.VertexBytes(), mesh.indices.Data(),
                mesh.indices.Count() * mesh.indices.ElementSize()};
    }
    // As in the drawer: one working set, reused by every build.
    Space::MeshWorkspace workspace;
};

}  // namespace QelGraphDrawer::Bench3D
