#pragma once

// What the two real layers build their objects from. The wrappers are
// written against the owning COM pointer the layer passes in (ComPtr), so
// this header itself includes no Windows header.

#include <memory>
#include <utility>

#include "common/platform/PlatformTypes.h"

namespace QelGraphDrawer::Platform {

// One owning reference to a platform object behind one of the core's
// interfaces. Self is the final class, so that the owner's Release() destroys
// the whole wrapper and with it that one reference: the platform objects go
// in the order their owner releases them.
template <class Self, class Interface, class Handle>
class Wrapped : public Interface {
public:
    explicit Wrapped(Handle native) : native_(std::move(native)) {}
    Wrapped(const Wrapped&) = delete;
    Wrapped& operator=(const Wrapped&) = delete;

    void Release() final { std::unique_ptr<Self> self(static_cast<Self*>(this)); }
    auto Get() const { return native_.Get(); }

protected:
    ~Wrapped() = default;
    Handle native_;
};

// Hands a new platform object to the caller as a wrapper, or nothing if the
// call failed: the output is written on success alone. The wrapper is made
// before the output is written, so an allocation failure leaves the output
// untouched and lets the object go. A null output asks for nothing.
template <class Real, class Interface, class Handle>
HResult Deliver(HResult hr, Handle native, Interface** out) {
    if (Failed(hr) || !out) {
        return hr;
    }
    if (!native) {
        return kFail;
    }
    *out = std::make_unique<Real>(std::move(native)).release();
    return hr;
}

// The platform object behind an interface pointer this layer handed out;
// null for null and for anything else, which the platform takes as "no
// object" where a call allows it and the callers skip where it does not.
template <class Real, class Interface>
auto NativeOf(Interface* object) -> decltype(std::declval<const Real&>().Get()) {
    const auto* real = dynamic_cast<const Real*>(object);
    return real ? real->Get() : nullptr;
}

}  // namespace QelGraphDrawer::Platform
