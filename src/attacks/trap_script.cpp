/*
 * Runs a trap through arming, waiting and a final warning, all timed in the physics tick. It ends
 * either when its time runs out or when a zombie touches it while armed, and both ways go through
 * Destroy(). `armed` is the key state: it lets the trap spring and makes disappearTime valid.
 */
#include "attacks/trap_script.h"

#include "attacks/attack_util.h"
#include "platform/animation/animator.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/tags.h"
#include "zombies/zombie.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void TrapScript::OnCreate() { animator_ = gameObject().GetComponentInChildren<Animator>(true); }

void TrapScript::OnActivate() {
    // disappearTime still holds the value of the last use; with `armed` false it is ignored until
    // arming writes a new one.
    armed = false;
    ending = false;
    armedTime = world().clock.time() + kArmingSeconds;
    if (animator_ != nullptr) animator_->Play("SettingUpTrap");
}

void TrapScript::OnPhysicsTick() {
    const float now = world().clock.time();
    if (now > disappearTime && armed) {
        Destroy();
        return;
    }
    if (now > armedTime && !armed) {
        armed = true;
        disappearTime = now + TrapDuration;
    }
    // With a TrapDuration of 20, a trap set at 0 s arms just after 1.5 s, warns from about 16.5 s
    // and leaves after about 21.5 s. With less than 5, the warning starts in the tick that arms
    // it.
    if (disappearTime < now + kWarningSeconds && armed && !ending) {
        if (animator_ != nullptr) animator_->Play("LittleTimeTrap");
        ending = true;
    }
}

void TrapScript::OnTriggerStay(Collider& other) {
    GameObject& o = other.gameObject();
    if (!armed || !o.CompareTag(tag::kZombie)) return;
    if (Zombie* z = ZombieOf(o)) {
        z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
        z->Push(static_cast<float>(attack.pushForce),
                FlatDelta(transform().position(), o.transform().position()), attack.owner, attack.spell);
    }
    o.SendMessage(message::kStun, StunDuration, false);
    PlaySoundAt(world(), sound_name::kTrapSnap, transform().position());
    // Clears `armed` at once, so a second zombie touching the trap in the same step no longer sets
    // it off.
    Destroy();
}

void TrapScript::Destroy() {
    armed = false;
    ending = false;
    gameObject().SetActive(false);
}

}  // namespace lf
