#pragma once
// Counts heap allocations made through the global operator new of a benchmark program.

#include <cstdint>

namespace lf::bench {

uint64_t AllocationCount();

}  // namespace lf::bench
