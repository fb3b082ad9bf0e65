#pragma once
// Components and behaviours: what hangs on a scene object.
//
// Lifecycle, in the order the engine calls it (the single place this order is stated):
//
//   OnCreate      once, the first time the object is active in the hierarchy (for objects built by
//                 a template or scene builder: when the build finishes; an object built inactive
//                 gets it when it is first activated, just before its first OnActivate).
//   OnActivate    whenever the component becomes active and enabled: synchronously inside
//                 SetActive(true) of the object or of an inactive ancestor, or SetEnabled(true).
//                 Pooled objects read the configuration their user set while they were inactive.
//   OnStart       once, before the first physics tick, per-frame tick or late tick the behaviour
//                 takes part in (never inside the call that activated it).
//   OnPhysicsTick every fixed step (0.02 s of game time), then the physics step, then
//                 OnCollision* / OnTrigger* for the contacts of that step.
//   OnTick        once per rendered frame, after the physics ticks.
//   (timed sequences resume here, once per frame)
//   OnLateTick    once per frame after all OnTick and sequences.
//   OnDeactivate  whenever it stops being active and enabled (object or ancestor deactivated,
//                 SetEnabled(false), or just before destruction). Its timed sequences stop.
//   OnDestroyed   at the end of the frame in which Destroy was called, children before parents.
//
// Within one phase behaviours run in the order they were created, so a seeded run repeats.
// A behaviour activated during a phase takes part from the next phase on.

#include <cstdint>
#include <string_view>
#include <variant>

#include "platform/object.h"

namespace lf {

class GameObject;
class Transform;
class World;
struct Collision;
class Collider;
class Sequence;

// Argument of a named message: nothing, a float, an int or a scene object.
using MessageArg = std::variant<std::monostate, float, int, Ref<GameObject>>;

class Behaviour;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return active_; }

    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroyed() {}

    // Named messages: return true when the message was handled.
    virtual bool OnMessage(std::string_view /*name*/, const MessageArg& /*arg*/) { return false; }

    // Creation order, the order within every phase.
    uint64_t serial() const { return serial_; }

    // This component as a Behaviour, or null: a flag the Behaviour constructor sets, so the
    // engine's per-contact and per-activation dispatch needs no walk of the class hierarchy.
    Behaviour* asBehaviour();

private:
    friend class GameObject;
    friend class World;
    friend class Behaviour;
    bool isBehaviour_ = false;
    GameObject* owner_ = nullptr;
    uint64_t serial_ = 0;
    bool enabled_ = true;
    bool created_ = false;
    bool active_ = false;  // last activation state reported to the component
};

// What contacts a behaviour type takes. The physics calls a behaviour's contact callbacks only
// for contacts its filter lets through, and works out a pair's contact points only when a
// behaviour that reads them takes that pair: in a crowd most pairs are nobody's business.
struct ContactFilter {
    // Not empty: OnCollision* only for colliders whose own object has this tag.
    std::string_view collisionsWithTag;
    // Not empty: OnTrigger* only for colliders whose own object has this tag.
    std::string_view triggersWithTag;
    // OnCollision* reads Collision::contacts; when false they arrive empty.
    bool readsContactPoints = true;
};
inline constexpr ContactFilter kEveryContact{};

class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }

    virtual void OnStart() {}
    virtual void OnPhysicsTick() {}
    virtual void OnTick() {}
    virtual void OnLateTick() {}

    // Contacts of the physics step, delivered to the behaviours of the collider's own object and
    // of its rigid body's object. The Collision is transient: do not store it.
    // These defaults do nothing but note that this behaviour does not take that callback, so the
    // physics stops calling it; an override therefore never calls the default it replaces.
    virtual void OnCollisionEnter(const Collision& /*collision*/) { Ignore(kCollisionEnter); }
    virtual void OnCollisionStay(const Collision& /*collision*/) { Ignore(kCollisionStay); }
    virtual void OnCollisionExit(const Collision& /*collision*/) { Ignore(kCollisionExit); }
    virtual void OnTriggerEnter(Collider& /*other*/) { Ignore(kTriggerEnter); }
    virtual void OnTriggerStay(Collider& /*other*/) { Ignore(kTriggerStay); }
    virtual void OnTriggerExit(Collider& /*other*/) { Ignore(kTriggerExit); }

    // One bit per contact callback, for ignoresContacts().
    static constexpr uint8_t kCollisionEnter = 1, kCollisionStay = 2, kCollisionExit = 4;
    static constexpr uint8_t kTriggerEnter = 8, kTriggerStay = 16, kTriggerExit = 32;
    // True when every callback of `callbacks` is known to do nothing here (its default ran).
    bool ignoresContacts(uint8_t callbacks) const { return (ignoredContacts_ & callbacks) == callbacks; }

    // Every contact unless the type set its own filter.
    const ContactFilter& contactFilter() const { return *contactFilter_; }

    bool started() const { return started_; }

    // Runs `sequence` now until its first wait; it then resumes once per frame when its wait is
    // over. It stops when this behaviour's object is deactivated or destroyed.
    void StartSequence(Sequence&& sequence);
    void StopAllSequences();

protected:
    // Called once, by the type's constructor, with a filter of static storage (one per type).
    void SetContactFilter(const ContactFilter& filter) { contactFilter_ = &filter; }

private:
    friend class World;
    void Ignore(uint8_t callback);
    bool started_ = false;
    uint8_t ignoredContacts_ = 0;
    const ContactFilter* contactFilter_ = &kEveryContact;
};

inline Behaviour* Component::asBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace lf
