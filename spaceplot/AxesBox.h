#pragma once

#include <array>

namespace QelGraphDrawer::Space {

// An axis-aligned box in world coordinates; `empty` until a point is added.
struct AxesBox {
    std::array<double, 3> lo{0.0, 0.0, 0.0};
    std::array<double, 3> hi{0.0, 0.0, 0.0};
    bool empty = true;

    // Points with any coordinate that is not finite are left out: a NaN
    // marks an undefined point, and an infinity has no place on an axis.
    void Add(double x, double y, double z);
    void Add(const AxesBox& other);
    bool operator==(const AxesBox&) const = default;
};

}  // namespace QelGraphDrawer::Space
