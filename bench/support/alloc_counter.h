#pragma once
// Counts every heap allocation of a benchmark program at the C allocator: malloc, calloc, realloc
// and the aligned forms are interposed, so the libraries' own allocations (physics, navigation,
// SDL) are counted as well as the game's operator new (which ends in malloc). Counted per thread
// and in all.

#include <cstdint>

namespace lf::bench {

// Allocations made so far by the calling thread: the game loop's, when the benchmark calls it.
uint64_t AllocationCount();
// Allocations made so far by every thread (the audio mixer runs on one of its own).
uint64_t AllocationCountAllThreads();

// While on, every allocation also writes its call stack to standard error (to find what still
// allocates in a stretch that should not): `LF_BENCH_ALLOC_TRACE=1` asks the benchmarks that
// support it to switch it on for their measured stretch.
void TraceAllocations(bool on);
bool AllocationTraceAsked();

}  // namespace lf::bench
