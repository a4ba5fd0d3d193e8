#pragma once

// Counts every allocation of the benchmark's process, so that a hot path that allocates
// shows. Include it in exactly one source of a benchmark binary. The replaced operators
// pair malloc with free, which the compiler cannot see through.

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench_support {
inline std::atomic<long long> allocations{0};
} // namespace bench_support

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    bench_support::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
