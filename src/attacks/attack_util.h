#pragma once
// Small helpers the attacks share: the engine parts they drive and the (X, Z) geometry of hits.

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"

namespace lf {

class Zombie;

// Degrees to radians as the game's facing formulas store it.
inline constexpr float kDegToRad = 0.01745f;

// (X, Z) of a − b: the push direction "from b towards a" the zombie operations take.
inline glm::vec2 FlatDelta(const glm::vec3& a, const glm::vec3& b) {
    return glm::vec2(a.x - b.x, a.z - b.z);
}

// The object on the other side of a contact point.
inline GameObject* ContactObject(const ContactPoint& contact, const Collision& collision) {
    if (contact.otherCollider != nullptr) return &contact.otherCollider->gameObject();
    return collision.gameObject;
}

// The zombie behaviour of an object tagged "Zombie" (on it or on an ancestor), or null.
Zombie* ZombieOf(GameObject& object);

}  // namespace lf
