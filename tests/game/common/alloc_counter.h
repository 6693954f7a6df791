#pragma once
// Counts the heap allocations made through operator new in this test
// program, so a test can check that a steady frame allocates nothing.
#include <cstddef>

namespace gametest {

// Whether this build counts (not under the address sanitizer).
bool allocationCounting();
// Allocations made since the program started.
size_t allocationCount();

// Allocations made while it lives.
class AllocationScope {
public:
    AllocationScope() : start_(allocationCount()) {}
    size_t count() const { return allocationCount() - start_; }

private:
    size_t start_;
};

}  // namespace gametest
