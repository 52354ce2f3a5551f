#pragma once

#include <string>

namespace QelGraphDrawer {

// Carries a fixed message from the point of failure to the export boundary,
// where it becomes the result 0; the message never reaches the host.
class BasePlaneplotException {
public:
    explicit BasePlaneplotException(std::string message) : message(std::move(message)) {}
    const std::string& Message() const { return message; }

private:
    std::string message;
};

class PlaneplotRuntimeException : public BasePlaneplotException {
public:
    using BasePlaneplotException::BasePlaneplotException;
};

}  // namespace QelGraphDrawer
