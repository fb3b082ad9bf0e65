#include "heroes/movement.h"

#include <cmath>

#include "heroes/hero_events.h"
#include "match/object_pooler_script.h"
#include "match/spawner_script.h"
#include "match/ventana_script.h"
#include "platform/animation/animator.h"
#include "platform/audio/sound_effects.h"
#include "platform/net/net_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/blur_effect.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/image.h"
#include "shared/codes.h"
#include "shared/layers.h"
#include "shared/match_authority.h"
#include "shared/match_events.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/sound_names.h"
#include "shared/tags.h"

namespace lf {

namespace {
constexpr float kRadToDeg = 57.2958f;
constexpr float kHitPushDuration = 0.3f;
constexpr float kAutoAimInterval = 0.4f;

// The tags of the class-only parts the given class keeps hidden.
bool HiddenForClass(int character, const GameObject& part) {
    switch (character) {
        case 1:  // Warrior
            return part.CompareTag(tag::kMageOnly) || part.CompareTag(tag::kArcherOnly);
        case 2:  // Archer
            return part.CompareTag(tag::kWarriorOnly) || part.CompareTag(tag::kMageOnly);
        default:  // Mage
            return part.CompareTag(tag::kWarriorOnly) || part.CompareTag(tag::kArcherOnly);
    }
}
}  // namespace

float Movement::YawTowards(float x, float z) { return -std::atan2(z, x) * kRadToDeg; }

const char* Movement::IdleState() const {
    switch (currentChar) {
        case 1: return "Warrior Quieto";
        case 2: return "Archer Quieto";
        default: return "Mago Quieto";
    }
}

bool Movement::IsPuppet() const {
    if (const NetObject* net = netObject(); net != nullptr && net->isSpawned()) return !net->isLocalPlayer();
    return !localHero;
}

void Movement::Face(float yaw) { transform().SetEulerAngles(glm::vec3(90.0f, yaw, 0.0f)); }

// ---------------------------------------------------------------------------------------------
// Start

void Movement::CollectHierarchy(GameObject& object) {
    childs.emplace_back(&object);
    for (GameObject* child : object.children()) CollectHierarchy(*child);
}

void Movement::OnCreate() {
    MatchEvents& events = MatchEvents::Of(world());
    damaged_ = events.heroDamaged.Connect([this](GameObject& hero, float damage, glm::vec2 direction) {
        if (&hero == &gameObject()) TakeZombieStrike(damage, direction);
    });
    aimed_ = events.zombieInAim.Connect([this](GameObject& hero, GameObject& zombie) {
        if (&hero == &gameObject()) AutoAimDetected(&zombie);
    });
    // On a LAN client the host tells of each kill of this player (HeroReplication).
    experienced_ = events.experienceGained.Connect([this](GameObject& hero) {
        if (&hero == &gameObject() && !followsHost_) GainExp();
    });
}

HeroEvents* Movement::HudEvents() const { return hudBound() ? HeroEvents::Find(world()) : nullptr; }

void Movement::OnStart() {
    World& w = world();
    GameObject& self = gameObject();
    body_ = self.GetComponent<RigidBody>();
    replication_ = self.GetComponent<HeroReplication>();
    followsHost_ = AuthorityOf(w) == MatchAuthority::Client;

    // 1. the own hero takes this phone's player index and its place in the line-up
    if (NetObject* net = netObject(); net != nullptr && net->isSpawned()) localHero = isLocalPlayer();
    if (localHero) {
        SetNetworkowner(w.settings.GetInt(settings_key::kCurrentPlayer));
        self.transform().Translate(glm::vec3(kSpawnSpacing * static_cast<float>(owner), 0.0f, 0.0f));
    }

    // 2-3. camera and HUD. Only the own hero binds: a teammate's hero that starts first must
    // neither hide the own hero before its start has run nor owe this phone a pick (binding
    // may deactivate this hero until the match begins; the rest of the start still runs).
    if (auto* renderer = w.GetService<Renderer>())
        if (Camera* camera = renderer->mainCamera()) cameraf = &camera->gameObject();
    if (!IsPuppet()) {
        inputManager = w.Find(object_name::kInputManager);
        hudBound_ = inputManager && inputManager->SendMessage(message::kHeroStarted, {}, false);
    }

    // 4. the hero and its direct children; every part but the hero starts hidden
    childs.clear();
    CollectHierarchy(self);
    cantchild = self.childCount() + 1;
    for (int i = 0; i < cantchild && i < static_cast<int>(childs.size()); ++i) {
        GameObject* entry = childs[static_cast<size_t>(i)].get();
        if (entry == nullptr) continue;
        if (entry->CompareTag(tag::kPIP)) PIPObj = entry;
        if (entry != &self) entry->SetActive(false);
    }

    // 5. animator and pools
    animat = self.GetComponent<Animator>();
    auto pool = [&w](const char* name, Ref<GameObject>& object, Ref<ObjectPoolerScript>& script) {
        object = w.Find(name);
        script = object ? object->GetComponent<ObjectPoolerScript>() : nullptr;
    };
    pool(object_name::kMageBasicPooler, basicProyectilPooler, basicProyectilPoolerScript);
    pool(object_name::kMageFirePooler, spell1MagePooler, spell1MagePoolerScript);
    pool(object_name::kMageFreezePooler, spell2MagePooler, spell2MagePoolerScript);
    pool(object_name::kMagePoisonPooler, PoisonMagePooler, PoisonMagePoolerScript);
    pool(object_name::kFlechasPooler, basicFlechaPooler, basicFlechaPoolerScript);
    pool(object_name::kTrapPooler, trapPooler, trapPoolerScript);

    // 6. class: any other code keeps the template's animation set and plays as a Mage (a puppet
    // takes its owner's class with the first sample)
    InstallClassController(w.settings.GetInt(settings_key::kCharacter));

    // 7. class values
    progression.Reset();
    ApplyClassValues();
    vitals.Refill();

    // 8. HUD: health, level and the first pick owed (the own hero only)
    if (HeroEvents* hud = HudEvents()) {
        hud->maxHealthChanged.Emit(static_cast<float>(vitals.maxHealth));
        hud->healthChanged.Emit(vitals.health);
        hud->levelOwed.Emit(progression.level);
        hud->expChanged.Emit(0.0f);
    }

    // 9.
    spawneo = false;
    damageTextureObject = w.FindWithTag(tag::kDmgTexture);

    // 10. show the parts of this class
    SetClassPartsActive();

    // A puppet goes where its owner's samples put it: nothing here pushes it around, and it
    // does not shove the own hero either (its owner's phone decides where it stands).
    if (IsPuppet()) {
        if (body_) body_->SetKinematic(true);
        // On the host a teammate is out of play until its first pick reaches the host, as its
        // hero is hidden on its owner's phone until then.
        const bool waitsForPick = AuthorityOf(w) == MatchAuthority::Host && progression.picks == 0;
        self.layer = waitsForPick ? layer::kOutOfPlay : layer::kPuppets;
    }
}

void Movement::InstallClassController(int character) {
    const std::string* controller = nullptr;
    switch (character) {
        case 0: controller = &mageController; break;
        case 1: controller = &warriorController; break;
        case 2: controller = &archerController; break;
        default: break;
    }
    if (controller == nullptr) return;
    currentChar = character;
    if (animat && !controller->empty()) animat->SetAnimationSet(*controller);
}

void Movement::BecomeClass(int character) {
    if (character == currentChar || character < 0 || character > 2) return;
    InstallClassController(character);
    ApplyClassValues();
    for (int i = 0; i < cantchild && i < static_cast<int>(childs.size()); ++i)
        if (GameObject* entry = childs[static_cast<size_t>(i)].get(); entry != nullptr && entry != &gameObject())
            entry->SetActive(!HiddenForClass(currentChar, *entry));
}

void Movement::ShowOwnerHealth(float ownerHealth, int ownerMaxHealth, bool hitFlash) {
    vitals.health = ownerHealth;
    vitals.maxHealth = ownerMaxHealth;
    if (hitFlash && !transparent) GoTransparent();
    else if (!hitFlash && transparent) GoOpaque();
}

void Movement::SetClassPartsActive() {
    for (int i = 0; i < cantchild && i < static_cast<int>(childs.size()); ++i)
        if (GameObject* entry = childs[static_cast<size_t>(i)].get())
            if (!HiddenForClass(currentChar, *entry)) entry->SetActive(true);
}

void Movement::ApplyClassValues() {
    speed = 3.7f;  // every class walks alike
    vitals.ApplyClass(currentChar);
    abilities.stats.ApplyClass(currentChar);
}

// ---------------------------------------------------------------------------------------------
// Ticks

void Movement::OnTick() {
    if (windowInReach) OfferRepair();
    if (!animat) return;
    // Spawn gate: the hero may move once its spawn animation reached the class's idle state.
    if (!spawneo && animat->currentStateName() == IdleState()) spawneo = true;
    // The animation sets walk while the hero moves (a puppet's speed is its owner's).
    if (body_ && !IsPuppet()) animat->SetFloat("Speed", glm::length(body_->velocity()));
}

void Movement::OnPhysicsTick() {
    if (gameObject().destroyPending()) return;  // died in an earlier tick of this frame
    const float now = world().clock.time();

    // 1-2. death and regeneration: a puppet's health is its owner's, and it dies on its owner's
    // phone only (which then removes it everywhere)
    if (!IsPuppet()) {
        if (vitals.health <= 0.0f) {
            Die();
            return;
        }
        if (vitals.Regenerate(now))
            if (HeroEvents* hud = HudEvents()) hud->healthChanged.Emit(vitals.health);
    }
    // 3. end of the red flash and the blur
    if (now > timeToRemoveRed && redTexture) SetRedFlash(false);
    // 4. end of the half transparency
    if (now > timeOpacity && transparent) GoOpaque();
    // 5. pending attacks
    FirePendingAttacks();
    // 6. end of a stun
    if (now > timeToUnStun && stunned) {
        stunned = false;
        if (body_ && body_->drag != kWalkingDrag) body_->drag = kWalkingDrag;
    }
}

void Movement::Die() {
    World& w = world();
    if (replication_) replication_->OwnHeroDied();
    PlaySoundAt(w, sound_name::kHeroDeath, transform().position());
    if (GameObject* spawner = w.FindWithTag(tag::kSpawner))
        if (auto* script = spawner->GetComponent<SpawnerScript>()) script->PlayerKilled(owner);
    // The camera stops only for this phone's own hero.
    if (owner == w.settings.GetInt(settings_key::kCurrentPlayer) && cameraf)
        if (HeroEvents* events = HeroEvents::Find(w)) events->ownHeroFell.Emit();
    // A flash whose hero is gone would never end.
    if (redTexture) SetRedFlash(false);
    w.Destroy(&gameObject());
}

// ---------------------------------------------------------------------------------------------
// Movement and damage

void Movement::MovePlayer(glm::vec2 moveVector) {
    world().log.Debug("TriesToMove");
    if (!spawneo || stunned || IsPuppet()) return;
    if (moveVector.x == 0.0f && moveVector.y == 0.0f) return;  // keeps the facing
    Face(YawTowards(moveVector.x, moveVector.y));
    const float k = speed * speedMultiplier;
    if (body_) body_->AddForce(glm::vec3(moveVector.x * k, 0.0f, moveVector.y * k), ForceMode::Impulse);
    if (currentChar == 0 && animat) animat->Play("Mago Caminando");
}

void Movement::TakeZombieStrike(float damage, glm::vec2 direction) {
    if (followsHost_) return;
    if (IsPuppet()) {
        if (replication_) replication_->StrikeOwner(damage, direction);
        return;
    }
    ApplyDamage(damage, direction);
}

void Movement::ApplyDamage(float damage, glm::vec2 direction) {
    if (IsPuppet()) return;  // its owner's phone decides what hits it
    // Hidden until its first pick, the hero is not in play: a LAN player still picking after the
    // host began the rounds would otherwise come in dead from strikes on its copy on the host.
    if (!gameObject().activeInHierarchy()) return;
    const float now = world().clock.time();
    if (!vitals.TakeHit(damage, now)) return;
    PlaySoundAt(world(), sound_name::kHeroHurt, transform().position());
    if (HeroEvents* hud = HudEvents()) hud->healthChanged.Emit(vitals.health);
    GoTransparent();
    SetRedFlash(true);
    timeToRemoveRed = now + vitals.timeInvulnerable * 0.5f;
    timeOpacity = now + vitals.timeInvulnerable;
    Push(kHitPushForce, direction, kHitPushDuration);
}

void Movement::Push(float force, glm::vec2 direction, float pushDuration) {
    if (force == 0.0f || IsPuppet()) return;
    stunned = true;
    timeToUnStun = world().clock.time() + pushDuration;
    if (!body_) return;
    body_->drag = kPushedDrag;
    const float length = glm::length(direction);
    if (length == 0.0f) return;  // no direction to be thrown along
    const glm::vec2 d = direction / length;
    body_->AddForce(glm::vec3(-d.x * force, 0.0f, -d.y * force), ForceMode::VelocityChange);
}

void Movement::Heal(float amount) {
    vitals.Heal(amount);
    if (HeroEvents* hud = HudEvents()) hud->healthChanged.Emit(vitals.health);
}

void Movement::SetSpriteAlpha(float alpha) {
    spriteScratch_.clear();
    gameObject().GetComponentsInChildren<SpriteRenderer>(spriteScratch_);
    for (SpriteRenderer* s : spriteScratch_) s->color = Color{1.0f, 1.0f, 1.0f, alpha};
    spriteScratch_.clear();
}

void Movement::GoTransparent() {
    SetSpriteAlpha(0.5f);
    transparent = true;
}

void Movement::GoOpaque() {
    SetSpriteAlpha(1.0f);
    transparent = false;
}

void Movement::SetRedFlash(bool on) {
    if (damageTextureObject)
        if (auto* image = damageTextureObject->GetComponent<Image>()) image->SetEnabled(on);
    redTexture = on;
    if (cameraf)
        if (auto* blur = cameraf->GetComponent<BlurEffect>()) blur->SetEnabled(on);
}

void Movement::AutoAimDetected(GameObject* zombie) {
    if (zombie == nullptr || currentChar == 1) return;
    const float now = world().clock.time();
    const glm::vec3 d = zombie->transform().position() - transform().position();
    if (IsPuppet()) {
        // A teammate aimed at the zombies its phone shows, a little behind the host's; here its
        // aiming light turns the cast it replays towards the zombie in the beam now, as the
        // owner's light turned the owner's.
        const float yaw = YawTowards(d.x, d.z);
        if (abilities.ToBasic) replayed_[ability::kBasic].yaw = yaw;
        if (abilities.ToSp1) replayed_[ability::kFirstSpell].yaw = yaw;
        if (abilities.ToSp2) replayed_[ability::kSecondSpell].yaw = yaw;
        return;
    }
    if (stunned || !(now > abilities.timeToAutoAim)) return;
    Face(YawTowards(d.x, d.z));
    abilities.timeToAutoAim = now + kAutoAimInterval;
}

void Movement::AimAt(glm::vec2 direction) {
    if (!spawneo || stunned || glm::length(direction) < 0.00001f) return;
    Face(YawTowards(direction.x, direction.y));
}

// ---------------------------------------------------------------------------------------------
// Windows and doors

void Movement::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if (o.GetComponent<VentanaScript>() != nullptr) windowInReach = &o;
    if (o.CompareTag(tag::kVentanaInhabilitada)) {
        ventana = &o;
        repairOffered_ = true;
        if (HeroEvents* hud = HudEvents()) hud->repairOffered.Emit();
    } else if (o.CompareTag(tag::kPuerta)) {
        if (HeroEvents* hud = HudEvents()) hud->doorNoteShown.Emit(o);
    }
}

void Movement::OnTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    if (windowInReach == &o) windowInReach.Reset();
    if (ventana == &o) {
        repairOffered_ = false;
        if (HeroEvents* hud = HudEvents()) hud->repairWithdrawn.Emit();
    }
    if (o.CompareTag(tag::kPuerta)) {
        if (HeroEvents* hud = HudEvents()) hud->doorNoteHidden.Emit();
    }
}

void Movement::ArreglarVentana() {
    if (ventana)
        if (auto* window = ventana->GetComponent<VentanaScript>()) window->Arreglar();
    repairOffered_ = false;
    if (HeroEvents* hud = HudEvents()) hud->repairWithdrawn.Emit();
}

void Movement::OfferRepair() {
    // Boards that zombies start to break while the hero stands there can be mended at once.
    if (repairOffered_ || !windowInReach || !hudBound()) return;
    const auto* window = windowInReach->GetComponent<VentanaScript>();
    if (window == nullptr || !window->Breaking()) return;
    ventana = windowInReach;
    repairOffered_ = true;
    if (HeroEvents* hud = HudEvents()) hud->repairOffered.Emit();
}

// ---------------------------------------------------------------------------------------------
// The synchronised owner: full state is the value; an update is the dirty mask, then the value.

bool Movement::SerializeState(NetWriter& writer, bool initialState) {
    if (initialState) {
        writer.WriteInt(owner);
        return true;
    }
    writer.WritePackedUInt32(dirtyBits());
    if ((dirtyBits() & 1u) == 0) return false;
    writer.WriteInt(owner);
    return true;
}

bool Movement::DeserializeState(NetReader& reader, bool initialState) {
    uint32_t mask = 1u;  // full state carries the value alone
    int value = 0;
    if (!initialState && !reader.ReadPackedUInt32(mask)) return false;
    if ((mask & 1u) != 0 && !reader.ReadInt(value)) return false;
    if (!reader.Done()) return false;
    if ((mask & 1u) != 0) owner = value;
    return true;
}

}  // namespace lf
