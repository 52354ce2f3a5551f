// The libFuzzer entry of the 2D harness.
#include "PlaneplotFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return QelGraphDrawer::Fuzz::FuzzPlaneplot(data, size);
}
