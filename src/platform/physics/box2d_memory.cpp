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

}  // namespace lf

void* b2Alloc_Default(int32 size) { return lf::Pool().Allocate(size > 0 ? static_cast<size_t>(size) : 1); }

void b2Free_Default(void* mem) { lf::Pool().Free(mem); }
