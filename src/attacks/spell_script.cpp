/*
 * Takes a pooled spell from flying ball to burning area and back. A collision or the range check
 * calls Explode(), which turns the solid collider into a larger trigger; OnTriggerStay then does
 * the harm until the area closes and Destroy() restores the ball. The flags follow that path:
 * `spawned` allows an explosion, `exploded` turns on the area, `done` marks the closing. The
 * attack and slow values must be written before activation, which copies some of them.
 */
#include "attacks/spell_script.h"

#include "attacks/attack_util.h"
#include "platform/animation/animator.h"
#include "platform/world.h"
#include "shared/codes.h"
#include "shared/tags.h"
#include "zombies/zombie.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void SpellScript::OnCreate() {
    collider_ = gameObject().GetComponent<BoxCollider>();
    body_ = gameObject().GetComponent<RigidBody>();
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
    sprite_ = gameObject().GetComponent<SpriteRenderer>();
    // The ball's look is kept here because Explode() overwrites it and Destroy() has to put it
    // back.
    if (sprite_ != nullptr) {
        flyingSpriteSize_ = sprite_->size;
        flyingSortingOrder_ = sprite_->sortingOrder;
    }
}

void SpellScript::OnActivate() {
    damage = static_cast<float>(attack.damage);
    slowInfo = {slowDuration, slowAmount};
    if (collider_ != nullptr) collider_->SetTrigger(false);
    initialposition = transform().position();
    // A ball activated with zero damage never explodes, neither on impact nor at its range.
    spawned = damage != 0.0f;
    if (animator_ != nullptr) animator_->Play("Viajando");
}

void SpellScript::OnCollisionEnter(const Collision& collision) {
    if (!collision.contacts.empty()) {
        // Only the first contact counts for the direct hit; whatever it is, the explosion below
        // follows.
        GameObject* other = ContactObject(collision.contacts.front(), collision);
        if (other != nullptr && other->CompareTag(tag::kZombie)) {
            world().log.Debug("Explota en Zombie");
            if (Zombie* z = ZombieOf(*other)) {
                z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
                z->Push(static_cast<float>(attack.pushForce),
                        FlatDelta(transform().position(), other->transform().position()), attack.owner,
                        attack.spell);
            }
        } else {
            world().log.Debug("Explota en pared");
        }
    }
    if (!exploded && spawned) {
        world().log.Debug("Exploto por choque");
        if (collider_ != nullptr) collider_->SetTrigger(true);
        Explode();
    }
}

void SpellScript::Explode() {
    if (body_ != nullptr) {
        body_->SetKinematic(true);
        body_->SetVelocity(glm::vec3(0.0f));
    }
    damage = AOEDamage;
    // The direct hit has already pushed with the old force by now. The 0 stays after the return to
    // the pool, so the force has to be written again for the next cast.
    attack.pushForce = 0;
    if (collider_ != nullptr) {
        collider_->SetTrigger(true);
        collider_->SetSize(areaSize);
    }
    if (sprite_ != nullptr) {
        // The default area of 4 by 4 is drawn 4.4 by 4.4, while the collider keeps 4 by 4.
        sprite_->size = glm::vec2(areaSize.x, areaSize.y) * areaSpriteScale;
        sprite_->sortingOrder = areaSortingOrder;
    }
    if (animator_ != nullptr) animator_->SetBool("exploded", true);
    exploded = true;
    PlaySoundAt(world(), sound_name::kFireExplosion, transform().position());
    disappearTime = world().clock.time() + duration;
}

void SpellScript::OnTriggerStay(Collider& other) {
    if (!exploded) return;
    GameObject& o = other.gameObject();
    if (!o.CompareTag(tag::kZombie)) return;
    Zombie* z = ZombieOf(o);
    if (z == nullptr) return;
    z->Burn(AOEDamage, attack.owner);
    // An AOEDamage of 0.5 asks for 150 damage here, under its own attack kind rather than that of
    // the direct hit.
    z->ApplyDamage(attack.owner, attack_kind::kFireArea, AOEDamage * kAreaDamageFactor);
    z->Slow(slowInfo);
}

void SpellScript::OnPhysicsTick() {
    const float now = world().clock.time();
    if (!exploded && spawned && glm::distance(initialposition, transform().position()) > attack.distance) {
        world().log.Debug("Exploto por distancia");
        Explode();
    }
    // Tested before the closing starts, and Desaparece() moves disappearTime on, so the closing
    // animation gets its 0.25 s. With a duration of 3, an explosion at 10 s closes just after 13 s
    // and is gone about 0.25 s later. `exploded` stays set meanwhile, so the area still harms.
    if (now > disappearTime && done) {
        Destroy();
        return;
    }
    if (now > disappearTime && exploded && !done) Desaparece();
}

void SpellScript::Desaparece() {
    if (animator_ != nullptr) animator_->Play("Desaparece");
    disappearTime = world().clock.time() + kClosingSeconds;
    done = true;
}

// OnActivate clears neither `exploded` nor `done`, so a spell must go back to the pool through
// here to fly as a ball again.
void SpellScript::Destroy() {
    done = false;
    spawned = false;
    exploded = false;
    attack.distance = kPooledDistance;
    if (body_ != nullptr) body_->SetKinematic(false);
    if (collider_ != nullptr) {
        collider_->SetSize(flyingSize);
        collider_->SetEnabled(true);
        collider_->SetTrigger(false);
    }
    if (sprite_ != nullptr) {
        sprite_->size = flyingSpriteSize_;
        sprite_->sortingOrder = flyingSortingOrder_;
    }
    if (animator_ != nullptr) animator_->SetBool("exploded", false);
    gameObject().SetActive(false);
}

}  // namespace lf
