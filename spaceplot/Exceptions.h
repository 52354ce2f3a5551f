#pragma once

#include <cstdint>
#include <string>

namespace QelGraphDrawer {

// Carries a fixed message from the point of failure to the export boundary,
// where it becomes the result 0; the message never reaches the host.
class BaseSpaceplotException {
public:
    explicit BaseSpaceplotException(std::string message) : message(std::move(message)) {}
    const std::string& Message() const { return message; }

private:
    std::string message;
};

class SpaceplotRuntimeException : public BaseSpaceplotException {
public:
    using BaseSpaceplotException::BaseSpaceplotException;
};

// Maps a failing platform result (a negative HRESULT) to the runtime exception.
inline void ThrowIfFailed(std::int32_t hr, const char* message) {
    if (hr < 0) {
        throw SpaceplotRuntimeException(message);
    }
}

}  // namespace QelGraphDrawer
