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

// Box2D angle of an object's rotation: minus its yaw, -radians(Transform::EulerFromQuat(q).y)
// to the bit. Only the yaw's part of that computation is done here (the same operations on the
// same numbers), since the sync turns every walking zombie each step; a test holds the two equal.
inline float AngleOf(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Column-major: row r, column c is m[c][r]. sin x is -m[2][1]; away from gimbal lock the yaw
    // is atan2(m[2][0], m[2][2]), in it the whole turn is atan2(-m[0][2], m[0][0]).
    const float sx = glm::clamp(-m[2][1], -1.0f, 1.0f);
    const float y = std::abs(sx) < 0.99999f ? std::atan2(m[2][0], m[2][2]) : std::atan2(-m[0][2], m[0][0]);
    float d = std::fmod(glm::degrees(y), 360.0f);  // into [0, 360) as EulerFromQuat puts it
    if (d < 0.0f) d += 360.0f;
    if (d >= 360.0f - 1e-4f) d = 0.0f;
    return -glm::radians(d);
}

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
