#pragma once
// A list of listeners called in the order they were added (a button's click, a slider's change).
// Listeners added or removed while the event is being invoked take effect from the next Invoke.

#include <functional>
#include <utility>
#include <vector>

namespace lf {

template <class... A>
class Event {
public:
    using Listener = std::function<void(A...)>;

    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() {
        if (invoking_ > 0)
            clearPending_ = true;
        else
            listeners_.clear();
    }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls every listener with `args`. A listener may destroy the object that owns this event
    // only through World::Destroy, which is deferred, so the list outlives the call.
    void Invoke(A... args) {
        ++invoking_;
        const size_t n = listeners_.size();  // listeners added inside wait for the next call
        for (size_t i = 0; i < n && !clearPending_; ++i) listeners_[i](args...);
        if (--invoking_ == 0 && clearPending_) {
            clearPending_ = false;
            listeners_.clear();
        }
    }

private:
    std::vector<Listener> listeners_;
    int invoking_ = 0;
    bool clearPending_ = false;
};

}  // namespace lf
