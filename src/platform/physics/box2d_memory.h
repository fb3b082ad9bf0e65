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

// Makes room in the pool, now, for the scratch a step of a world of that many bodies can take
// beyond Box2D's fixed stack, so a crowd that packs into one large island later takes nothing
// from the heap mid-play. Nothing for small worlds, whose steps fit the stack.
void Box2dReserveForBodies(size_t bodies);

}  // namespace lf
