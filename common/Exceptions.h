#pragma once

#include <string>

#include "common/platform/PlatformTypes.h"

namespace QelGraphDrawer {

// Carries a fixed message from the point of failure to the export boundary,
// where it becomes the result 0; the message never reaches the host. Library
// is a tag that gives each library exception types of its own.
template <class Library>
class BaseException {
public:
    explicit BaseException(std::string message) : message(std::move(message)) {}
    const std::string& Message() const { return message; }

private:
    std::string message;
};

template <class Library>
class RuntimeException : public BaseException<Library> {
public:
    using BaseException<Library>::BaseException;
};

// Maps a failing platform result to the library's runtime exception.
template <class Exception>
void ThrowIfFailed(Platform::HResult hr, const char* message) {
    if (Platform::Failed(hr)) {
        throw Exception(message);
    }
}

}  // namespace QelGraphDrawer
