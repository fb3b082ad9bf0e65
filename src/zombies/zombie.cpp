#include "zombies/zombie.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "lights/light2d.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_effects.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "shared/match_authority.h"
#include "shared/match_events.h"
#include "shared/names.h"
#include "shared/sound_names.h"
#include "shared/stuck_in_zombie.h"
#include "shared/tags.h"
#include "zombies/zombie_feedback.h"

namespace lf {

namespace {

// Seconds to a zombie's next groan, varied by where it stands so that a crowd does not moan in
// unison; no draw from the game's random numbers, whose sequence the rounds rely on.
float GroanDelay(glm::vec3 at) { return std::fmod(std::abs(at.x * 12.9898f + at.z * 78.233f), 8.0f); }
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kDamageGate = 0.1f;
constexpr float kFreezeDamageGate = 0.5f;  // kind 2: freeze and trap
constexpr float kPushGate = 0.1f;
constexpr float kAreaPushGate = 1.0f;  // kinds 2 and 7: freeze, trap, poison cloud

bool InTables(int dealer, int kind) {
    return dealer >= kMinPlayerIndex && dealer <= kMaxPlayerIndex && kind >= 0 &&
           kind < attack_kind::kCount;
}

// A hero still in the scene: handles of removed heroes read null, and a hero whose removal is
// pending this frame is as good as gone.
GameObject* LiveHero(const Ref<GameObject>& hero) {
    GameObject* h = hero.get();
    return h != nullptr && !h->destroyPending() ? h : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Activation

void Zombie::FirstActivation() {
    World& w = world();
    GameObject& self = gameObject();
    GameObject* canvas = w.FindWithTag(tag::kMapCanvas);
    mapCanvas = canvas;
    if (canvas != nullptr) {
        myHpbar.Create(w, Hpbar, *canvas);
    } else {
        w.log.Error("Zombie: no scene object tagged \"mapCanvas\"; zombies show no health bar");
    }
    if (self.childCount() > 0) sprite = self.GetChild(0);
    navi = self.GetComponent<PathAgent>();
    animator = self.GetComponent<Animator>();
    body_ = self.GetComponent<RigidBody>();

    // Only the lights on this zombie concern it: a crowd must not hear every zombie's events.
    // Once: a zombie taken up again on a new canvas is still listening.
    if (!listening_) {
        Light2D::RegisterEventListener(LightEventListenerType::OnEnter, self,
                                       Light2DEvent::Bind(this, &Zombie::OnLightEnter));
        Light2D::RegisterEventListener(LightEventListenerType::OnStay, self,
                                       Light2DEvent::Bind(this, &Zombie::OnLightStay));
        listening_ = true;
    }

    heroScratch_.clear();
    w.FindAllWithTag(tag::kPlayer, heroScratch_);
    std::string line = "Players:";
    for (GameObject* h : heroScratch_) line += " " + h->name;
    w.log.Debug(line);
}

void Zombie::OnActivate() {
    World& w = world();
    follower_ = AuthorityOf(w) == MatchAuthority::Client;
    if (follower_ && !hostActivation_) {
        // On a LAN client only the host's snapshots bring a zombie into play.
        w.log.Debug("A zombie activated on a LAN client without the host's word stays out of play.");
        gameObject().SetActive(false);
        return;
    }
    hostActivation_ = false;
    ++lives_;
    fatalDamage_ = 0.0f;
    damageTaken_ = 0.0f;
    // First activation: recognised by the canvas handle not yet holding the canvas.
    if (!mapCanvas || mapCanvas.get() != w.FindWithTag(tag::kMapCanvas)) FirstActivation();
    BecomeFollower(follower_);
    myHpbar.ResetRotation();
    myHpbar.Show(false);
    mostrandoVida = false;

    spawned = false;
    poisoned = false;
    poisonPercentage = 0.0f;
    burned = false;
    burnPercentage = 0.0f;
    SetEffects(false, false, false);

    maxHealth = health;
    initialSpeed = speed;

    // A strike left over from an earlier life never carries into this one.
    attacking = false;
    attackQueued = false;
    attackTimeMaySet_ = true;  // whatever the animator kept, the first tick clears it

    players.clear();
    if (!follower_) {  // a follower chases nobody: the host's zombie does
        heroScratch_.clear();
        w.FindAllWithTag(tag::kPlayer, heroScratch_);
        for (GameObject* h : heroScratch_) players.emplace_back(h);
        FindNearestHero();
    } else {
        ObjectiveFound = false;
        player.Reset();
    }

    for (auto& row : lastTimehitBy) row.fill(0.0f);
    for (auto& row : lastTimePushBy) row.fill(0.0f);

    const float now = w.clock.time();
    timeSinceSpawn = now;
    timeToDie = now + lifeDuration;
    nextGroan = now + GroanDelay(transform().position());
    dieing = false;

    if (sprite) {
        if (auto* renderer = sprite->GetComponent<SpriteRenderer>()) {
            const std::string* looks[] = {&Zombie1, &Zombie2, &Zombie3, &Zombie4};
            if (!follower_) look_ = w.random.Range(0, 4);  // a follower has the host's look
            renderer->sprite = *looks[look_];
        }
    }

    // Arrows left over from an earlier life go back to their pool.
    if (sprite) {
        childScratch_.clear();
        for (GameObject* c : sprite->children())
            if (c->CompareTag(tag::kProyectil)) childScratch_.push_back(c);
        for (GameObject* c : childScratch_) {
            w.log.Debug("BornWithArrow");
            flecha = c;
            c->SetParent(nullptr);
            if (auto* arrow = c->GetComponent<StuckInZombie>()) arrow->DestroyByZombie();
        }
    }

    spawned = true;
    if (animator) animator->Play("ZombieSpawn");
}

void Zombie::FindNearestHero() {
    distance = kInfinity;
    const glm::vec3 here = transform().position();
    for (const Ref<GameObject>& hero : players) {
        GameObject* h = LiveHero(hero);
        if (h == nullptr) continue;
        const float d = glm::length(h->transform().position() - here);
        if (d < distance) {  // ties keep the earlier hero
            distance = d;
            player = h;
            ObjectiveFound = true;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Physics tick

void Zombie::Steer() {
    if (!ObjectiveFound || dieing || !navi) return;
    GameObject* target = LiveHero(player);
    if (target == nullptr) {
        // The hero went away: chase the nearest one still here, or stand.
        player.Reset();
        ObjectiveFound = false;
        FindNearestHero();
        target = LiveHero(player);
        if (target == nullptr) {
            ObjectiveFound = false;
            navi->isStopped = true;
            return;
        }
    }
    const float now = world().clock.time();
    navi->isStopped = false;
    navi->speed = now - timeSinceSpawn < 1.0f ? kSpawnCreepSpeed : speed;
    navi->SetDestination(target->transform().position());
}

void Zombie::OnPhysicsTick() {
    const float now = world().clock.time();
    if (follower_) {  // the host's zombie does everything; this one only groans
        Groan(now);
        return;
    }

    // 1. steering
    Steer();

    // 2. slow expiry
    if (slowed && timeToDeslow < now) {
        slowed = false;
        if (!stunned) speed = initialSpeed;
    }

    // 3. stun expiry, then a slow that waited for it
    if (stunned && timeToDestun < now) {
        if (body_) body_->freezeRotation = false;
        SetFrozenLook(false);
        stunned = false;
        speed = initialSpeed;
        if (queuedSlow) {
            Slow(queuedSlowDuration, queuedSlowAmount);
            queuedSlow = false;
            queuedSlowDuration = 0.0f;
            queuedSlowAmount = 0.0f;
        }
    }

    // 4-5. damage over time (either may kill: a zombie out of play does nothing more)
    if (poisoned) ApplyDamage(poisonedBy, attack_kind::kDamageOverTime, maxHealth * poisonPercentage);
    if (!spawned) return;
    if (burned) {
        ApplyDamage(burnedBy, attack_kind::kDamageOverTime, maxHealth * burnPercentage);
        if (!spawned) return;
        if (timeToDeBurn < now) {
            SetShown(FireAura, false);
            SetShown(FireParticles, false);
            burned = false;
        }
    }

    // 6. end of life
    if (timeToDie < now) {
        killedBy = kKilledByTimeOut;
        killedWith = -1;
        fatalDamage_ = 0.0f;
        dieing = true;
        world().log.Debug("TIME DEATH");
        Destroy();
        return;
    }

    Groan(now);

    // 7. the bar shows for the rest of the life from its last 10 s
    if (timeToDie - now < kLifeWarning && !mostrandoVida) {
        myHpbar.Show(true);
        mostrandoVida = true;
        tiempoVida = timeToDie;
    }

    // 8. re-targeting among the heroes taken at activation
    if (timeToRecalculate < now && !dieing) {
        if (body_) body_->SetVelocity(glm::vec3(0.0f));
        FindNearestHero();
        Steer();
        timeToRecalculate = now + kRetargetInterval;
    }
    const float remaining = navi ? navi->remainingDistance() : kInfinity;
    if (!dieing && animator) animator->SetFloat("Distance", remaining);

    // 9. "AttackTime" is true only in the tick a strike starts (it is left false while known so)
    if (attackTimeMaySet_) {
        if (Animator* a = animator.get()) a->SetBool("AttackTime", false);
        attackTimeMaySet_ = false;
    }

    // 10. queue a strike within reach
    if (!dieing && remaining < kStrikeReach && !attacking && !stunned && !attackQueued &&
        now > timeToReattack) {
        attackQueued = true;
        timeToAttack = now + AAdelay;
    }

    // 11. the bar follows the zombie
    if (mostrandoVida) {
        myHpbar.PlaceOver(transform().position());
        SetLifeFill(now);
        if (now > tiempoVida) {
            myHpbar.Show(false);
            mostrandoVida = false;
        }
    }

    // 12. start the strike (never in the first second of life)
    if (timeToAttack < now && attackQueued && !attacking && now > timeSinceSpawn + 1.0f) {
        attacking = true;
        attackQueued = false;
        timeToBack = now + AAduration;
        if (animator) animator->SetBool("AttackTime", true);
        attackTimeMaySet_ = true;
        ++strikes_;
        timeToReattack = now + AttackCd;
    }

    // 13. end the strike
    if (now > timeToBack && attacking) attacking = false;
}

// ---------------------------------------------------------------------------------------------
// Contacts

void Zombie::StrikeHeroes(const Collision& collision) {
    if (follower_ || stunned || !attacking) return;
    const glm::vec3 here = transform().position();
    for (const ContactPoint& contact : collision.contacts) {
        if (contact.otherCollider == nullptr || contact.thisCollider == nullptr) continue;
        GameObject& other = contact.otherCollider->gameObject();
        if (!other.CompareTag(tag::kPlayer) ||
            !contact.thisCollider->gameObject().CompareTag(tag::kZombie))
            continue;
        MatchEvents* events = MatchEvents::Find(world());
        if (events == nullptr) continue;
        const glm::vec3 h = other.transform().position();
        events->heroDamaged.Emit(other, damageToPlayer, glm::vec2(here.x - h.x, here.z - h.z));
    }
}

void Zombie::OnCollisionEnter(const Collision& collision) { StrikeHeroes(collision); }
void Zombie::OnCollisionStay(const Collision& collision) { StrikeHeroes(collision); }

void Zombie::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.CompareTag(tag::kWarriorOnly))
        o.SendMessage(message::kZombieHit, Ref<GameObject>(&gameObject()), false);
}

void Zombie::AimHero(Light2D* light, GameObject* go) {
    if (light == nullptr || go == nullptr || !go->CompareTag(tag::kZombie)) return;
    GameObject& lightObject = light->gameObject();
    if (!lightObject.CompareTag(tag::kAutoAimTrigger) || lightObject.parent() == nullptr) return;
    if (MatchEvents* events = MatchEvents::Find(world())) events->zombieInAim.Emit(*lightObject.parent(), *go);
}

void Zombie::OnLightEnter(Light2D* _light, GameObject* _go) { AimHero(_light, _go); }
void Zombie::OnLightStay(Light2D* _light, GameObject* _go) { AimHero(_light, _go); }

bool Zombie::OnMessage(std::string_view name, const MessageArg& arg) {
    if (name != message::kStun) return false;
    if (const float* seconds = std::get_if<float>(&arg)) Stun(*seconds);
    else if (const int* whole = std::get_if<int>(&arg)) Stun(static_cast<float>(*whole));
    return true;
}

// ---------------------------------------------------------------------------------------------
// Leaving play

void Zombie::Destroy() {
    dieing = true;
    lastDeath_.life = lives_;
    lastDeath_.position = transform().position();
    lastDeath_.fatal = killedBy >= kMinPlayerIndex && killedBy <= kMaxPlayerIndex;
    lastDeath_.damage = lastDeath_.fatal ? fatalDamage_ : 0.0f;
    // Arrows stuck in the zombie leave with it, back to their pool.
    flechas.clear();
    gameObject().GetComponentsInChildren<StuckInZombie>(flechas);
    for (StuckInZombie* arrow : flechas) {
        arrow->stuckObject().SetParent(nullptr);
        world().log.Debug("ArrowFoundByZombieWhenItDied");
        arrow->DestroyByZombie();
    }
    flechas.clear();
    myHpbar.Show(false);
    mostrandoVida = false;
    slowed = stunned = spawned = poisoned = burned = false;

    SetEffects(false, false, false);
    pushResistance = 0.0f;
    if (body_) body_->freezeRotation = false;
    if (animator) animator->SetEnabled(true);

    // A follower's death is the host's: the host's round controller counts it.
    if (!follower_)
        if (MatchEvents* events = MatchEvents::Find(world())) events->zombieKilled.Emit(killedBy, killedWith);

    gameObject().SetActive(false);
}

void Zombie::OnDestroyed() {
    myHpbar.Destroy(world());
    if (!listening_) return;
    Light2D::UnregisterEventListener(LightEventListenerType::OnEnter, gameObject(),
                                     Light2DEvent::Bind(this, &Zombie::OnLightEnter));
    Light2D::UnregisterEventListener(LightEventListenerType::OnStay, gameObject(),
                                     Light2DEvent::Bind(this, &Zombie::OnLightStay));
    listening_ = false;
}

// ---------------------------------------------------------------------------------------------
// Following the host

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

// ---------------------------------------------------------------------------------------------
// Damage intake and status effects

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

// ---------------------------------------------------------------------------------------------
// Helpers

void Zombie::SetLifeFill(float now) {
    const float left = timeToDie - now;
    myHpbar.SetLife(left > kLifeWarning ? 1.0f : left / kLifeWarning);
}

void Zombie::SetEffects(bool frozen, bool fire, bool poison) {
    SetShown(FrozenSprite, frozen);
    SetShown(FrozenAura, frozen);
    SetShown(FireParticles, fire);
    SetShown(FireAura, fire);
    SetShown(PoisonParticles, poison);
    SetShown(PoisonAura, poison);
}

// Stunned: the animation holds its frame under the frost; thawed, the walk goes on.
void Zombie::SetFrozenLook(bool frozen) {
    if (Animator* a = animator.get()) {
        a->SetEnabled(!frozen);
        if (!frozen) a->Play("Caminando");
    }
    SetShown(FrozenSprite, frozen);
    SetShown(FrozenAura, frozen);
}

void Zombie::Groan(float now) {
    if (now <= nextGroan) return;
    PlaySoundAt(world(), sound_name::kZombieGroan, transform().position());
    nextGroan = now + kGroanEvery + GroanDelay(transform().position());
}

// A follower is put where the host says: a kinematic body that other bodies meet, no path agent.
void Zombie::BecomeFollower(bool follower) {
    if (RigidBody* b = body_.get(); b != nullptr && b->isKinematic() != follower) b->SetKinematic(follower);
    if (PathAgent* agent = navi.get(); agent != nullptr && agent->enabled() == follower) agent->SetEnabled(!follower);
}

void Zombie::SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get(); o != nullptr && o->activeSelf() != shown) o->SetActive(shown);
}

}  // namespace lf
