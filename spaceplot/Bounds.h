#pragma once

// The box around the graphs, in the host's coordinates: x and y are the
// function's arguments, z its value (the world's X, Z and Y). Pure functions
// over built vertices; nothing here touches the platform.

#include <cstdint>
#include <vector>

#include "spaceplot/Graphs.h"
#include "spaceplot/Matrix4.h"

namespace QelGraphDrawer::Space {

// Adds a vertex's world position to a box. A point with a NaN or infinite
// coordinate is no point of the box: a NaN marks an undefined sample, and a
// host value beyond float range has no place a finite box could hold.
void Include(Box& box, const Float4& position);
// The smallest box holding both; an empty box adds nothing.
Box Union(const Box& a, const Box& b);

// The box of a built mesh's vertices.
template <class Vertex>
Box BoxOf(const Vertex* vertices, std::uint32_t count) {
    Box box;
    for (std::uint32_t i = 0; i < count; ++i) {
        Include(box, vertices[i].position);
    }
    return box;
}

// The box of every record that has a mesh, curves included: the automatic box.
Box GraphsBox(const std::vector<Graph>& graphs);

}  // namespace QelGraphDrawer::Space
