#include "platform/sequence.h"

#include <algorithm>
#include <array>
#include <new>

#include "platform/component.h"
#include "platform/world.h"

namespace lf {

namespace {

// Recycling pool for coroutine frames: free lists by power-of-two size class. Single-threaded, as
// the whole loop is.
class FramePool {
public:
    static constexpr std::size_t kMinShift = 6;   // 64 bytes
    static constexpr std::size_t kMaxShift = 14;  // 16 KiB; larger frames use the heap directly

    void* Allocate(std::size_t size) {
        const int c = ClassOf(size);
        if (c < 0) return ::operator new(size);
        if (FreeBlock* b = free_[static_cast<size_t>(c)]) {
            free_[static_cast<size_t>(c)] = b->next;
            return b;
        }
        return ::operator new(std::size_t{1} << (static_cast<size_t>(c) + kMinShift));
    }
    void Release(void* p, std::size_t size) {
        const int c = ClassOf(size);
        if (c < 0) {
            ::operator delete(p);
            return;
        }
        auto* b = static_cast<FreeBlock*>(p);
        b->next = free_[static_cast<size_t>(c)];
        free_[static_cast<size_t>(c)] = b;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static int ClassOf(std::size_t size) {
        for (std::size_t s = kMinShift; s <= kMaxShift; ++s)
            if (size <= (std::size_t{1} << s)) return static_cast<int>(s - kMinShift);
        return -1;
    }
    std::array<FreeBlock*, kMaxShift - kMinShift + 1> free_{};
};

FramePool& Pool() {
    static FramePool pool;  // engine service: lives for the program
    return pool;
}

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return Pool().Allocate(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) noexcept {
    Pool().Release(p, size);
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

namespace detail {
void Suspend(Sequence::Handle h, WaitClock clock, double seconds) {
    Sequence::promise_type& p = h.promise();
    const Clock& c = p.world->clock;
    p.clock = clock;
    p.wakeAt = (clock == WaitClock::RealTime ? c.realTimeExact() : c.timeExact()) + seconds;
    p.suspendedFrame = c.frameCount();
}
}  // namespace detail

SequenceScheduler::~SequenceScheduler() {
    for (Entry& e : entries_)
        if (e.handle) e.handle.destroy();
}

void SequenceScheduler::Start(Behaviour& owner, Sequence&& sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h) return;
    h.promise().world = &world_;
    entries_.push_back({h, &owner, false});
    ++busy_;
    Run(entries_.size() - 1);  // runs at once up to its first wait
    --busy_;
    if (busy_ == 0) Compact();
}

void SequenceScheduler::StopAll(const Behaviour& owner) {
    for (Entry& e : entries_) {
        if (e.owner != &owner || !e.handle) continue;
        e.owner = nullptr;
        // A sequence that stops its own owner finishes its current step; it is freed afterwards.
        if (!e.running) {
            e.handle.destroy();
            e.handle = {};
        }
    }
    if (busy_ == 0) Compact();
}

bool SequenceScheduler::Due(const Sequence::promise_type& p) const {
    const Clock& c = world_.clock;
    if (c.frameCount() <= p.suspendedFrame) return false;
    // The tolerance keeps sums of frame times (1/60 s is not exact) from missing a frame.
    constexpr double kTolerance = 1e-9;
    switch (p.clock) {
        case WaitClock::NextFrame: return true;
        case WaitClock::GameTime: return c.timeExact() + kTolerance >= p.wakeAt;
        case WaitClock::RealTime: return c.realTimeExact() + kTolerance >= p.wakeAt;
    }
    return false;
}

void SequenceScheduler::ResumeDue() {
    ++busy_;
    const size_t count = entries_.size();  // sequences started in this pass wait for the next
    for (size_t i = 0; i < count; ++i) {
        if (!entries_[i].handle || entries_[i].owner == nullptr) continue;
        if (Due(entries_[i].handle.promise())) Run(i);
    }
    --busy_;
    if (busy_ == 0) Compact();
}

void SequenceScheduler::Run(size_t index) {
    entries_[index].running = true;
    Sequence::Handle h = entries_[index].handle;
    h.resume();
    Entry& e = entries_[index];  // the list may have grown meanwhile
    e.running = false;
    if (h.done() || e.owner == nullptr) {
        h.destroy();
        e.handle = {};
    }
}

void SequenceScheduler::Compact() {
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
}

size_t SequenceScheduler::RunningCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return e.handle && e.owner; }));
}

}  // namespace lf
