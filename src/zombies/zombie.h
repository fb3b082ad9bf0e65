#pragma once
// A zombie: taken from the zombie pool and activated by the round controller with its round's
// stats, it walks the navigation mesh to the nearest hero, strikes heroes it touches on a
// delay-and-cooldown cycle, takes damage, pushes and status effects from the heroes' attacks
// (rate-limited per dealer and attack kind), shows a health bar when hurt or near the end of its
// 90 s life, and leaves play (back to the pool) when it dies or times out.
//
// Heroes that leave the scene after a zombie took its list of heroes are skipped: the search
// never picks one, and a zombie whose target has gone searches again at once among the heroes
// still there (it stands still when none is left).
//
// On a LAN client the zombie is the host's: a follower. It does nothing by itself (no pursuit, no
// strikes, no damage, pushes or status effects from attacks, no death by life time); the zombie
// sync (net/zombie_sync) activates it, places it, shows its looks and ends it as the host's
// snapshots say. Its body is kinematic, so it stands in this phone's physics and lights (other
// bodies meet it, the aiming light sees it) wherever it is put. Anything else that activates it
// on a client (a round controller spawning by itself) is refused: it switches itself off again.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/world.h"
#include "shared/codes.h"
#include "shared/tags.h"
#include "zombies/world_health_bar.h"

namespace lf {

class Animator;
class Image;
class Light2D;
class PathAgent;
class RectTransform;
class RigidBody;
class StuckInZombie;

// What a player sees of a zombie beyond its place and facing: the host reads it from its
// zombies, the clients show it on theirs. The counters wrap; a change means "one more".
struct ZombieLooks {
    int look = 0;         // which of the four pictures, 0..3
    bool frozen = false;  // stunned: the frost shows and the animation holds its frame
    bool poisoned = false;
    bool burning = false;
    bool barShown = false;  // the health bar is up
    float health = 1.0f;    // fill of the bar's health part, 0..1
    float life = 1.0f;      // fill of its life-time part, 0..1
    uint8_t hits = 0;       // accepted hits (each flashes)
    uint8_t blows = 0;      // of them, blows (each grunts; damage-over-time ticks do not)
    uint8_t strikes = 0;    // strikes begun (each plays the lunge)
    // The damage this life has taken, in tenths of a point: the floating numbers show what it
    // grew by. Not always known to a client (`damageKnown`).
    uint32_t damage = 0;
    bool damageKnown = true;
};

class Zombie : public Behaviour {
public:
    // A zombie strikes the heroes it touches and hears the warrior-only triggers; its other
    // contacts (the crowd, the walls) are none of its business.
    static constexpr ContactFilter kContacts{tag::kPlayer, tag::kWarriorOnly, true};
    Zombie() { SetContactFilter(kContacts); }

    // --- references (template values, then filled at first activation)
    std::string Hpbar = "Hpbar";  // template of the health bar
    Ref<GameObject> mapCanvas;    // the canvas tagged "mapCanvas"
    WorldHealthBar myHpbar;       // this zombie's bar, made at its first activation
    Ref<GameObject> FrozenSprite, FrozenAura, FireParticles, FireAura, PoisonParticles,
        PoisonAura;
    std::string Zombie1, Zombie2, Zombie3, Zombie4;  // the four looks (sprite names)
    Ref<GameObject> sprite;                          // first child: the drawn sprite
    Ref<PathAgent> navi;
    Ref<Animator> animator;
    Ref<GameObject> player;                // current target hero
    std::vector<Ref<GameObject>> players;  // heroes taken at activation
    Ref<GameObject> flecha;                // last arrow found attached at activation
    std::vector<StuckInZombie*> flechas;   // arrows found attached at death (scratch)

    // --- stats (the round controller writes them before activation)
    float speed = 1.5f;
    float initialSpeed = 1.5f;
    float health = 100.0f;
    float maxHealth = 100.0f;
    float damageToPlayer = 50.0f;
    float pushResistance = 0.0f;
    float AAdelay = 0.45f;
    float AttackCd = 2.7f;
    float AAduration = 0.3f;
    float lifeDuration = 90.0f;

    // --- pursuit, strikes and life
    bool spawned = false;
    bool dieing = false;
    bool ObjectiveFound = false;
    float distance = std::numeric_limits<float>::infinity();
    float timeToRecalculate = 0.0f;
    float timeSinceSpawn = 0.0f;
    bool attackQueued = false;
    float timeToAttack = 0.0f;
    bool attacking = false;
    float timeToBack = 0.0f;
    float timeToReattack = 0.0f;
    float timeToDie = 0.0f;
    float nextGroan = 0.0f;  // game time of the next occasional groan
    static constexpr float kGroanEvery = 6.0f;  // at least this many seconds apart
    bool mostrandoVida = false;
    float tiempoVida = 0.0f;
    int killedBy = kKilledByNobody;
    int killedWith = -1;  // the attack kind of the blow that killed (-1: none, as by time)

    // --- status effects
    bool slowed = false;
    bool stunned = false;
    bool poisoned = false;
    bool burned = false;
    float timeToDeslow = 0.0f;
    float timeToDestun = 0.0f;
    float timeToDeBurn = 0.0f;
    float poisonPercentage = 0.0f;
    float burnPercentage = 0.0f;
    int poisonedBy = 0;
    int burnedBy = 0;
    bool queuedSlow = false;
    float queuedSlowDuration = 0.0f;
    float queuedSlowAmount = 0.0f;
    // Game time of the last accepted damage / applied push, by [dealer 0..3][attack kind 0..9].
    using GateTable = std::array<std::array<float, attack_kind::kCount>, kMaxPlayers>;
    GateTable lastTimehitBy{};
    GateTable lastTimePushBy{};

    // Reach (path distance) within which a strike is queued, and the creeping speed of the
    // first second.
    static constexpr float kStrikeReach = 1.6f;
    static constexpr float kSpawnCreepSpeed = 0.1f;
    static constexpr float kRetargetInterval = 5.0f;
    static constexpr float kLifeWarning = 10.0f;  // the bar shows for the last 10 s of life

    // --- damage intake and status effects
    // dealer: player index 0..3; spell: attack kind 0..9. Calls outside those ranges are ignored.
    void ApplyDamage(int damageDealer, int spell, float damage);
    // direction: (X, Z) from the zombie towards the source; the zombie is thrown the other way.
    void Push(float force, glm::vec2 direction, int pusher, int spell);
    void Slow(float slowDuration, float slowAmount);
    void Slow(std::array<float, 2> slowInfo) { Slow(slowInfo[0], slowInfo[1]); }
    void Poison(float poisonPer, int poisoner);
    void Burn(float burnPer, int burner);
    void Stun(float stunDuration);
    bool IsStunned() const { return stunned; }

    // Leaves play: reports `killedBy` to the round controller (the match event zombieKilled) and
    // goes back to the pool.
    void Destroy();

    // --- following the host (a LAN client)
    // True from activation on a LAN client.
    bool follower() const { return follower_; }
    // Activates this pooled zombie as the host's, at `position` facing `yawDegrees` (about world
    // Y, 0 = facing +Z) with the host's picture and counters. Does nothing to a zombie in play.
    void FollowHost(glm::vec3 position, float yawDegrees, const ZombieLooks& looks);
    // Places a follower (kinematically: bodies in the way are pushed) and shows its looks.
    void ShowHost(glm::vec3 position, float yawDegrees, const ZombieLooks& looks);
    // The host's zombie left play at `position`: with the death effect (`fatal`: the puff, the
    // number of the fatal `damage`, the death sound) or quietly (timed out, removed). It reports
    // nothing here: the host's round controller counts it.
    void EndFollowing(glm::vec3 position, bool fatal, float damage);
    // This zombie's looks as the host sends them (at `now`, game time).
    ZombieLooks Looks(float now) const;
    // Activations so far: a pooled zombie's lives tell one life from the next.
    uint32_t lives() const { return lives_; }
    // How its last life ended (kept until the next death, through the next activation).
    struct Death {
        uint32_t life = 0;         // the life that ended (lives() then); 0: none yet
        glm::vec3 position{0.0f};  // where it fell
        bool fatal = false;        // a player's blow killed it (not its life time)
        float damage = 0.0f;       // that blow's damage
    };
    const Death& lastDeath() const { return lastDeath_; }

    // Beam events of the lights: a zombie in a hero's aiming light turns that hero.
    void OnLightEnter(Light2D* _light, GameObject* _go);
    void OnLightStay(Light2D* _light, GameObject* _go);

    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionStay(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void OnDestroyed() override;
    bool OnMessage(std::string_view name, const MessageArg& arg) override;

private:
    void FirstActivation();
    void FindNearestHero();
    void Steer();
    void StrikeHeroes(const Collision& collision);
    void AimHero(Light2D* light, GameObject* go);
    void ShowBarAt(float now);
    void SetLifeFill(float now);
    void SetEffects(bool frozen, bool fire, bool poison);
    void SetFrozenLook(bool frozen);
    void Groan(float now);
    void BecomeFollower(bool follower);
    static void SetShown(const Ref<GameObject>& object, bool shown);

    Ref<RigidBody> body_;
    std::vector<GameObject*> heroScratch_;  // reused by the hero search
    std::vector<GameObject*> childScratch_;
    bool listening_ = false;  // the beam-event handlers are registered
    bool attackTimeMaySet_ = true;  // the animator's "AttackTime" may be true (else it is false)

    bool follower_ = false;        // this life is the host's (a LAN client)
    bool hostActivation_ = false;  // the activation under way is the zombie sync's
    int look_ = 0;
    uint32_t lives_ = 0;
    float fatalDamage_ = 0.0f;  // of the blow that is killing it, for lastDeath_
    Death lastDeath_{};
    ZombieLooks shown_{};  // a follower's looks as last shown
    uint8_t hits_ = 0, blows_ = 0, strikes_ = 0;
    float damageTaken_ = 0.0f;  // this life's accepted damage
};

}  // namespace lf
