#pragma once
// Small pieces shared by the physics service's source files: the mapping between the game's X-Z
// plane and Box2D, and the collider behind a fixture.

#include <cmath>

#include <box2d/box2d.h>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/transform.h"

namespace lf::physics_detail {

constexpr float kStep = static_cast<float>(Clock::kFixedDeltaTime);

inline b2Vec2 ToB2(const glm::vec3& p) { return {p.x, p.z}; }

// Box2D angle of an object's rotation: minus its yaw.
inline float AngleOf(const glm::quat& q) { return -glm::radians(Transform::EulerFromQuat(q).y); }

inline bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline bool Near(const glm::vec3& a, const glm::vec3& b) {
    return std::abs(a.x - b.x) < 1e-5f && std::abs(a.y - b.y) < 1e-5f && std::abs(a.z - b.z) < 1e-5f;
}
inline bool Near(const glm::quat& a, const glm::quat& b) {
    return std::abs(a.x - b.x) < 1e-6f && std::abs(a.y - b.y) < 1e-6f && std::abs(a.z - b.z) < 1e-6f &&
           std::abs(a.w - b.w) < 1e-6f;
}

inline Collider* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider*>(f->GetUserData().pointer); }
inline int LayerOf(const b2Fixture* f) { return f->GetFilterData().categoryBits; }
// Queries read the object's layer itself, so a change is seen at once.
inline int QueryLayerOf(b2Fixture* f) { return ColliderOf(f)->gameObject().layer & (Physics::kLayerCount - 1); }

}  // namespace lf::physics_detail
