/*
 * Gives this library exception types of its own, tagged by PlaneplotLibrary, and turns failed
 * HResults into its PlaneplotRuntimeException.
 */
#pragma once

#include "common/Exceptions.h"

namespace QelGraphDrawer::Plane {

struct PlaneplotLibrary;
using BasePlaneplotException = BaseException<PlaneplotLibrary>;
using PlaneplotRuntimeException = RuntimeException<PlaneplotLibrary>;

inline void ThrowIfFailed(Platform::HResult hr, const char* message) {
    QelGraphDrawer::ThrowIfFailed<PlaneplotRuntimeException>(hr, message);
}

}  // namespace QelGraphDrawer::Plane
