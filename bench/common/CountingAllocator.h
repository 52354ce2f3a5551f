#pragma once

// Every operator new of the benchmark program goes through a counter, so a
// benchmark can show that a paint or a drag step allocates nothing.

#include <cstdint>

namespace QelGraphDrawer::Bench {

struct AllocationCount {
    std::uint64_t allocations = 0;
    std::uint64_t bytes = 0;
};

AllocationCount Allocations();

// The allocations made while `work` runs.
template <class Work>
AllocationCount AllocationsDuring(Work&& work) {
    const AllocationCount before = Allocations();
    work();
    const AllocationCount after = Allocations();
    return {after.allocations - before.allocations, after.bytes - before.bytes};
}

}  // namespace QelGraphDrawer::Bench
