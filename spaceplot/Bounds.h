#pragma once

// The axes' box in the host's coordinates: x and y are the function's
// arguments, z its value (the world's X, Z and Y). What colour by height and
// the colour bar read; the box itself is the axes' (AxesBox, in the world).

#include "spaceplot/AxesBox.h"
#include "spaceplot/Graphs.h"

namespace QelGraphDrawer::Space {

// The same box in the host's coordinates; empty when it is.
Box HostBoxOf(const AxesBox& world);

}  // namespace QelGraphDrawer::Space
