#pragma once
// Value types of the play-field physics: force modes, contact points, collisions and ray hits.
//
// Units: metres (world units), seconds, kilograms. The play field is the X-Z plane (Y up); every
// vector here is a world vector whose Y is carried along but never simulated.

#include <cstdint>
#include <span>

#include <glm/glm.hpp>

namespace lf {

class Collider;
class GameObject;
class RigidBody;

// How AddForce changes a body's velocity (h = the fixed step, 0.02 s; m = the body's mass).
enum class ForceMode {
    Force,           // applied over the next step: dv = f * h / m
    Acceleration,    // applied over the next step, mass ignored: dv = a * h
    Impulse,         // at once: dv = impulse / m
    VelocityChange,  // at once, mass ignored: dv = change
};

// One point of a contact, seen from the collider that receives it.
struct ContactPoint {
    glm::vec3 point{0.0f};   // world position; Y is the receiving object's Y
    glm::vec3 normal{0.0f};  // unit, on X-Z, from the other collider towards this one
    float separation = 0.0f;  // negative when overlapping
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// The other side of a collision, handed to OnCollisionEnter/Stay/Exit. Transient: valid only
// during the callback; do not store it or its contacts.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    RigidBody* rigidbody = nullptr;  // its body, or null for a static collider
    GameObject* gameObject = nullptr;  // the other collider's own object
    std::span<const ContactPoint> contacts;  // empty on exit when the points are not known
};

// The result of a ray cast against the play-field colliders.
struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // surface normal on X-Z
    float distance = 0.0f;   // from the ray's origin, along the ray
    Collider* collider = nullptr;
    // The object of the collider's rigid body when it has one, else the collider's own object.
    GameObject* gameObject = nullptr;
};

}  // namespace lf
