/*
 * Drives a zone through two timed phases. Until effectTime, zombies inside are hurt, pushed,
 * stunned and slowed; then the zone is hidden and does nothing more until disappearTime, when the
 * object is deactivated. `onlyEffects` separates the phases, and `toDisappear` tells whether
 * disappearTime belongs to the current use.
 */
#include "attacks/freeze_script.h"

#include "attacks/attack_util.h"
#include "lights/light2d.h"
#include "platform/animation/animator.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/tags.h"
#include "zombies/zombie.h"

namespace lf {

void FreezeScript::OnCreate() {
    // The capsule is preferred; another collider on the object serves if there is none.
    collider_ = gameObject().GetComponent<CapsuleCollider>();
    if (collider_ == nullptr) collider_ = gameObject().GetComponent<Collider>();
    sprite_ = gameObject().GetComponentInChildren<SpriteRenderer>(true);
    light_ = gameObject().GetComponentInChildren<Light2D>(true);
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
}

void FreezeScript::OnActivate() {
    if (animator_ != nullptr) animator_->Play("FreezeExpand");
    effectTime = world().clock.time() + kActiveSeconds;
    toDisappear = false;
    onlyEffects = false;
}

void FreezeScript::OnTriggerStay(Collider& other) {
    if (onlyEffects) return;
    GameObject& o = other.gameObject();
    if (!o.CompareTag(tag::kZombie)) return;
    if (Zombie* z = ZombieOf(o)) {
        z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
        z->Push(static_cast<float>(attack.pushForce),
                FlatDelta(transform().position(), o.transform().position()), attack.owner, attack.spell);
    }
    // The stun goes out as a message to the object, so it is sent even when ZombieOf finds no
    // Zombie.
    o.SendMessage(message::kStun, StunDuration, false);
    if (Zombie* z = ZombieOf(o)) z->Slow(StunDuration, kSlowAmount);
}

void FreezeScript::ShowZone(bool on) {
    if (collider_ != nullptr) collider_->SetEnabled(on);
    if (sprite_ != nullptr) sprite_->SetEnabled(on);
    if (light_ != nullptr) light_->SetLightEnabled(on);
}

void FreezeScript::OnPhysicsTick() {
    const float now = world().clock.time();
    // The flag matters because disappearTime still holds the past time of the last use when the
    // zone is activated again. Activated at 10 s, the zone is hidden just after 11 s and leaves
    // about 1.1 s later.
    if (now > disappearTime && toDisappear) {
        // Switched back on before leaving, because OnActivate does not do it and the next use
        // would start hidden and without a collider.
        ShowZone(true);
        Destroy();
        return;
    }
    if (now > effectTime && !onlyEffects) {
        ShowZone(false);
        onlyEffects = true;
        toDisappear = true;
        disappearTime = now + kLingerSeconds;
    }
}

void FreezeScript::Destroy() { gameObject().SetActive(false); }

}  // namespace lf
