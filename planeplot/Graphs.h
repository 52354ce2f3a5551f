#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "planeplot/Exceptions.h"

namespace QelGraphDrawer {

enum GraphKind : int { Function = 0, Parametric = 1 };

// The host writes this layout directly: two doubles back to back.
struct CurvePoint {
    double x;
    double y;
};
static_assert(sizeof(CurvePoint) == 16);

class BaseGraph {
public:
    virtual ~BaseGraph() = default;
    virtual int GetKind() const = 0;
    virtual int GetCacheSize() const = 0;
    virtual void SetCacheSize(int n) = 0;
};

// A cache whose byte count would not fit a 32-bit process's address space is
// refused before anything is allocated, so every build refuses the same sizes.
constexpr std::uint64_t kMaxCacheBytes = 0x7FFFFFFFu;

template <class Element>
class CachedGraph : public BaseGraph {
public:
    int GetCacheSize() const override { return static_cast<int>(cache.size()); }

    // Keeps the first min(old, n) elements; new elements are zero. On any
    // failure the cache is left exactly as it was.
    void SetCacheSize(int n) override {
        if (n < 0) {
            throw PlaneplotRuntimeException("Invalid new cache size!");
        }
        if (static_cast<std::uint64_t>(n) * sizeof(Element) > kMaxCacheBytes) {
            throw std::bad_alloc();
        }
        if (n == 0) {
            std::vector<Element>().swap(cache);
            return;
        }
        cache.resize(static_cast<std::size_t>(n));
    }

    Element* Data() { return cache.empty() ? nullptr : cache.data(); }
    const Element* Data() const { return cache.empty() ? nullptr : cache.data(); }

private:
    std::vector<Element> cache;
};

class FunctionGraph final : public CachedGraph<double> {
public:
    int GetKind() const override { return Function; }
};

class ParametricGraph final : public CachedGraph<CurvePoint> {
public:
    int GetKind() const override { return Parametric; }
};

}  // namespace QelGraphDrawer
