/*
 * Reorders a world box into the host's axes, where height is world Y.
 */
#include "spaceplot/Bounds.h"

namespace QelGraphDrawer::Space {

Box HostBoxOf(const AxesBox& world) {
    if (world.empty) {
        return Box{};
    }
    return Box{world.lo[0], world.hi[0], world.lo[2], world.hi[2], world.lo[1], world.hi[1], false};
}

}  // namespace QelGraphDrawer::Space
