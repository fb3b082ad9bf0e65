/*
 * Serves the transport library's memory from one pool shared by the process. A request is rounded
 * up to a size class and takes the head of that class's free list, which is refilled by cutting up
 * a new block when empty. Slots carry no header, so a freed pointer is traced to its class by
 * searching the sorted block list, and a pointer found in no block goes to the heap. One mutex
 * guards the lists, blocks and counters. The hooks must be in place before the library allocates,
 * so they are passed as it starts.
 */
#include "platform/net/transport_memory.h"

#include <enet/enet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lf {

// Classes are found by shifting, so the constants must agree: 16 << 9 = 8192 with ten classes.
static_assert(SizeClassPool::kLargestClass == SizeClassPool::kSmallestClass << (SizeClassPool::kClassCount - 1));
// Lets Grow cut a block with nothing left over: 65536 / 8192 = 8 slots, and smaller powers of two
// divide it as well.
static_assert(SizeClassPool::kBlockBytes % SizeClassPool::kLargestClass == 0);

SizeClassPool::SizeClassPool() {
    // Room for a few MB of blocks before the list itself grows (it would, while a class grows).
    blocks_.reserve(64);
}

SizeClassPool::~SizeClassPool() {
    for (const Block& b : blocks_) std::free(reinterpret_cast<void*>(b.start));
}

// Picks the smallest class that fits: 100 bytes pass 16, 32 and 64 and get class 3, 128 bytes.
// Size 0 gets class 0, and 8193 gives -1.
int SizeClassPool::ClassOf(size_t size) {
    size_t slot = kSmallestClass;
    for (int c = 0; c < kClassCount; ++c, slot <<= 1)
        if (size <= slot) return c;
    return -1;
}

size_t SizeClassPool::SlotBytes(size_t size) {
    const int c = ClassOf(size);
    return c < 0 ? 0 : kSmallestClass << c;
}

void* SizeClassPool::Allocate(size_t size) {
    const int c = ClassOf(size);
    if (c < 0) {
        void* p = std::malloc(size);
        std::lock_guard<std::mutex> lock(mutex_);
        ++heapAllocations_;
        return p;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_[c] == nullptr && !Grow(c)) return nullptr;
    FreeSlot* slot = free_[c];
    free_[c] = slot->next;
    ++slotsInUse_;
    return slot;
}

void SizeClassPool::Free(void* memory) {
    if (memory == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (const Block* b = FindBlock(reinterpret_cast<uintptr_t>(memory))) {
            // The link to the next free slot overwrites the slot's first bytes, so its contents
            // are gone once it is freed.
            auto* slot = static_cast<FreeSlot*>(memory);
            slot->next = free_[b->sizeClass];
            free_[b->sizeClass] = slot;
            --slotsInUse_;
            return;
        }
    }
    std::free(memory);  // a large request, or memory from before the pool was installed
}

bool SizeClassPool::Grow(int sizeClass) {
    auto* block = static_cast<unsigned char*>(std::malloc(kBlockBytes));
    if (block == nullptr) return false;
    const Block entry{reinterpret_cast<uintptr_t>(block), sizeClass};
    // Inserted in address order, which FindBlock's binary search depends on.
    blocks_.insert(std::upper_bound(blocks_.begin(), blocks_.end(), entry,
                                    [](const Block& a, const Block& b) { return a.start < b.start; }),
                   entry);
    // Slots in address order, so a fresh block hands them out front to back.
    const size_t slot = kSmallestClass << sizeClass;
    // Pushed from the back: in the 8192 class the slot at 57344 goes first and the one at 0 last,
    // which makes it the head.
    for (size_t offset = kBlockBytes; offset >= slot; offset -= slot) {
        auto* s = reinterpret_cast<FreeSlot*>(block + offset - slot);
        s->next = free_[sizeClass];
        free_[sizeClass] = s;
    }
    return true;
}

const SizeClassPool::Block* SizeClassPool::FindBlock(uintptr_t address) const {
    // The last block starting at or before the address, if the address lies inside it.
    auto it = std::upper_bound(blocks_.begin(), blocks_.end(), address,
                               [](uintptr_t a, const Block& b) { return a < b.start; });
    if (it == blocks_.begin()) return nullptr;
    --it;
    return address - it->start < kBlockBytes ? &*it : nullptr;
}

TransportMemoryStats SizeClassPool::Stats() const {
    std::lock_guard<std::mutex> lock(mutex_);
    TransportMemoryStats s;
    s.blocks = blocks_.size();
    s.blockBytes = blocks_.size() * kBlockBytes;
    s.slotsInUse = slotsInUse_;
    s.heapAllocations = heapAllocations_;
    return s;
}

namespace {

// Made on first use and never destroyed (see the header).
SizeClassPool& ProcessPool() {
    static SizeClassPool* pool = new SizeClassPool();
    return *pool;
}

}  // namespace

void* TransportAllocate(size_t size) { return ProcessPool().Allocate(size); }

void TransportFree(void* memory) { ProcessPool().Free(memory); }

TransportMemoryStats TransportMemory() { return ProcessPool().Stats(); }

bool StartTransportLibrary() {
    // The static runs this once even when threads call together, and a failure is remembered
    // without another try.
    static const bool started = [] {
        ENetCallbacks hooks{};
        hooks.malloc = &TransportAllocate;
        hooks.free = &TransportFree;
        if (enet_initialize_with_callbacks(ENET_VERSION, &hooks) == 0) return true;
        std::fprintf(stderr, "The network library could not start.\n");
        return false;
    }();
    return started;
}

}  // namespace lf
