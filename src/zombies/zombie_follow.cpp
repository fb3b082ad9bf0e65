// A LAN client's zombie following the host's: activated, placed, dressed and ended as the host's
// snapshots say (net/zombie_sync), and the looks the host reads from its own zombies.

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/animation/animator.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"
#include "zombies/zombie.h"
#include "zombies/zombie_feedback.h"

namespace lf {

void Zombie::FollowHost(glm::vec3 position, float yawDegrees, const ZombieLooks& looks) {
    GameObject& self = gameObject();
    if (self.activeSelf()) return;
    look_ = looks.look & 3;
    self.transform().SetPosition(position);
    self.transform().SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));
    hostActivation_ = true;
    self.SetActive(true);
    hostActivation_ = false;
    // What the activation reset shows nothing yet; the counters start where the host's stand,
    // so that a zombie first seen late does not flash for hits it took before.
    shown_ = ZombieLooks{};
    shown_.look = look_;
    shown_.hits = looks.hits;
    shown_.blows = looks.blows;
    shown_.strikes = looks.strikes;
    shown_.damage = looks.damageKnown ? looks.damage : 0;
}

void Zombie::ShowHost(glm::vec3 position, float yawDegrees, const ZombieLooks& looks) {
    if (!follower_ || !spawned) return;
    Transform& t = transform();
    t.SetPosition(glm::vec3(position.x, t.position().y, position.z));
    t.SetRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0.0f, 1.0f, 0.0f)));

    if (looks.frozen != shown_.frozen) SetFrozenLook(looks.frozen);
    if (looks.poisoned != shown_.poisoned) {
        SetShown(PoisonParticles, looks.poisoned);
        SetShown(PoisonAura, looks.poisoned);
    }
    if (looks.burning != shown_.burning) {
        SetShown(FireParticles, looks.burning);
        SetShown(FireAura, looks.burning);
    }
    if (looks.hits != shown_.hits)
        if (auto* feedback = gameObject().GetComponent<ZombieFeedback>()) {
            feedback->Flash();
            // The damage of the hits since the last look, as one number (blows over ticks).
            if (looks.damageKnown) {
                const uint32_t grew = looks.damage - shown_.damage;
                if (grew > 0) feedback->Number(static_cast<float>(grew) * 0.1f, looks.blows == shown_.blows);
            }
        }
    if (looks.blows != shown_.blows) PlaySoundAt(world(), sound_name::kZombieHit, t.position());
    if (looks.strikes != shown_.strikes && !looks.frozen)
        if (Animator* a = animator.get()) a->Play("Atacando", 0, 0.0f);

    if (looks.barShown) {
        if (!myHpbar.shown()) myHpbar.Show(true);
        myHpbar.PlaceOver(t.position());
        myHpbar.SetHealth(looks.health);
        myHpbar.SetLife(looks.life);
    } else if (shown_.barShown) {
        myHpbar.Show(false);
    }
    mostrandoVida = looks.barShown;
    const uint32_t knownDamage = looks.damageKnown ? looks.damage : shown_.damage;
    shown_ = looks;
    shown_.damage = knownDamage;
}

void Zombie::EndFollowing(glm::vec3 position, bool fatal, float damage) {
    if (!follower_ || !gameObject().activeSelf()) return;
    Transform& t = transform();
    t.SetPosition(glm::vec3(position.x, t.position().y, position.z));
    if (fatal) {
        if (auto* feedback = gameObject().GetComponent<ZombieFeedback>()) feedback->Died(damage);
        PlaySoundAt(world(), sound_name::kZombieDeath, transform().position());
    }
    Destroy();
}

ZombieLooks Zombie::Looks(float now) const {
    ZombieLooks l;
    l.look = look_;
    l.frozen = stunned;
    l.poisoned = poisoned;
    l.burning = burned;
    l.barShown = mostrandoVida;
    l.health = maxHealth > 0.0f ? std::clamp(health / maxHealth, 0.0f, 1.0f) : 0.0f;
    const float left = timeToDie - now;
    l.life = left > kLifeWarning ? 1.0f : std::clamp(left / kLifeWarning, 0.0f, 1.0f);
    l.hits = hits_;
    l.blows = blows_;
    l.strikes = strikes_;
    l.damage = static_cast<uint32_t>(std::min(std::llround(static_cast<double>(damageTaken_) * 10.0), 0xFFFFFFFFll));
    return l;
}

}  // namespace lf
