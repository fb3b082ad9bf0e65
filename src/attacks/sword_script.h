#pragma once
// The Warrior's sword: a trigger child of the hero (tagged "WarriorOnly"). A zombie entering it
// sends "ZombieHit"; the sword hurts it while a swing's hit window is open and shoves it away in any
// case. The hit window is opened and closed by events of the "Warrior Atacando" animation.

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

    int damage = 90;     // template value
    int owner = 0;       // this phone's player index
    int spell = attack_kind::kSword;  // template value
    int pushForce = 25;  // template value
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
