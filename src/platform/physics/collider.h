#pragma once
// Colliders: the shapes of the play field. Each one is its footprint on the X-Z plane, an
// infinitely tall prism (Y plays no part in contacts or queries). A collider belongs to the
// nearest active RigidBody on its object or an ancestor; without one it is static.
//
// The shape fields (center, size, radius...) and the object's transform are read at every physics
// step and before queries, so changing them is enough. SetEnabled(false) and deactivating the
// object take the collider out at once: its contacts in progress end with their exit callbacks
// (see Physics).

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/component.h"

class b2Body;
class b2Fixture;

namespace lf {

class GameObject;
class Physics;
class RigidBody;

// One convex piece of a collider's footprint on the X-Z plane, in world (x, z).
struct FootprintPart {
    bool circle = false;
    glm::vec2 center{0.0f};  // circle
    float radius = 0.0f;
    int count = 0;  // polygon corners, counter-clockwise in (x, z)
    glm::vec2 points[8];
};

// Engine side: what the physics service saw at a collider's last shape check, as raw bits: the
// local poses of its object and parents up to the root, the target body's pose, the shape's
// numbers. While all stay the same, so does the check's answer.
struct ColliderSyncSnapshot {
    static constexpr int kDepth = 4;
    const Transform* chain[kDepth] = {};
    float locals[kDepth][10] = {};
    float target[4] = {};
    float shape[9] = {};
    int depth = 0;
};

class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports overlaps (OnTrigger*) and pushes nothing. Switchable at any time.
    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);

    float friction = 0.0f;    // 0: none (top-down play field)
    float bounciness = 0.0f;  // restitution 0..1

    // Walls that the navigation mesh is built around (see Navigation::Build).
    bool navigationStatic = false;

    // The body this collider belongs to, or null when static.
    RigidBody* attachedRigidbody() const { return body_; }
    // The object a hit on this collider reports: its body's object, else its own.
    GameObject& reportedObject() const;

    // World-space axis-aligned bounds of the footprint on X-Z (Y of min/max is the object's Y).
    // False when the collider is not in the physics world.
    bool GetBounds(glm::vec3& min, glm::vec3& max) const;

    // The footprint as it is now, from the transform and the shape fields; works also before the
    // collider is in the physics world (inside a build). Returns the number of parts (0 to 3).
    int ComputeFootprint(FootprintPart parts[3]) const;

    void OnActivate() override;
    void OnDeactivate() override;

    // For queries that test a few known colliders themselves, with the same shape tests the
    // physics world runs (both false when the collider is not in the physics world):
    // whether the point (x, z) lies inside any of the collider's shapes;
    bool ContainsPoint(glm::vec2 xz) const;
    // the nearest hit of the segment from `from` to `to` (x, z) on its shapes, as the fraction of
    // the way, at most `maxFraction`.
    bool RaycastSegment(glm::vec2 from, glm::vec2 to, float maxFraction, float& fraction) const;

    // Engine side: the Box2D fixtures of this collider (a capsule lying down has three).
    int fixtureCount() const { return fixtureCount_; }
    b2Fixture* fixture(int i) const { return fixtures_[i]; }
    int physicsLayer() const { return appliedLayer_; }

protected:
    enum class Kind { Box, Sphere, Capsule };
    explicit Collider(Kind kind) : kind_(kind) {}

private:
    friend class Physics;
    Kind kind_;
    bool trigger_ = false;
    Physics* physics_ = nullptr;
    RigidBody* body_ = nullptr;
    b2Body* staticBody_ = nullptr;  // own body when static
    b2Fixture* fixtures_[3] = {nullptr, nullptr, nullptr};
    int fixtureCount_ = 0;
    size_t index_ = 0;  // in Physics::colliders_
    bool inWorld_ = false;
    bool needsAttach_ = false;
    int appliedLayer_ = -1;
    float shapeKey_[20] = {};  // what the fixtures were built from
    // What the last shape check saw while the fixtures stayed.
    ColliderSyncSnapshot seen_;
    bool seenValid_ = false;
    bool seenRiding_ = false;  // and found it riding its body (see Physics::SyncCollider)
    glm::vec3 syncedPosition_{0.0f};  // static colliders: pose of the own body
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float syncedAngle_ = 0.0f;
};

// A box in the object's local space.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Kind::Box) {}
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    void SetSize(glm::vec3 s) { size = s; }
};

// A sphere; its footprint is a circle of radius × the largest scale axis.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Kind::Sphere) {}
    glm::vec3 center{0.0f};
    float radius = 0.5f;
};

// A capsule along the local axis `direction` (0 X, 1 Y, 2 Z); height includes both caps. Its
// footprint is a circle when the axis is upright, a rounded bar when it lies on the plane.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Kind::Capsule) {}
    glm::vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

}  // namespace lf
