#pragma once
// Counts the heap allocations of a benchmark program's main thread (the game's frame runs there; worker
// threads making pictures or sounds are not counted). Include from exactly one source file of the program:
// it replaces the global operator new.
//
// QM_BENCH_ALLOC_TRACE=1 in the environment prints the call stack of each counted allocation made while
// tracing() is on (the program turns it on for its measured stretch), to find what allocates.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace qmbench {
inline std::atomic<long> g_allocations{0};
inline thread_local bool t_counted = false;
inline thread_local bool t_inTrace = false;
// Static initialisation runs on the main thread: that one is counted.
inline const bool g_mainThreadCounted = (t_counted = true);
inline bool g_traceWanted = std::getenv("QM_BENCH_ALLOC_TRACE") != nullptr;
inline bool g_tracing = false;

inline long allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}
inline void tracing(bool on) {
    g_tracing = on && g_traceWanted;
}
inline void counted() {
    if (!t_counted) return;
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing && !t_inTrace) {
        t_inTrace = true;
        void* frames[24];
        const int n = ::backtrace(frames, 24);
        ::write(2, "--- allocation\n", 15);
        ::backtrace_symbols_fd(frames + 1, n - 1, 2);
        t_inTrace = false;
    }
}
}  // namespace qmbench

// The replacements pair malloc with free themselves; GCC cannot see that through the operator names.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    qmbench::counted();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    qmbench::counted();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept {
    return operator new(size, t);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
