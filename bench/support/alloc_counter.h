#pragma once
// Counts every heap allocation of a benchmark program at the C allocator: malloc, calloc, realloc
// and the aligned forms are interposed, so the libraries' own allocations (physics, navigation,
// SDL) are counted as well as the game's operator new (which ends in malloc).

#include <cstdint>

namespace lf::bench {

uint64_t AllocationCount();

}  // namespace lf::bench
