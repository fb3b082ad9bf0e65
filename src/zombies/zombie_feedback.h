#pragma once
// What a player sees of a zombie's hits: a brief white flash over its body on every accepted hit,
// and, at its death, a short fading puff where it fell (the zombie itself leaves play at once,
// back to its pool), and the damage as a floating number (DamageNumbers, found once per
// activation). The zombie calls Hit and Died; the flash is a child of the zombie's sprite
// drawing the same picture additively, the puff an object of its own made once.

#include "platform/world.h"

namespace lf {

class DamageNumbers;
class SpriteRenderer;

class ZombieFeedback : public Behaviour {
public:
    Ref<GameObject> body;   // the zombie's drawn sprite
    Ref<GameObject> flash;  // child of `body`: additive SpriteRenderer, inactive between hits
    static constexpr float kFlashSeconds = 0.1f;   // game time
    static constexpr float kPuffSeconds = 0.35f;   // game time
    static constexpr float kFlashAlpha = 0.85f;

    // `damage` the hit took; `tick` for damage over time (burning, poison, the fire area).
    void Hit(float damage = 0.0f, bool tick = false);
    void Died(float damage = 0.0f);
    // The flash alone, and the number alone (a LAN client showing the host's hits).
    void Flash();
    void Number(float damage, bool tick);
    bool flashing() const { return flash && flash->activeSelf(); }

    void OnActivate() override;
    void OnTick() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    float flashEnd_ = 0.0f;
    Ref<GameObject> puff_;
    Ref<DamageNumbers> numbers_;
};

// The puff left where a zombie died: grows a little and fades, then switches itself off.
class ZombieDeathPuff : public Behaviour {
public:
    float startedAt = 0.0f;  // game time
    float seconds = ZombieFeedback::kPuffSeconds;
    void OnTick() override;
};

}  // namespace lf
