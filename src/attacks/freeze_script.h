#pragma once
// The Mage's freeze (pool "MageFreezePooler"): a zone placed at the spawn point. For one second it
// hurts, pushes and stuns every zombie inside (the slow that follows waits for the stun to end),
// then only its effect lingers for 1.1 s before it returns to the pool.

#include "attacks/attack_values.h"
#include "platform/component.h"

namespace lf {

class Animator;
class Collider;
class Light2D;
class SpriteRenderer;

class FreezeScript : public Behaviour {
public:
    static constexpr float kActiveSeconds = 1.0f;
    static constexpr float kLingerSeconds = 1.1f;
    static constexpr float kSlowAmount = 0.8f;

    AttackValues attack{.spell = attack_kind::kFreezeOrTrap};  // damage per accepted hit
    float StunDuration = 0.0f;
    float effectTime = 0.0f;
    bool onlyEffects = false;
    bool toDisappear = false;
    float disappearTime = 0.0f;

    void OnCreate() override;
    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnTriggerStay(Collider& other) override;

    void Destroy();

private:
    void ShowZone(bool on);

    Collider* collider_ = nullptr;  // the capsule
    SpriteRenderer* sprite_ = nullptr;
    Light2D* light_ = nullptr;
    Animator* animator_ = nullptr;
};

}  // namespace lf
