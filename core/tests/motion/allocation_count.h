#pragma once
// Counts the heap allocations made on this thread while a scope is alive; the core tests'
// replacement operator new feeds it.
#include <cstddef>

namespace tavelin::core::testing {

class AllocationCount {
public:
    AllocationCount();
    ~AllocationCount();
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    std::size_t count() const;
};

}  // namespace tavelin::core::testing
