/*
 * Turns messages into sword hits. Animation events open and close the hit window, kept in
 * `attacking`, and a zombie's message leads to ZombieHit(), which always pushes but deals damage
 * only while the window is open. The tick and deactivation also close the window, for swings whose
 * closing event never arrives.
 */
#include "attacks/sword_script.h"

#include "attacks/attack_util.h"
#include "platform/animation/animator.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "zombies/zombie.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void SwordScript::OnStart() {
    attack.owner = world().settings.GetInt(settings_key::kCurrentPlayer);
    GameObject* hero = gameObject().parent();
    // The search starts at the parent and goes upward, so it does not begin at the sword's own
    // object.
    if (hero != nullptr) heroAnimator_ = hero->GetComponentInParent<Animator>();
}

void SwordScript::OnDeactivate() { attacking = false; }

// A swing cut short (the hero was hit, or another state took over) closes the window too.
void SwordScript::OnTick() {
    if (attacking && heroAnimator_ && !heroAnimator_->IsInState(kSwingState)) attacking = false;
}

bool SwordScript::OnMessage(std::string_view name, const MessageArg& arg) {
    if (name == message::kZombieHit) {
        if (const auto* zombie = std::get_if<Ref<GameObject>>(&arg))
            if (GameObject* z = zombie->get()) ZombieHit(*z);
        // The message counts as handled even if it carries no object or the object is gone; only
        // unknown names return false.
        return true;
    }
    if (name == kHitWindowOpen) {
        attacking = true;
        return true;
    }
    if (name == kHitWindowClose) {
        attacking = false;
        return true;
    }
    return false;
}

void SwordScript::ZombieHit(GameObject& zombie) {
    Zombie* z = ZombieOf(zombie);
    if (z == nullptr) return;
    if (attacking) z->ApplyDamage(attack.owner, attack.spell, static_cast<float>(attack.damage));
    if (attacking) PlaySoundAt(world(), sound_name::kSwordHit, zombie.transform().position());
    // Outside the window this is all that happens: the zombie is shoved without damage or sound.
    z->Push(static_cast<float>(attack.pushForce),
            FlatDelta(transform().position(), zombie.transform().position()), attack.owner, attack.spell);
}

}  // namespace lf
