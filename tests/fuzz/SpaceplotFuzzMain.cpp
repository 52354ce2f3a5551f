// The libFuzzer entry of the 3D harness.
#include "SpaceplotFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return QelGraphDrawer::Fuzz::FuzzSpaceplot(data, size);
}
