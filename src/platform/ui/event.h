#pragma once
// A list of listeners called in the order they were added (a button's click, a slider's change).
// Listeners added or removed while the event is being invoked take effect once the outermost
// Invoke returns, so a listener may safely add listeners or clear the list.

#include <functional>
#include <utility>
#include <vector>

namespace lf {

template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;

    void AddListener(Listener listener) {
        if (invoking_ > 0)
            added_.push_back(std::move(listener));  // the running listener must not move
        else
            listeners_.push_back(std::move(listener));
    }
    void RemoveAllListeners() {
        if (invoking_ > 0) {
            clearPending_ = true;
            added_.clear();
        } else {
            listeners_.clear();
        }
    }
    int listenerCount() const { return static_cast<int>(listeners_.size() + added_.size()); }

    // Calls every listener with `args`. A listener may destroy the object that owns this event
    // only through World::Destroy, which is deferred, so the list outlives the call.
    void Invoke(A... args) {
        ++invoking_;
        for (size_t i = 0; i < listeners_.size() && !clearPending_; ++i) listeners_[i](args...);
        if (--invoking_ > 0) return;
        if (clearPending_) {
            clearPending_ = false;
            listeners_.clear();
        }
        for (Listener& l : added_) listeners_.push_back(std::move(l));
        added_.clear();
    }

private:
    std::vector<Listener> listeners_;
    std::vector<Listener> added_;
    int invoking_ = 0;
    bool clearPending_ = false;
};

}  // namespace lf
