/*
 * Turns contact callbacks into strings a test can compare, and builds the objects that cause them.
 * A ContactRecorder appends to a list owned by the test and then runs an optional hook, so one
 * test can check the order of calls and also change the world from inside a callback. The recorder
 * holds only a pointer to that list, so the list has to outlive the world.
 */
#pragma once
// What the physics tests share: a behaviour that records contact callbacks and a small world with
// helpers for bodies, shapes and walls.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace lf::testing {

using Calls = std::vector<std::string>;

// Records contact callbacks as "label:Enter(other)", with the contact count for collisions.
class ContactRecorder : public Behaviour {
public:
    Calls* out = nullptr;
    std::string label;
    std::function<void(const Collision&)> onCollisionEnter;
    std::function<void(Collider&)> onTriggerEnter;
    std::function<void(Collider&)> onTriggerExit;
    size_t lastContactCount = 0;
    std::vector<ContactPoint> lastContacts;

    void OnCollisionEnter(const Collision& c) override {
        Note("CollisionEnter", c);
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionStay(const Collision& c) override { Note("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { Note("CollisionExit", c); }
    void OnTriggerEnter(Collider& o) override {
        Note("TriggerEnter", o);
        if (onTriggerEnter) onTriggerEnter(o);
    }
    void OnTriggerStay(Collider& o) override { Note("TriggerStay", o); }
    void OnTriggerExit(Collider& o) override {
        Note("TriggerExit", o);
        if (onTriggerExit) onTriggerExit(o);
    }

private:
    // The contacts are copied even when out is null, so a test can read them after the step.
    // Enter, stay and exit all overwrite the same copy, which therefore describes the latest
    // collision callback only.
    void Note(const char* what, const Collision& c) {
        lastContactCount = c.contacts.size();
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
        if (out != nullptr) out->push_back(label + ":" + what + "(" + c.gameObject->name + ")");
    }
    void Note(const char* what, Collider& o) {
        if (out != nullptr) out->push_back(label + ":" + what + "(" + o.gameObject().name + ")");
    }
};

struct Fixture {
    TestWorld tw;
    Physics& physics() { return *tw->GetService<Physics>(); }

    // The new object has no parent, so the local position is also the world position. It has no
    // collider yet; a test adds one with Shape.
    GameObject& Body(const char* name, glm::vec3 at, float mass = 1.0f) {
        GameObject& o = tw->CreateObject(name);
        o.transform().localPosition = at;
        auto& rb = o.AddComponent<RigidBody>();
        rb.mass = mass;
        return o;
    }
    template <class C>
    C& Shape(GameObject& o) {
        return o.AddComponent<C>();
    }
    // No RigidBody is added, which makes the wall a static collider.
    GameObject& Wall(const char* name, glm::vec3 at, glm::vec3 size, bool trigger = false) {
        GameObject& o = tw->CreateObject(name);
        o.transform().localPosition = at;
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.SetTrigger(trigger);
        return o;
    }
    // Several recorders may share one list; that is how tests check which side of a pair is told
    // first.
    ContactRecorder& Record(GameObject& o, Calls& calls, std::string label) {
        auto& r = o.AddComponent<ContactRecorder>();
        r.out = &calls;
        r.label = std::move(label);
        return r;
    }
};

}  // namespace lf::testing
