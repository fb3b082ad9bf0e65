// The zombie's damage intake and status effects: every attack hurts, pushes, slows, poisons,
// burns or freezes a zombie through these, rate-limited per (dealer, attack kind). A follower (a
// LAN client's zombie) takes none of them: the host's zombie does.

#include <string>

#include "platform/audio/sound_effects.h"
#include "platform/physics/rigid_body.h"
#include "shared/sound_names.h"
#include "zombies/zombie.h"
#include "zombies/zombie_feedback.h"

namespace lf {

namespace {

constexpr float kDamageGate = 0.1f;
constexpr float kFreezeDamageGate = 0.5f;  // kind 2: freeze and trap
constexpr float kPushGate = 0.1f;
constexpr float kAreaPushGate = 1.0f;  // kinds 2 and 7: freeze, trap, poison cloud

bool InTables(int dealer, int kind) {
    return dealer >= kMinPlayerIndex && dealer <= kMaxPlayerIndex && kind >= 0 && kind < attack_kind::kCount;
}

}  // namespace

void Zombie::ApplyDamage(int damageDealer, int spell, float damage) {
    if (follower_ || !spawned || !InTables(damageDealer, spell)) return;
    const float now = world().clock.time();
    float& last = lastTimehitBy[static_cast<size_t>(damageDealer)][static_cast<size_t>(spell)];
    const float gate = spell == attack_kind::kFreezeOrTrap ? kFreezeDamageGate : kDamageGate;
    if (now > last + gate) {
        last = now;
        health -= damage;
        damageTaken_ += damage;
        auto* feedback = gameObject().GetComponent<ZombieFeedback>();
        if (health <= 0.0f) {
            killedBy = damageDealer;
            killedWith = spell;
            fatalDamage_ = damage;
            // Which player's attack of which kind killed: on a LAN phone a teammate's replayed
            // attacks kill too, credited to the teammate.
            world().log.Debug("Zombie killed by player " + std::to_string(damageDealer) + " with attack kind " +
                              std::to_string(spell) + ".");
            if (feedback != nullptr) feedback->Died(damage);
            PlaySoundAt(world(), sound_name::kZombieDeath, transform().position());
            Destroy();
            return;
        }
        const bool tick = spell == attack_kind::kDamageOverTime || spell == attack_kind::kFireArea;
        ++hits_;
        if (!tick) ++blows_;
        if (feedback != nullptr) feedback->Hit(damage, tick);
        // Blows grunt; the steady ticks of burning, poison and the fire area do not.
        if (!tick) PlaySoundAt(world(), sound_name::kZombieHit, transform().position());
    }
    // Accepted or not, the bar shows for another second.
    if (myHpbar && !myHpbar.shown() && !dieing) {
        myHpbar.PlaceOver(transform().position());
        myHpbar.Show(true);
        mostrandoVida = true;
    }
    myHpbar.SetHealth(maxHealth > 0.0f ? health / maxHealth : 0.0f);
    SetLifeFill(now);
    tiempoVida = now + 1.0f;
}

void Zombie::Push(float force, glm::vec2 direction, int pusher, int spell) {
    if (follower_ || !spawned || force == 0.0f || !InTables(pusher, spell)) return;
    const float now = world().clock.time();
    float& last = lastTimePushBy[static_cast<size_t>(pusher)][static_cast<size_t>(spell)];
    const bool area = spell == attack_kind::kFreezeOrTrap || spell == attack_kind::kPoisonCloudPush;
    if (!(now > last + (area ? kAreaPushGate : kPushGate))) return;
    const float length = glm::length(direction);
    if (length > 0.0f && body_) {
        const glm::vec2 d = direction / length;
        const float m = force * 0.1f * (1.0f - pushResistance);
        body_->AddForce(glm::vec3(-m * d.x, 0.0f, -m * d.y), ForceMode::VelocityChange);
    }
    last = now;
}

void Zombie::Slow(float slowDuration, float slowAmount) {
    if (follower_) return;
    if (stunned) {
        if (slowAmount > queuedSlowAmount) {
            queuedSlowAmount = slowAmount;
            queuedSlowDuration = slowDuration;
            queuedSlow = true;
        }
        return;
    }
    const float target = (1.0f - slowAmount) * initialSpeed;
    if (speed < target) return;  // a stronger slow is in force
    speed = target;
    timeToDeslow = world().clock.time() + slowDuration;
    slowed = true;
}

void Zombie::Poison(float poisonPer, int poisoner) {
    if (follower_) return;
    if (poisonPer > poisonPercentage) {
        poisonPercentage = poisonPer;
        poisonedBy = poisoner;
    }
    poisoned = true;
    SetShown(PoisonParticles, true);
    SetShown(PoisonAura, true);
}

void Zombie::Burn(float burnPer, int burner) {
    if (follower_) return;
    if (burnPer > burnPercentage) {
        burnPercentage = burnPer;
        burnedBy = burner;
    }
    timeToDeBurn = world().clock.time() + 4.0f;
    burned = true;
    SetShown(FireAura, true);
    SetShown(FireParticles, true);
}

void Zombie::Stun(float stunDuration) {
    if (follower_) return;
    speed = 0.0f;
    SetFrozenLook(true);
    if (body_) body_->freezeRotation = true;
    attacking = false;
    timeToDestun = world().clock.time() + stunDuration;
    stunned = true;
}

}  // namespace lf
