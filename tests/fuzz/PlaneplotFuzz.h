#pragma once

#include <cstddef>
#include <cstdint>

namespace QelGraphDrawer::Fuzz {

// One run of the 2D harness on one input; aborts naming a broken invariant.
int FuzzPlaneplot(const std::uint8_t* data, std::size_t size);

}  // namespace QelGraphDrawer::Fuzz
