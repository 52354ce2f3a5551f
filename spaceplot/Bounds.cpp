#include "spaceplot/Bounds.h"

#include <algorithm>
#include <cmath>

namespace QelGraphDrawer::Space {

void Include(Box& box, const Float4& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        return;
    }
    const double x = p.x, y = p.z, z = p.y;
    if (box.empty) {
        box = Box{x, x, y, y, z, z, false};
        return;
    }
    box.xMin = std::min(box.xMin, x);
    box.xMax = std::max(box.xMax, x);
    box.yMin = std::min(box.yMin, y);
    box.yMax = std::max(box.yMax, y);
    box.zMin = std::min(box.zMin, z);
    box.zMax = std::max(box.zMax, z);
}

Box Union(const Box& a, const Box& b) {
    if (a.empty) {
        return b;
    }
    if (b.empty) {
        return a;
    }
    return Box{std::min(a.xMin, b.xMin), std::max(a.xMax, b.xMax), std::min(a.yMin, b.yMin),
               std::max(a.yMax, b.yMax), std::min(a.zMin, b.zMin), std::max(a.zMax, b.zMax), false};
}

Box GraphsBox(const std::vector<Graph>& graphs) {
    Box box;
    for (const Graph& graph : graphs) {
        const BaseGraph& record = RecordOf(graph);
        if (record.hasMesh) {
            box = Union(box, record.box);
        }
    }
    return box;
}

}  // namespace QelGraphDrawer::Space
