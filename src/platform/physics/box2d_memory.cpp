#include "platform/physics/box2d_memory.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>

#include <box2d/b2_settings.h>

// Box2D takes all its memory through b2Alloc_Default and b2Free_Default, which its shared library
// calls through the dynamic linker, so the definitions below replace its own in every program
// that links the engine (CMakeLists.txt keeps them linked). Box2D's step keeps its scratch in a
// fixed 100 KB stack; a solver island larger than that (a few hundred zombies in one crowd) takes
// the rest from the heap on every step and gives it back at the end of the step. Freed blocks are
// therefore kept by size class and handed out again, so once a crowd has been that large once, its
// steps allocate nothing. What is kept is bounded by the largest use each class has seen.

namespace lf {
namespace {

// Size classes are powers of two from 64 bytes; larger requests than the last class go straight
// to the heap (Box2D makes none in play: its largest are the contact solver's arrays).
constexpr int kMinShift = 6;
constexpr int kClassCount = 24;  // up to 512 MB

struct alignas(std::max_align_t) BlockHeader {
    int sizeClass;  // -1: taken from the heap directly, freed to it
    BlockHeader* next;
};

class Box2dPool {
public:
    void* Allocate(size_t size) {
        const int c = ClassOf(size);
        std::lock_guard<std::mutex> lock(mutex_);
        ++stats_.blocksServed;
        if (c >= 0 && free_[static_cast<size_t>(c)] != nullptr) {
            BlockHeader* h = free_[static_cast<size_t>(c)];
            free_[static_cast<size_t>(c)] = h->next;
            stats_.bytesKept -= ClassBytes(c);
            return h + 1;
        }
        const size_t bytes = c >= 0 ? ClassBytes(c) : size;
        auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + bytes));
        if (h == nullptr) throw std::bad_alloc();
        ++stats_.heapTakes;
        h->sizeClass = c;
        h->next = nullptr;
        return h + 1;
    }

    void Free(void* p) {
        if (p == nullptr) return;
        BlockHeader* h = static_cast<BlockHeader*>(p) - 1;
        if (h->sizeClass < 0) {
            std::free(h);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        h->next = free_[static_cast<size_t>(h->sizeClass)];
        free_[static_cast<size_t>(h->sizeClass)] = h;
        stats_.bytesKept += ClassBytes(h->sizeClass);
    }

    // Takes from the heap now what `blocks` blocks of `bytes` each would need, unless that many of
    // their class are free already.
    void Reserve(size_t bytes, int blocks) {
        const int c = ClassOf(bytes);
        if (c < 0) return;
        std::lock_guard<std::mutex> lock(mutex_);
        int free = 0;
        for (BlockHeader* h = free_[static_cast<size_t>(c)]; h != nullptr && free < blocks; h = h->next) ++free;
        for (; free < blocks; ++free) {
            auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + ClassBytes(c)));
            if (h == nullptr) return;
            ++stats_.heapTakes;
            h->sizeClass = c;
            h->next = free_[static_cast<size_t>(c)];
            free_[static_cast<size_t>(c)] = h;
            stats_.bytesKept += ClassBytes(c);
        }
    }

    Box2dMemoryStats Stats() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stats_;
    }

private:
    static size_t ClassBytes(int c) { return size_t{1} << (c + kMinShift); }
    static int ClassOf(size_t size) {
        for (int c = 0; c < kClassCount; ++c)
            if (size <= ClassBytes(c)) return c;
        return -1;
    }

    std::mutex mutex_;
    std::array<BlockHeader*, kClassCount> free_{};
    Box2dMemoryStats stats_;
};

// A Box2D world may outlive main (one held by a static object), so the pool is made on first use
// and never destroyed; its kept blocks stay reachable.
Box2dPool& Pool() {
    static Box2dPool* pool = new Box2dPool();
    return *pool;
}

}  // namespace

Box2dMemoryStats Box2dMemory() { return Pool().Stats(); }

void Box2dReserveForBodies(size_t bodies) {
    // Below this many bodies a step's scratch fits Box2D's fixed stack (its solver arrays take
    // about 40 bytes a body and 250 a touching contact, a packed crowd having about two contacts a
    // body, 100 KB in all).
    constexpr size_t kFitsTheStack = 160;
    if (bodies < kFitsTheStack) return;
    // The solver's arrays past the stack: per body (its list, the search stack, positions,
    // velocities: 8 to 12 bytes each) and per contact of the largest island (a list entry, the
    // position and the velocity constraints, up to about 160 bytes each, three contacts a body at
    // most). Three blocks of each size class between, as several arrays of one class can be out
    // at once (a body list and the search stack; positions and velocities).
    for (size_t bytes = bodies * 4; bytes <= bodies * 3 * 160; bytes *= 2) Pool().Reserve(bytes, 3);
}

}  // namespace lf

void* b2Alloc_Default(int32 size) { return lf::Pool().Allocate(size > 0 ? static_cast<size_t>(size) : 1); }

void b2Free_Default(void* mem) { lf::Pool().Free(mem); }
