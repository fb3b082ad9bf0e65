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
#include <cstring>
#include <memory>
#include <type_traits>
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

// An ordered list of listeners, called in registration order. Calling works on the list as it was
// when the call began: a listener registered or unregistered by a listener during a call takes
// effect from the next call. The list is copied only when it changes during a call, so steady
// play makes no allocation here.
class BeamEventList {
public:
    BeamEventList() : entries_(std::make_shared<std::vector<Light2DEvent>>()) {}

    // Appends; a listener added twice is called twice.
    void Add(const Light2DEvent& listener) { Writable().push_back(listener); }
    // Removes the last entry equal to `listener`; nothing when there is none.
    void Remove(const Light2DEvent& listener) {
        const auto& v = *entries_;
        for (size_t i = v.size(); i-- > 0;)
            if (v[i] == listener) {
                auto& w = Writable();
                w.erase(w.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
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
        if (entries_.use_count() > 1)
            entries_ = std::make_shared<std::vector<Light2DEvent>>(*entries_);
        return *entries_;
    }
    std::shared_ptr<std::vector<Light2DEvent>> entries_;
};

}  // namespace lf
