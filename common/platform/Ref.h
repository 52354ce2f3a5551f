#pragma once

#include <utility>

namespace QelGraphDrawer {

// The one owning reference to a platform object: released exactly once, when
// reset or destroyed. Owners that promise a release order call Reset()
// explicitly in that order rather than relying on member destruction.
template <class T>
class Ref {
public:
    Ref() = default;
    explicit Ref(T* object) : object_(object) {}
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~Ref() { Reset(); }

    void Reset() {
        // Cleared before the release so that a re-entrant look never sees a dead object.
        if (T* object = std::exchange(object_, nullptr)) {
            object->Release();
        }
    }
    // For creation calls: the out-parameter slot, emptied first.
    T** Put() {
        Reset();
        return &object_;
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace QelGraphDrawer
