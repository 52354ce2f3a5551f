#pragma once

// The three measured builds, each beside the hand-written floor computing
// the same bytes, shared by the native benchmark and the Win32 one.

#include <cstring>
#include <string>
#include <vector>

#include "Builders.h"
#include "HandMesh.h"

namespace QelGraphDrawer::Bench3D {

struct MeshCase {
    const char* name;
    int n;
    bool parametric;
};
constexpr MeshCase kMeshCases[] = {
    {"function 100x100", 100, false},
    {"function 256x256", 256, false},
    {"parametric surface 256x256", 256, true},
};
constexpr double kMeshGoal = 1.1;

class MeshRun {
public:
    explicit MeshRun(const MeshCase& c)
        : c(c), samples(c.parametric ? Torus(c.n) : Heights(c.n)), hand(c.n, c.n) {}
    Built Library() {
        return c.parametric ? builders.ParametricSurface(samples.data(), c.n, c.n)
                            : builders.Function(samples.data(), c.n, c.n, -10, 10, -10, 10);
    }
    std::uint32_t Floor() {
        return c.parametric ? HandParametricSurfaceMesh(hand, samples.data(), c.n, c.n)
                            : HandFunctionMesh(hand, samples.data(), c.n, c.n, -10, 10, -10, 10);
    }
    // Empty when the library and the floor wrote the same bytes.
    std::string Compare() {
        const Built built = Library();
        const std::uint32_t count = Floor();
        const std::uint32_t indexBytes = count * (hand.Wide() ? 4u : 2u);
        if (built.vertexBytes != hand.vertices.size() * sizeof(SurfaceVertex) ||
            std::memcmp(built.vertices, hand.vertices.data(), built.vertexBytes) != 0) {
            return "vertices differ";
        }
        if (built.indexBytes != indexBytes || std::memcmp(built.indices, hand.Indices(), indexBytes) != 0) {
            return "indices differ";
        }
        return {};
    }

private:
    MeshCase c;
    std::vector<double> samples;
    HandMemory hand;
    Builders builders;
};

}  // namespace QelGraphDrawer::Bench3D
