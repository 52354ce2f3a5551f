#pragma once

// The graph records of a 2D drawer. A record is its sample cache; which kind
// of graph it is lives in its type alone.

#include <cstdint>
#include <new>
#include <variant>
#include <vector>

#include "planeplot/AdaptiveSampling.h"
#include "planeplot/Exceptions.h"

namespace QelGraphDrawer::Plane {

// The host writes this layout directly: two doubles back to back.
struct CurvePoint {
    double x;
    double y;
};
static_assert(sizeof(CurvePoint) == 16);

// A cache whose byte count would not fit a 32-bit process's address space is
// refused before anything is allocated, so every build refuses the same sizes.
constexpr std::uint64_t kMaxCacheBytes = 0x7FFFFFFFu;

template <class Element>
class CachedGraph {
public:
    int GetCacheSize() const { return static_cast<int>(cache.size()); }

    // Keeps the first min(old, n) elements; new elements are zero. On any
    // failure the cache is left exactly as it was.
    void SetCacheSize(int n) {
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

// y values, one per pixel column of the view, and, with adaptive sampling on,
// the refined chain made from them (dropped whenever the samples change size).
class FunctionGraph : public CachedGraph<double> {
public:
    void SetCacheSize(int n) {
        CachedGraph::SetCacheSize(n);
        refined.Clear();
    }
    RefinedChain& Refined() { return refined; }
    const RefinedChain& Refined() const { return refined; }

private:
    RefinedChain refined;
};
// Points in world units, in joining order.
using ParametricGraph = CachedGraph<CurvePoint>;

using Graph = std::variant<FunctionGraph, ParametricGraph>;

}  // namespace QelGraphDrawer::Plane
