#pragma once
// The hero controller: one per hero object (tagged "Player") on every phone. Sets the hero up as
// its class at start, moves it from the joystick, takes zombie hits with knock-back, a short
// invulnerability and a hit flash, regenerates, reports its death, and handles windows and doors.
// Attacks and progression are operations of the same behaviour; their data, with the health and
// recovery rules, lives in the parts it owns (hero_vitals.h, hero_abilities.h, hero_progression.h).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "heroes/hero_abilities.h"
#include "heroes/hero_progression.h"
#include "heroes/hero_replication.h"
#include "heroes/hero_vitals.h"
#include "platform/net/net_behaviour.h"
#include "platform/signal.h"
#include "platform/world.h"

namespace lf {

class Animator;
class HeroEvents;
class HeroReplication;
class ObjectPoolerScript;
class RigidBody;
class SpriteRenderer;

class Movement : public NetBehaviour {
public:
    // Per-phone facts about a hero object. `owner` is the player index (0..3) this hero belongs
    // to; the own hero writes it at start from "CurrentPlayer". `localHero` is true for the hero
    // this phone controls (always in single player); the networking layer clears it for the
    // heroes of other players.
    // `owner` is the hero's one synchronised field (dirty bit 0, no hook); in single player
    // nothing is networked and it is a plain value. A spawned hero is local exactly when the
    // networking layer made it one of this phone's own players.
    int owner = 0;
    bool localHero = true;
    // Another phone's hero shown here (a LAN teammate): it follows what its owner's phone sends
    // (HeroReplication) and takes no damage, gains nothing, dies only on its owner's phone and
    // leaves this phone's HUD alone.
    // Known from the moment the hero is spawned here, before its start.
    bool IsPuppet() const;
    void SetNetworkowner(int value) { SetSyncedValue(value, owner, 1u); }
    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

    // --- template values (read, never set by this controller)
    std::string mageController;     // animation set installed for the Mage
    std::string warriorController;  // ... for the Warrior
    std::string archerController;   // ... for the Archer

    // --- the hero's parts, one job each: health and recovery, the ability slots with the stats
    // they fire with, and experience, levels and skill picks
    HeroVitals vitals;
    HeroAbilities abilities;
    HeroProgression progression;

    // --- identity and references (set at start)
    int currentChar = 0;  // 0 Mage, 1 Warrior, 2 Archer
    Ref<GameObject> cameraf;
    Ref<GameObject> inputManager;  // the HUD's object, found by name at start
    // The HUD answered this hero's start (kHeroStarted) and shows it: the hero then emits the
    // HUD's events (HeroEvents). Only this phone's own hero binds.
    bool hudBound() const { return hudBound_ && inputManager; }
    Ref<Animator> animat;
    std::vector<Ref<GameObject>> childs;  // the hierarchy, depth-first pre-order, hero first
    int cantchild = 0;                    // direct children + 1
    Ref<GameObject> PIPObj;               // projectile spawn point (tag "PIP")
    Ref<GameObject> damageTextureObject;  // the red hit overlay (tag "DmgTexture")
    Ref<GameObject> ventana;              // the broken window last touched
    // The window whose repair reach the hero stands in (any state): its boards may start to
    // break while the hero is there, and worn boards can be mended too.
    Ref<GameObject> windowInReach;
    Ref<GameObject> lastProyectil;        // the object most recently taken from a pool
    Ref<GameObject> basicProyectilPooler, spell1MagePooler, spell2MagePooler, PoisonMagePooler,
        basicFlechaPooler, trapPooler;
    Ref<ObjectPoolerScript> basicProyectilPoolerScript, spell1MagePoolerScript,
        spell2MagePoolerScript, PoisonMagePoolerScript, basicFlechaPoolerScript, trapPoolerScript;

    // --- hit response (the red flash and the half transparency after an accepted hit)
    float timeToRemoveRed = 0.0f;
    bool redTexture = false;
    float timeOpacity = 0.0f;
    bool transparent = false;

    // --- motion and control
    float speed = 3.7f;            // impulse per unit of joystick deflection
    float speedMultiplier = 1.0f;  // the Archer halves it while drawing
    bool spawneo = false;          // the spawn animation is over: the hero may move
    bool stunned = false;
    float timeToUnStun = 0.0f;

    // A press of an action button: 0 basic, 1 first spell, 2 second spell (others do nothing).
    void AbilityUse(int ability);
    // Ability uses of this hero so far (the own hero's presses; a puppet's replays).
    int abilitiesUsed = 0;

    // --- LAN: what HeroReplication plays on a puppet
    // A puppet uses an ability as its owner did, from the owner's position and facing of the use.
    // `values` are the host's for it (another client shows the cast with them); null on the host,
    // whose copy of the hero fires with the values its own class, level and picks give.
    void ReplayAbility(const HeroReplication::CastIntent& intent, const HeroReplication::AbilityCast* values);
    // The host's copy of a teammate's hero makes the pick its owner made: the same skill table,
    // counted, and nothing shown (the owner's phone shows it).
    void TakeTeammatePick(int character, int skill);
    // A puppet takes its owner's class: animation set and class parts (values come with each use).
    void BecomeClass(int character);
    // A puppet shows its owner's health and hit flash.
    void ShowOwnerHealth(float ownerHealth, int ownerMaxHealth, bool hitFlash);
    // Fire one attack (from the physics tick; ShootVolley calls ShootArrow 1..9).
    void ShootMageBasic();
    void SwingSword();
    void ShootArrow(int position);
    void ShootBasicArrow();  // ShootArrow(0): the bow's own arrow
    void ShootVolley();
    void ShootPowerShot();  // the Archer's first spell when option B (id 2) was picked
    void CastFireSpell();
    void CastPoisonSpell();
    void CastFreezeSpell();
    void SetTrap();

    void GainExp();
    void LevelUp();
    void SkillUpgraded(int skill);

    // Drag of the hero's body while walking; a knock-back lowers it until the stun ends.
    // Heroes start in a line from the map's start, player index i at kSpawnSpacing * i along X.
    static constexpr float kSpawnSpacing = 3.0f;
    static constexpr float kWalkingDrag = 40.0f;
    static constexpr float kPushedDrag = 5.0f;
    static constexpr float kHitPushForce = 7.0f;  // a zombie hit's knock-back, a velocity change (m/s)

    // Idle state of the current class's animation set: reaching it ends the spawn gate.
    const char* IdleState() const;

    // Joystick movement (the HUD calls it every physics tick while the stick is deflected).
    // moveVector = (stick x, stick y); +y walks towards +Z.
    void MovePlayer(glm::vec2 moveVector);
    // A zombie's strike on this hero here. Where the host runs the world it is the hero's: the own
    // hero takes it, a teammate's copy on the host sends it to its owner. A LAN client's own
    // zombies strike nobody: its hero's strikes come from the host (HeroReplication).
    void TakeZombieStrike(float damage, glm::vec2 direction);
    // A hit, by the hero's own rules (a puppet takes none: its owner's phone does).
    // direction: (X, Z) from the hero towards the attacker.
    void ApplyDamage(float damage, glm::vec2 direction);
    // Knock-back away from `direction` with a stun of pushDuration seconds.
    void Push(float force, glm::vec2 direction, float pushDuration);
    void Heal(float amount);
    void GoTransparent();
    void GoOpaque();
    // The HUD's repair button: repairs the broken window the hero touches.
    void ArreglarVentana();
    // A zombie in the beam of this hero's aiming light.
    void AutoAimDetected(GameObject* zombie);
    // Desktop aiming (a gamepad's right stick, the mouse pointer): faces along (x, z) when the
    // hero can turn; a zero direction keeps the facing.
    void AimAt(glm::vec2 direction);

    // Facing of a top-down sprite looking along (x, z), in degrees: -atan2(z, x).
    static float YawTowards(float x, float z);

    // Listens to the match events about this hero (hit, aim, experience).
    void OnCreate() override;
    void OnStart() override;
    void OnTick() override;
    void OnPhysicsTick() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // Animation events of the Warrior's swing, handed on to the sword.
    bool OnMessage(std::string_view name, const MessageArg& arg) override;

private:
    bool hudBound_ = false;
    HeroEvents* HudEvents() const;  // the HUD's events when bound, else null
    Connection damaged_, aimed_, experienced_;  // the match events about this hero
    bool repairOffered_ = false;  // the HUD's repair button is shown for windowInReach
    void OfferRepair();
    void FirePendingAttacks();
    void SelfStun(float until);
    glm::vec3 FacingDirection() const;
    void PlaceAtPIP(GameObject& attack) const;
    void Launch(GameObject& attack, float force) const;
    // One arrow from spawn point `position` (0 the bow, 1..9 the volley's) with these values and
    // the Archer's other arrow modifiers.
    void FireArrow(int position, int kind, int damage, int push, bool piercing, float piercingChance);
    void CollectHierarchy(GameObject& object);
    void ApplyClassValues();
    void SetClassPartsActive();
    void SetSpriteAlpha(float alpha);
    void SetRedFlash(bool on);
    void Die();
    void Face(float yaw);

    void InstallClassController(int character);

    Ref<RigidBody> body_;
    Ref<HeroReplication> replication_;
    // A puppet's pending uses, per slot: where its owner stood (X, Z) and faced at the use; its
    // attack leaves from there.
    struct ReplayedUse {
        glm::vec2 position{0.0f};
        float yaw = 0.0f;
    };
    ReplayedUse replayed_[3]{};
    void FireReplayed(int slot, void (Movement::*fire)());
    // This phone is a LAN client: the host sends its hero's strikes and experience (read at start).
    bool followsHost_ = false;
    std::vector<SpriteRenderer*> spriteScratch_;  // reused by the tints
};

}  // namespace lf
