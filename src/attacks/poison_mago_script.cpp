/*
 * Moves a pooled cloud from its activation point until it has gone farther than attack.distance.
 * Zombies it overlaps on the way are poisoned, pushed and slowed through the trigger callback,
 * which never ends the flight. The range check in the physics tick does that, by calling
 * Destroy().
 */
#include "attacks/poison_mago_script.h"

#include "attacks/attack_util.h"
#include "platform/world.h"
#include "shared/codes.h"
#include "shared/tags.h"
#include "zombies/zombie.h"

namespace lf {

void PoisonMagoScript::OnCreate() {
    collider_ = gameObject().GetComponent<Collider>();
    body_ = gameObject().GetComponent<RigidBody>();
}

void PoisonMagoScript::OnActivate() {
    initialposition = transform().position();
    if (body_ != nullptr) body_->SetKinematic(false);
    if (collider_ != nullptr) collider_->SetEnabled(true);
}

void PoisonMagoScript::OnTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    if (!o.CompareTag(tag::kZombie)) return;
    Zombie* z = ZombieOf(o);
    if (z == nullptr) return;
    // Poison takes only the percentage and the owner; attack.spell marks the push alone.
    z->Poison(PoisonPercentage, attack.owner);
    // The zombie is thrown away from the direction given, so hand it the cloud's travel reversed.
    const glm::vec3 v = body_ != nullptr ? body_->velocity() : glm::vec3(0.0f);
    z->Push(static_cast<float>(attack.pushForce), glm::vec2(-v.x, -v.z), attack.owner,
            attack.spell);
    z->Slow(slowDuration, slowAmount);
}

void PoisonMagoScript::OnPhysicsTick() {
    // There is no time limit here: a cloud that stays within its range of the start point stays
    // active.
    if (glm::distance(initialposition, transform().position()) <= attack.distance) return;
    if (body_ != nullptr) body_->SetKinematic(true);
    if (collider_ != nullptr) collider_->SetEnabled(false);
    Destroy();
}

// Leaves the body movable, at rest and with its collider on, so that the speed of this flight is
// not carried into the next one.
void PoisonMagoScript::Destroy() {
    if (body_ != nullptr) {
        body_->SetKinematic(false);
        body_->SetVelocity(glm::vec3(0.0f));
    }
    if (collider_ != nullptr) collider_->SetEnabled(true);
    gameObject().SetActive(false);
}

}  // namespace lf
