/*
 * Moves GPU meshes in and out of a graph record, keeping the buffers, index count, index format
 * and hasMesh in step.
 */
#include "spaceplot/Graphs.h"

#include <utility>

namespace QelGraphDrawer::Space {

// Left alone, the members would be destroyed in reverse order of declaration, the index buffer
// first; the explicit resets turn that round.
BaseGraph::~BaseGraph() {
    vertexBuffer.Reset();
    indexBuffer.Reset();
}

// Does not touch `bounds`: whoever sets a mesh must set them too.
void BaseGraph::SetMesh(Ref<Platform3D::Buffer> newVertexBuffer, Ref<Platform3D::Buffer> newIndexBuffer,
                        int newIndexCount, Platform3D::Format newIndexFormat, std::uint8_t r, std::uint8_t g,
                        std::uint8_t b) {
    vertexBuffer = std::move(newVertexBuffer);
    indexBuffer = std::move(newIndexBuffer);
    red = r;
    green = g;
    blue = b;
    indexCount = newIndexCount;
    indexFormat = newIndexFormat;
    hasMesh = true;
}

// Resets all but the colour, which the next SetMesh overwrites.
void BaseGraph::ClearMesh() {
    vertexBuffer.Reset();
    indexBuffer.Reset();
    indexCount = 0;
    indexFormat = Platform3D::Format::R16Uint;
    hasMesh = false;
    bounds = AxesBox{};
}

}  // namespace QelGraphDrawer::Space
