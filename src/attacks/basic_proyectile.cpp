/*
 * Carries a pooled bolt through one flight. Activation records the start point; then either a
 * collision or the range check in the physics tick stops the bolt, and a later tick deactivates it
 * once destroyTime has passed. `collisioned` ties these paths together: while it is set there are
 * no more hits or range checks, and the countdown runs.
 */
#include "attacks/basic_proyectile.h"

#include "attacks/attack_util.h"
#include "platform/animation/animator.h"
#include "platform/world.h"
#include "shared/tags.h"
#include "zombies/zombie.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void BasicProyectile::OnCreate() {
    collider_ = gameObject().GetComponent<Collider>();
    body_ = gameObject().GetComponent<RigidBody>();
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
}

void BasicProyectile::OnActivate() {
    initialposition = transform().position();
    collisioned = false;
    if (body_ != nullptr) body_->SetKinematic(false);
    if (collider_ != nullptr) collider_->SetEnabled(true);
    if (animator_ != nullptr) animator_->Play("BasicAttackAnimation");
}

void BasicProyectile::OnCollisionEnter(const Collision& collision) {
    // Contacts are searched until a zombie turns up, and the break then limits the harm to that
    // one, even if the bolt touches two at once. Contacts with other things are skipped, but the
    // bolt still ends in Collided().
    for (const ContactPoint& contact : collision.contacts) {
        GameObject* other = ContactObject(contact, collision);
        if (other == nullptr || !other->CompareTag(tag::kZombie) || collisioned) continue;
        if (Zombie* z = ZombieOf(*other)) {
            z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
            z->Push(static_cast<float>(attack.pushForce),
                    FlatDelta(transform().position(), other->transform().position()), attack.owner, attack.spell);
            if (slowAmount > 0.0f) z->Slow(slowDuration, slowAmount);
        }
        break;
    }
    if (!collisioned) Collided();
}

// Sets `collisioned` but not destroyTime, so a caller must write destroyTime in the same step.
// Otherwise the value left from an earlier flight would send the bolt back on the next tick.
void BasicProyectile::Stop() {
    if (body_ != nullptr) body_->SetKinematic(true);
    if (collider_ != nullptr) collider_->SetEnabled(false);
    collisioned = true;
}

void BasicProyectile::Collided() {
    PlaySoundAt(world(), sound_name::kBoltHit, transform().position());
    if (animator_ != nullptr) animator_->Play("BasicCollision");
    Stop();
    destroyTime = world().clock.time() + kHitLinger;
}

void BasicProyectile::OnPhysicsTick() {
    const float now = world().clock.time();
    // Straight-line distance from the start, not the length of the path flown.
    if (!collisioned && glm::distance(initialposition, transform().position()) > attack.distance) {
        Stop();
        destroyTime = now + kRangeLinger;
        if (animator_ != nullptr) animator_->Play("BasicDisappear");
    }
    if (collisioned && now > destroyTime) Destroy();
}

void BasicProyectile::Destroy() {
    collisioned = false;
    if (body_ != nullptr) body_->SetKinematic(false);
    if (collider_ != nullptr) collider_->SetEnabled(true);
    gameObject().SetActive(false);
}

}  // namespace lf
