#include "zombies/zombie.h"

#include <cmath>
#include <limits>

#include "lights/light2d.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_effects.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "shared/layers.h"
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

// A hero still in the scene: handles of removed heroes read null, and a hero whose removal is
// pending this frame is as good as gone.
// A hero to chase: still there and in play (a LAN teammate's copy on the host is out of play
// until its player's first pick).
GameObject* LiveHero(const Ref<GameObject>& hero) {
    GameObject* h = hero.get();
    return h != nullptr && !h->destroyPending() && h->layer != layer::kOutOfPlay ? h : nullptr;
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
