// Every operator new of the harness program, bounded by SetAllocationLimit.
// All forms are defined here together, so that no sanitizer runtime's own
// new or delete is linked beside them; they allocate with malloc, which the
// sanitizers still watch.

#include <cstdlib>
#include <new>

#include "FuzzInput.h"

namespace {
// Requests pass through two helpers that hold each size against one shared threshold and turn both
// an excess and a failed allocation into std::bad_alloc. The nothrow forms catch that and answer
// null instead. The threshold bounds a single request, not a running total, and starts at the
// largest size_t, so nothing exceeds it until SetAllocationLimit lowers it.
std::size_t limit = static_cast<std::size_t>(-1);

void* Allocate(std::size_t size) {
    if (size > limit) {
        throw std::bad_alloc();
    }
    // A new of zero bytes must still give a non-null pointer, while malloc(0) may return null,
    // which would read here as a failure.
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (size > limit) {
        throw std::bad_alloc();
    }
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become 128.
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}
}  // namespace

void QelGraphDrawer::Fuzz::SetAllocationLimit(std::size_t bytes) { limit = bytes; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// free takes back memory from malloc and aligned_alloc alike, so size and alignment can be
// ignored.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
