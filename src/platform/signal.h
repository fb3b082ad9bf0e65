#pragma once
// Signals: how a lower part of the game tells the parts above it that something happened, without
// knowing them. The emitter owns a Signal; each listener holds the Connection that Connect gave it.
//
// Contract (the single place it is stated):
// - Listeners are called synchronously inside Emit, in the order they connected.
// - A Connection is the listener's handle. Destroying it (or calling Disconnect, or assigning
//   another connection to it) takes the listener off the signal. It may outlive the signal: it
//   then does nothing. The signal may outlive its connections. Neither side ever dangles.
// - Emitting while listeners connect or disconnect is safe: an emission calls the listeners
//   connected when it began, minus those disconnected before their turn; a listener connected
//   during an emission is first called by the next one. Emissions may nest (a listener may emit
//   the same signal again). A listener may even destroy the signal's owner: the emission stops
//   there and nothing of the signal is touched afterwards.
// - Emit allocates nothing. Connect may allocate (the listener list grows), so listeners connect
//   when their object is created or activated, not during play.
// - Single-threaded, like the World.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lf {

namespace signal_detail {

// The part of a signal its connections see: whatever the argument types.
class Core {
public:
    virtual ~Core() = default;
    virtual void Disconnect(uint64_t id) = 0;
    virtual bool Has(uint64_t id) const = 0;
};

}  // namespace signal_detail

class Connection {
public:
    Connection() = default;
    ~Connection() { Disconnect(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept : core_(std::move(other.core_)), id_(other.id_) { other.id_ = 0; }
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            core_ = std::move(other.core_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }

    void Disconnect() {
        if (auto core = core_.lock()) core->Disconnect(id_);
        core_.reset();
        id_ = 0;
    }
    // The signal still exists and this listener is on it.
    bool connected() const {
        auto core = core_.lock();
        return core != nullptr && core->Has(id_);
    }

private:
    template <class... Args>
    friend class Signal;
    Connection(std::weak_ptr<signal_detail::Core> core, uint64_t id) : core_(std::move(core)), id_(id) {}

    std::weak_ptr<signal_detail::Core> core_;
    uint64_t id_ = 0;
};

template <class... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    ~Signal() { state_->Close(); }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection Connect(Listener listener) {
        State& s = *state_;
        const uint64_t id = s.nextId++;
        (s.emitting > 0 ? s.added : s.slots).push_back(Slot{id, std::move(listener), true});
        return Connection(state_, id);
    }
    // A member function of `object`, which must hold the connection (so it cannot outlive it).
    template <class T>
    [[nodiscard]] Connection Connect(T* object, void (T::*method)(Args...)) {
        return Connect([object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
    }

    void Emit(Args... args) const {
        // Kept alive for the whole emission, whatever a listener destroys.
        const std::shared_ptr<State> keep = state_;
        State& s = *keep;
        ++s.emitting;
        const size_t count = s.slots.size();  // listeners connected from here on wait in `added`
        for (size_t i = 0; i < count && !s.closed; ++i)
            if (s.slots[i].live) s.slots[i].listener(args...);
        if (--s.emitting == 0) s.Settle();
    }

    size_t listenerCount() const {
        size_t n = state_->added.size();
        for (const Slot& slot : state_->slots) n += slot.live ? 1 : 0;
        return n;
    }
    bool empty() const { return listenerCount() == 0; }

private:
    struct Slot {
        uint64_t id;
        Listener listener;
        bool live;
    };

    struct State final : signal_detail::Core {
        std::vector<Slot> slots;
        std::vector<Slot> added;  // connected during an emission
        uint64_t nextId = 1;
        int emitting = 0;
        bool closed = false;  // the signal is gone

        void Disconnect(uint64_t id) override {
            for (size_t i = 0; i < added.size(); ++i)
                if (added[i].id == id) {
                    added.erase(added.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
            for (size_t i = 0; i < slots.size(); ++i)
                if (slots[i].id == id) {
                    // A listener being called must stay alive until it returns.
                    if (emitting > 0)
                        slots[i].live = false;
                    else
                        slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
                    return;
                }
        }
        bool Has(uint64_t id) const override {
            if (closed) return false;
            for (const Slot& slot : slots)
                if (slot.id == id) return slot.live;
            for (const Slot& slot : added)
                if (slot.id == id) return true;
            return false;
        }
        // After the outermost emission: the disconnected leave, the newly connected join.
        void Settle() {
            if (closed) {
                slots.clear();
                added.clear();
                return;
            }
            std::erase_if(slots, [](const Slot& slot) { return !slot.live; });
            for (Slot& slot : added) slots.push_back(std::move(slot));
            added.clear();
        }
        void Close() {
            closed = true;
            if (emitting == 0) Settle();
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace lf
