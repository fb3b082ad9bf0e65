#pragma once
// The Warrior's sword: a trigger child of the hero (tagged "WarriorOnly"). A zombie entering it
// sends "ZombieHit"; the sword hurts it while a swing's hit window is open and shoves it away in any
// case. The hit window is opened and closed by events of the "Warrior Atacando" animation.

#include "attacks/attack_values.h"
#include "platform/component.h"
#include "platform/object.h"
#include "shared/codes.h"

namespace lf {

class Animator;

class SwordScript : public Behaviour {
public:
    // Animation events of "Warrior Atacando", delivered as named messages on the hero's object
    // (the animator's) and handed on to the sword.
    static constexpr const char* kHitWindowOpen = "SwordHitOpen";
    static constexpr const char* kHitWindowClose = "SwordHitClose";
    static constexpr const char* kSwingState = "Warrior Atacando";

    // Template values, but the owner: this phone's player index, read at set-up.
    AttackValues attack{.damage = 90, .spell = attack_kind::kSword, .pushForce = 25};
    bool attacking = false;

    void OnStart() override;
    void OnDeactivate() override;
    void OnTick() override;
    bool OnMessage(std::string_view name, const MessageArg& arg) override;

    void ZombieHit(GameObject& zombie);

private:
    Ref<Animator> heroAnimator_;
};

}  // namespace lf
