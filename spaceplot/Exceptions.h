#pragma once

#include "common/Exceptions.h"
#include "spaceplot/platform/Platform3D.h"

namespace QelGraphDrawer::Space {

struct SpaceplotLibrary;
using BaseSpaceplotException = BaseException<SpaceplotLibrary>;
using SpaceplotRuntimeException = RuntimeException<SpaceplotLibrary>;

// A call answered that the device is gone. It is still a runtime failure to
// whoever does not recover from it; the drawer catches it to make the device
// again.
class SpaceplotDeviceLostException : public SpaceplotRuntimeException {
public:
    using SpaceplotRuntimeException::SpaceplotRuntimeException;
};

inline void ThrowIfFailed(Platform::HResult hr, const char* message) {
    if (Platform3D::IsDeviceLost(hr)) {
        throw SpaceplotDeviceLostException(message);
    }
    QelGraphDrawer::ThrowIfFailed<SpaceplotRuntimeException>(hr, message);
}

}  // namespace QelGraphDrawer::Space
