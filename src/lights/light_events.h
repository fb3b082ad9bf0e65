#pragma once
// Beam events: what a light tells the game about the scene objects its rays hit.
//
// A listener (`Light2DEvent`) is a behaviour's member function bound to that behaviour:
//
//   Light2D::RegisterEventListener(LightEventListenerType::OnEnter,
//                                  Light2DEvent::Bind(this, &Zombie::OnLightEnter));
//
// with `void Zombie::OnLightEnter(Light2D* lightObject, GameObject* objectInLight)`. Two
// listeners are equal when they have the same receiver and the same handler. The receiver is held
// by a safe handle: a listener whose receiver has been destroyed is skipped (and never called with
// a dangling object).

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"

namespace lf {

class Light2D;
class GameObject;

enum class LightEventListenerType : int { OnEnter = 0, OnStay = 1, OnExit = 2 };

class Light2DEvent {
public:
    Light2DEvent() = default;

    template <class T>
    static Light2DEvent Bind(T* receiver, void (T::*handler)(Light2D*, GameObject*)) {
        static_assert(std::is_base_of_v<Component, T>, "a beam listener is bound to a component");
        using Handler = void (T::*)(Light2D*, GameObject*);
        static_assert(sizeof(Handler) <= sizeof(Storage), "member pointer too large");
        Light2DEvent e;
        e.receiver_ = static_cast<Component*>(receiver);
        std::memcpy(e.handler_.data(), &handler, sizeof(Handler));
        e.call_ = [](Component& r, const Storage& h, Light2D* light, GameObject* object) {
            Handler fn;
            std::memcpy(&fn, h.data(), sizeof(Handler));
            (static_cast<T&>(r).*fn)(light, object);
        };
        e.same_ = [](const Storage& a, const Storage& b) {
            Handler x, y;
            std::memcpy(&x, a.data(), sizeof(Handler));
            std::memcpy(&y, b.data(), sizeof(Handler));
            return x == y;
        };
        return e;
    }

    // The receiver, or nullptr once it has been destroyed.
    Component* receiver() const { return receiver_.get(); }
    bool bound() const { return call_ != nullptr; }

    // Calls the handler; does nothing when the receiver is gone.
    void operator()(Light2D* lightObject, GameObject* objectInLight) const {
        if (Component* r = receiver_.get()) call_(*r, handler_, lightObject, objectInLight);
    }

    friend bool operator==(const Light2DEvent& a, const Light2DEvent& b) {
        if (a.call_ != b.call_ || !(a.receiver_ == b.receiver_)) return false;
        return a.call_ == nullptr || a.same_(a.handler_, b.handler_);
    }

private:
    using Storage = std::array<std::byte, 2 * sizeof(void*)>;
    Ref<Component> receiver_;
    alignas(void*) Storage handler_{};
    void (*call_)(Component&, const Storage&, Light2D*, GameObject*) = nullptr;
    bool (*same_)(const Storage&, const Storage&) = nullptr;
};

// Listeners in registration order. Calling works on the list as it was when the call began: a
// listener registered or unregistered by a listener during a call takes effect from the next
// call. The list is copied only when it changes during a call, so steady play makes no
// allocation here.
class ListenerList {
public:
    ListenerList() : entries_(std::make_shared<std::vector<Light2DEvent>>()) {}

    void Add(const Light2DEvent& listener) { Writable().push_back(listener); }
    // Removes the last entry equal to `listener`; false when there is none.
    bool Remove(const Light2DEvent& listener) {
        const auto& v = *entries_;
        for (size_t i = v.size(); i-- > 0;)
            if (v[i] == listener) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    bool empty() const { return entries_->empty(); }
    size_t size() const { return entries_->size(); }
    void Invoke(Light2D* lightObject, GameObject* objectInLight) const {
        std::shared_ptr<const std::vector<Light2DEvent>> snapshot = entries_;  // no allocation
        for (const Light2DEvent& e : *snapshot) e(lightObject, objectInLight);
    }

private:
    // The list to change: in place unless a call is walking it, else a fresh copy that replaces it.
    std::vector<Light2DEvent>& Writable() {
        if (entries_.use_count() > 1) entries_ = std::make_shared<std::vector<Light2DEvent>>(*entries_);
        return *entries_;
    }
    std::shared_ptr<std::vector<Light2DEvent>> entries_;
};

// The listeners of one event type. A listener hears every object in every light, or, added with
// the object it is about, only the events about that object: a crowd of zombies each listening
// to its own events costs one look-up per event instead of a call to every zombie. An event
// reaches the listeners of every object first, then those of its object, each in registration
// order (a listener added twice is called twice).
class BeamEventList {
public:
    void Add(const Light2DEvent& listener) {
        all_.Add(listener);
        ++count_;
    }
    void Add(const Light2DEvent& listener, const Object& about) {
        byObject_[Key(about)].Add(listener);
        ++count_;
    }
    // Removes the last entry equal to `listener`; nothing when there is none.
    void Remove(const Light2DEvent& listener) {
        if (all_.Remove(listener)) --count_;
    }
    void Remove(const Light2DEvent& listener, const Object& about) {
        const auto it = byObject_.find(Key(about));
        if (it == byObject_.end() || !it->second.Remove(listener)) return;
        --count_;
        // A call walking this list holds its own snapshot of the entries.
        if (it->second.empty()) byObject_.erase(it);
    }

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }

    void Invoke(Light2D* lightObject, GameObject* objectInLight) const;

private:
    static uint64_t Key(const Object& o) {
        return (static_cast<uint64_t>(o.id().slot) << 32) | o.id().generation;
    }
    ListenerList all_;
    std::unordered_map<uint64_t, ListenerList> byObject_;
    size_t count_ = 0;
};

}  // namespace lf
