#pragma once

#include "common/Exceptions.h"

namespace QelGraphDrawer::Space {

struct SpaceplotLibrary;
using BaseSpaceplotException = BaseException<SpaceplotLibrary>;
using SpaceplotRuntimeException = RuntimeException<SpaceplotLibrary>;

inline void ThrowIfFailed(Platform::HResult hr, const char* message) {
    QelGraphDrawer::ThrowIfFailed<SpaceplotRuntimeException>(hr, message);
}

}  // namespace QelGraphDrawer::Space
