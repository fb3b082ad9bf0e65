#pragma once
// Box2D's memory comes from a pool of the engine's, which keeps freed blocks for reuse so that
// steps of a large crowd allocate nothing once warmed up (see box2d_memory.cpp).

#include <cstddef>
#include <cstdint>

namespace lf {

struct Box2dMemoryStats {
    uint64_t blocksServed = 0;  // every block Box2D asked for
    uint64_t heapTakes = 0;     // of those, the ones the pool had to take from the heap
    size_t bytesKept = 0;       // freed blocks held for reuse now
};

Box2dMemoryStats Box2dMemory();

}  // namespace lf
