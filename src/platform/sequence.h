#pragma once
// Timed sequences: coroutines owned by a behaviour that wait on game time, real time or the next
// frame, and are resumed by the World once per frame (after the per-frame ticks). A sequence
// never resumes in the frame it suspended in. They stop when their owner's object is deactivated
// or destroyed.
//
//   Sequence Blink() {
//       co_await WaitSeconds{1.0f};      // game time: pauses with timeScale 0
//       co_await WaitRealSeconds{0.5f};  // real time: runs on while paused
//       co_await NextFrame{};
//   }
//   StartSequence(Blink());
//
// Coroutine frames come from a recycling pool, so starting sequences during play does not touch
// the heap once warmed up.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace lf {

class Behaviour;
class World;

enum class WaitClock { NextFrame, GameTime, RealTime };

class Sequence {
public:
    struct promise_type {
        World* world = nullptr;
        WaitClock clock = WaitClock::NextFrame;
        double wakeAt = 0.0;
        int64_t suspendedFrame = -1;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // Exceptions never cross the loop: a throwing sequence is a programmer error.
        void unhandled_exception() noexcept { std::terminate(); }

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    // Hands the coroutine over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

namespace detail {
void Suspend(Sequence::Handle h, WaitClock clock, double seconds);
}

struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::Suspend(h, WaitClock::GameTime, seconds); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::Suspend(h, WaitClock::RealTime, seconds); }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const { detail::Suspend(h, WaitClock::NextFrame, 0.0); }
    void await_resume() const noexcept {}
};

// The World's list of running sequences.
class SequenceScheduler {
public:
    explicit SequenceScheduler(World& world) : world_(world) {}
    ~SequenceScheduler();

    void Start(Behaviour& owner, Sequence&& sequence);
    void StopAll(const Behaviour& owner);
    // Resumes every sequence whose wait is over; called once per frame.
    void ResumeDue();
    size_t RunningCount() const;

private:
    struct Entry {
        Sequence::Handle handle;
        const Behaviour* owner;
        bool running;
    };
    bool Due(const Sequence::promise_type& p) const;
    void Run(size_t index);
    void Compact();

    World& world_;
    std::vector<Entry> entries_;
    int busy_ = 0;  // inside Start or ResumeDue: indices must stay put, compact later
};

}  // namespace lf
