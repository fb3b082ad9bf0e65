#pragma once
// The Archer's trap (pool "TrapPooler"): set at the hero's feet, it arms after 1.5 s, warns in its
// last 5 s, and springs on the first zombie that touches it while armed: damage, push and stun.

#include "attacks/attack_values.h"
#include "platform/component.h"

namespace lf {

class Animator;

class TrapScript : public Behaviour {
public:
    static constexpr float kArmingSeconds = 1.5f;
    static constexpr float kWarningSeconds = 5.0f;

    AttackValues attack{.spell = attack_kind::kFreezeOrTrap};  // damage when it springs
    float TrapDuration = 0.0f;
    float StunDuration = 0.0f;
    float armedTime = 0.0f;
    bool armed = false;
    bool ending = false;
    float disappearTime = 0.0f;

    void OnCreate() override;
    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnTriggerStay(Collider& other) override;

    void Destroy();

private:
    Animator* animator_ = nullptr;
};

}  // namespace lf
