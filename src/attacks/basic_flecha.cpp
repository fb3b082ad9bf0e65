/*
 * Flies a reusable arrow from activation to deactivation. Activation rolls the critical hit and
 * then the pierce, which makes the collider either a trigger, so the arrow passes through a zombie
 * and rolls again, or solid, so it stops at what it hits. The physics tick ends the flight once
 * the range is passed or the time stuck in something has run out. Ending it puts the arrow back
 * under its first parent and deactivates it, and contacts count only between those two points,
 * while initialized is set.
 */
#include "attacks/basic_flecha.h"

#include <cmath>

#include "attacks/attack_util.h"
#include "platform/game_object.h"
#include "platform/world.h"
#include "shared/layers.h"
#include "shared/tags.h"
#include "zombies/zombie.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

namespace {
constexpr Color kCriticalTint{1, 0, 0, 1};
constexpr Color kBlackTint{0, 0, 0, 1};
constexpr Color kPlainTint{1, 1, 1, 1};
}  // namespace

void BasicFlecha::OnCreate() {
    collider_ = gameObject().GetComponent<BoxCollider>();
    body_ = gameObject().GetComponent<RigidBody>();
    sprite_ = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    // Remembered because a hit moves the arrow under the zombie; Destroy needs the way back.
    homeParent_ = gameObject().parent();
    if (!FireParticles) FireParticles = gameObject().FindChild("FireParticles");
}

// The bonuses are written into attack.damage itself, so the firer has to set it afresh before each
// activation. Otherwise two critical shots in a row would turn 10 into 20 and then 40.
void BasicFlecha::OnActivate() {
    if (collider_ != nullptr) collider_->SetEnabled(true);
    if (body_ != nullptr) body_->SetKinematic(false);
    zombiePierced.Reset();
    initialposition = transform().position();
    collisioned = false;
    gameObject().layer = layer::kArrows;

    // A critical arrow gets no black-arrow bonus.
    const float r = world().random.Value();
    Color tint = kPlainTint;
    // One roll decides. With critChance 0.2 and damage 10, a roll of 0.1 gives 20 and the red
    // tint; a roll of 0.5 on a black arrow with a bonus of 5 gives 15 and the black tint.
    if (r < critChance) {
        attack.damage *= 2;
        tint = kCriticalTint;
    } else if (blackArrow) {
        attack.damage += blackArrowBonus;
        tint = kBlackTint;
    }
    if (sprite_ != nullptr) sprite_->color = tint;

    if (fireArrows && FireParticles) FireParticles->SetActive(true);
    CalcPiercing();
    initialized = true;
}

void BasicFlecha::CalcPiercing() {
    if (!piercing) {
        if (collider_ != nullptr) collider_->SetTrigger(false);
        return;
    }
    // Zero means that nothing has been pierced in this flight, which is why Destroy and
    // OnDeactivate both clear the chance.
    if (piercingChance != 0.0f) {  // a pierce just happened: weaker from now on
        piercingChance *= kPierceFalloff;
        // The cast drops the fraction: with a falloff of 0.5, damage 25 would become 12.
        attack.damage = static_cast<int>(static_cast<float>(attack.damage) * kPierceFalloff);
    } else {
        piercingChance = initialPiercingChance;
    }
    if (collider_ != nullptr) collider_->SetEnabled(true);
    if (body_ != nullptr) body_->SetKinematic(false);
    const float r = world().random.Value();
    // A trigger leads to OnTriggerEnter and another possible pierce; a solid collider leads to
    // OnCollisionEnter, which ends the flight.
    if (collider_ != nullptr) collider_->SetTrigger(r < piercingChance);
}

void BasicFlecha::OnTriggerEnter(Collider& other) {
    if (!initialized) return;
    GameObject& o = other.gameObject();
    if (o.CompareTag(tag::kZombie)) {
        // Only the last pierced zombie is remembered, so touching it again at once does no second
        // damage.
        if (!piercing || zombiePierced == &o) return;
        zombiePierced = &o;
        if (Zombie* z = ZombieOf(o)) {
            z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
            z->Push(static_cast<float>(attack.pushForce), -direction, attack.owner, attack.spell);
            if (fireArrows) z->Burn(fireArrowDps, attack.owner);
        }
        PlaySoundAt(world(), sound_name::kArrowHitZombie, transform().position());
        // Rolled after the damage, so this zombie takes the full value and only the next one the
        // reduced value.
        CalcPiercing();
    } else if (o.CompareTag(tag::kPared) || o.CompareTag(tag::kPuerta) ||
               o.CompareTag(tag::kStuff)) {
        StickToTheWallGoddamit();
    }
}

// A trigger is not stopped by walls, so the body is frozen here. A repeated contact restarts the
// stuck time but makes no second sound.
void BasicFlecha::StickToTheWallGoddamit() {
    if (!collisioned) PlaySoundAt(world(), sound_name::kArrowHitWall, transform().position());
    if (body_ != nullptr) body_->SetKinematic(true);
    if (collider_ != nullptr) collider_->SetTrigger(false);
    destroyTime = world().clock.time() + kStuckSeconds;
    collisioned = true;
}

void BasicFlecha::OnCollisionEnter(const Collision& collision) {
    if (!initialized) return;
    // The first contact settles the outcome: after a wall contact sets collisioned, a zombie later
    // in the same list is not hurt.
    for (const ContactPoint& contact : collision.contacts) {
        GameObject* other = ContactObject(contact, collision);
        if (other != nullptr && other->CompareTag(tag::kZombie) && !collisioned) {
            if (collider_ != nullptr) collider_->SetEnabled(false);
            // A zombie that was just pierced still stops the arrow, but is neither hurt again nor
            // made its carrier.
            if (!(zombiePierced == other)) HitZombie(*other);
            if (body_ != nullptr) body_->SetKinematic(true);
            destroyTime = world().clock.time() + kStuckSeconds;
            collisioned = true;
            return;
        }
        if (!collisioned) PlaySoundAt(world(), sound_name::kArrowHitWall, transform().position());
        if (body_ != nullptr) body_->SetKinematic(true);
        if (collider_ != nullptr) collider_->SetEnabled(false);
        collisioned = true;
        destroyTime = world().clock.time() + kStuckSeconds;
    }
}

// Sticks into the zombie's sprite so the arrow rides along with it, and hurts it once.
void BasicFlecha::HitZombie(GameObject& zombieObject) {
    Zombie* z = ZombieOf(zombieObject);
    if (z != nullptr) z->Push(static_cast<float>(attack.pushForce), -direction, attack.owner, attack.spell);
    GameObject* carrier =
        zombieObject.childCount() > 0 ? zombieObject.GetChild(0) : &zombieObject;
    gameObject().SetParent(carrier, true);
    PlaySoundAt(world(), sound_name::kArrowHitZombie, transform().position());
    world().log.Debug("Absorvido por Zombie");
    // Pushes the arrow in along its heading: yaw 0 gives an offset of (kStickDepth, 0, 0), yaw 90
    // about (0, 0, -kStickDepth).
    const float yaw = transform().eulerAngles().y;
    transform().Translate(glm::vec3(kStickDepth * std::cos(-kDegToRad * yaw), 0.0f,
                                    kStickDepth * std::sin(-kDegToRad * yaw)));
    if (z != nullptr) {
        z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
        if (fireArrows) z->Burn(fireArrowDps, attack.owner);
    }
}

void BasicFlecha::OnPhysicsTick() {
    // Range counts only in flight, as the straight line from the activation point; a stuck arrow
    // waits for destroyTime instead.
    if (!collisioned && glm::distance(initialposition, transform().position()) > attack.distance) {
        Destroy();
        return;
    }
    if (collisioned && world().clock.time() > destroyTime) Destroy();
}

void BasicFlecha::ResetBody() {
    if (collider_ != nullptr) collider_->SetEnabled(true);
    if (body_ != nullptr) {
        body_->SetKinematic(false);
        body_->SetVelocity(glm::vec3(0.0f));
        body_->SetAngularVelocity(0.0f);
    }
}

void BasicFlecha::Destroy() {
    if (gameObject().parent() != homeParent_.get()) gameObject().SetParent(homeParent_.get(), true);
    collisioned = false;
    ResetBody();
    zombiePierced.Reset();
    piercingChance = 0.0f;
    initialized = false;
    gameObject().SetActive(false);
}

void BasicFlecha::DestroyByZombie() {
    world().log.Debug("FlechaDestroyedByZombie");
    if (gameObject().parent() == homeParent_.get()) world().log.Debug("FlechaUnparentedCorrectly");
    Destroy();
}

// Fire and black arrow last for one activation, so the firer sets them again each time. fireArrows
// must stay set until here, as the particles are switched off only under it.
void BasicFlecha::OnDeactivate() {
    ResetBody();
    piercingChance = 0.0f;
    if (fireArrows) {
        if (FireParticles) FireParticles->SetActive(false);
        fireArrows = false;
    }
    blackArrow = false;
    zombiePierced.Reset();
    gameObject().layer = layer::kArrows;
    initialized = false;
}

}  // namespace lf
