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
        surface = Space::MakeFunctionMesh(values, xCount, yCount, xMin, xMax, yMin, yMax);
        return Of(surface);
    }
    Built ParametricSurface(const double* points, int uCount, int vCount) {
        surface = Space::MakeParametricSurfaceMesh(points, uCount, vCount);
        return Of(surface);
    }

private:
    template <class Vertex>
    static Built Of(const Space::Mesh<Vertex>& mesh) {
        return {mesh.vertices.data(), static_cast<std::uint32_t>(mesh.vertices.size() * sizeof(Vertex)),
                mesh.indices.Data(), mesh.indices.Count() * mesh.indices.ElementSize()};
    }
    Space::Mesh<Space::SurfaceVertex> surface;
};

}  // namespace QelGraphDrawer::Bench3D
