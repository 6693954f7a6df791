#include "game/common/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer brings its own operator new; replacing it here would
// pair its allocations with our free. Counting is off in that build.
namespace gametest {
bool allocationCounting() { return false; }
size_t allocationCount() { return 0; }
}  // namespace gametest
#else
namespace {
std::atomic<size_t> g_allocations{0};

void* allocate(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace gametest {
bool allocationCounting() { return true; }
size_t allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
}  // namespace gametest

// The plain forms only; the aligned forms keep their own pair.
void* operator new(std::size_t n) { return allocate(n); }
void* operator new[](std::size_t n) { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif
