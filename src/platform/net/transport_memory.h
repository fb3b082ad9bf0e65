#pragma once
// The transport library's memory. It allocates a packet, its bytes and a queued command for every
// message and connection, and an acknowledgement for every reliable one received: during a match
// that is a few dozen small blocks a frame. Its allocation hooks therefore take them from
// SizeClassPool, so once a match has run for a moment its frames take nothing from the heap.
//
// The library's hooks are one pair for the whole process, so there is one pool for the process,
// made when the library starts (StartTransportLibrary, once per process) and never destroyed:
// every session in the process shares it, and a block the library frees after main returns
// still finds it.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace lf {

struct TransportMemoryStats {
    size_t blocks = 0;             // blocks taken from the heap for the size classes
    size_t blockBytes = 0;         // their bytes
    size_t slotsInUse = 0;         // slots handed out and not yet given back
    uint64_t heapAllocations = 0;  // requests above the largest class, served by the heap
};

// Fixed-size slots in size classes (powers of two from 16 to 8192 bytes), each class with its own
// free list. A class with no free slot takes one more block of kBlockBytes from the heap and cuts
// it into slots; blocks are kept until the pool goes (a pool grows to its largest use and stays
// there). Larger requests go to the heap. Free() takes any pointer the heap or the pool gave out:
// it finds its block, or hands it to the heap. Thread-safe: tests drive raw transport hosts from
// threads of their own beside a session.
class SizeClassPool {
public:
    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr size_t kSmallestClass = 16;
    static constexpr size_t kLargestClass = 8192;
    static constexpr int kClassCount = 10;

    SizeClassPool();
    ~SizeClassPool();
    SizeClassPool(const SizeClassPool&) = delete;
    SizeClassPool& operator=(const SizeClassPool&) = delete;

    // nullptr only when the heap has no memory left.
    void* Allocate(size_t size);
    void Free(void* memory);

    // The slot size a request of `size` bytes gets, 0 when the heap serves it.
    static size_t SlotBytes(size_t size);
    TransportMemoryStats Stats() const;

private:
    struct FreeSlot {
        FreeSlot* next;
    };
    struct Block {
        uintptr_t start;
        int sizeClass;
    };
    static int ClassOf(size_t size);  // -1 above the largest class
    bool Grow(int sizeClass);         // with mutex_ held
    const Block* FindBlock(uintptr_t address) const;

    mutable std::mutex mutex_;
    FreeSlot* free_[kClassCount] = {};
    std::vector<Block> blocks_;  // sorted by start
    size_t slotsInUse_ = 0;
    uint64_t heapAllocations_ = 0;
};

// The transport library's hooks: the process's pool.
void* TransportAllocate(size_t size);
void TransportFree(void* memory);
TransportMemoryStats TransportMemory();

// Starts the transport library with the pool's hooks, once per process (later calls only report
// the first outcome). False, with a line on stderr, when the library could not start.
bool StartTransportLibrary();

}  // namespace lf
