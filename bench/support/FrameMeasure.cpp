#include "bench/support/FrameMeasure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long long> g_Allocations{0};
}

void* operator new(std::size_t size) {
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// GCC sees malloc'd memory reach free() through the replaced delete and warns; the pair is
// matched here by construction.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace bench {

long long AllocationCount() {
    return g_Allocations.load(std::memory_order_relaxed);
}

}  // namespace bench
