/*
 * Stands in for the C allocator's entry points across the whole program. Each replacement goes
 * through Count and then asks the C library for the memory, so callers get ordinary blocks. Count
 * raises a total shared by all threads and one of the calling thread's own; while tracing is on it
 * also prints the call stack. The totals only grow, so a benchmark reads one before and after its
 * stretch and subtracts.
 */
#include "support/alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>

#include <execinfo.h>
#include <unistd.h>

// The C library's own entry points: the interposed functions count and hand over to them.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}

namespace {
std::atomic<uint64_t> g_allocations{0};
std::atomic<bool> g_trace{false};
thread_local bool t_inTrace = false;  // the stack walk may allocate itself
thread_local uint64_t t_allocations = 0;

void Count() {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_allocations;
    if (!g_trace.load(std::memory_order_relaxed) || t_inTrace) return;
    // Set around the stack walk: an allocation inside backtrace re-enters Count on this thread, is
    // counted and returns, where it would otherwise recurse without end.
    t_inTrace = true;
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char kLine[] = "--- allocation\n";
    (void)!write(STDERR_FILENO, kLine, sizeof kLine - 1);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    t_inTrace = false;
}
}  // namespace

namespace lf::bench {
uint64_t AllocationCount() { return t_allocations; }
uint64_t AllocationCountAllThreads() { return g_allocations.load(std::memory_order_relaxed); }
void TraceAllocations(bool on) { g_trace.store(on, std::memory_order_relaxed); }
bool AllocationTraceAsked() {
    const char* v = std::getenv("LF_BENCH_ALLOC_TRACE");
    return v != nullptr && v[0] == '1';
}
}  // namespace lf::bench

extern "C" {
void* malloc(size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) noexcept {
    Count();
    return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    Count();
    void* p = __libc_memalign(alignment, size);
    // The failure is the return value here, not errno, and *out keeps its old value.
    if (p == nullptr) return ENOMEM;
    *out = p;
    return 0;
}
}
