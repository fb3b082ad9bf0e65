#include "match/spawner_script.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "attacks/pet_script.h"
#include "match/illum_script.h"
#include "match/object_pooler_script.h"
#include "match/puerta_script.h"
#include "match/round_scaling.h"
#include "match/spawn_point_script.h"
#include "match/ventana_script.h"
#include "platform/audio/sound_effects.h"
#include "platform/color.h"
#include "platform/ui/label.h"
#include "shared/match_authority.h"
#include "shared/match_events.h"
#include "shared/options_keys.h"
#include "shared/settings_keys.h"
#include "shared/sound_names.h"
#include "shared/tags.h"
#include "zombies/zombie.h"

namespace lf {

namespace {

constexpr Color kRoundPauseColor{1, 1, 1, 1};
constexpr Color kRoundStartedColor{1, 0, 0, 1};

// Writes "prefix" + n into the label on `object` without a heap allocation once the label's text
// has grown to its size.
void WriteLabel(const Ref<GameObject>& object, std::string_view prefix, int n, const Color* color = nullptr) {
    GameObject* o = object.get();
    if (o == nullptr) return;
    Label* label = o->GetComponent<Label>();
    if (label == nullptr) return;
    std::array<char, 48> buffer;
    const auto out = fmt::format_to_n(buffer.data(), buffer.size(), "{}{}", prefix, n);
    label->text.assign(buffer.data(), out.size);
    if (color != nullptr) label->color = *color;
}

}  // namespace

// The zombies report their deaths to the round controller that is in play. A follower counts
// only what the host credited, so it hears none.
void SpawnerScript::OnActivate() {
    if (!follower_) killed_ = MatchEvents::Of(world()).zombieKilled.Connect(this, &SpawnerScript::ZombieKilled);
}

void SpawnerScript::OnDeactivate() { killed_.Disconnect(); }

void SpawnerScript::OnCreate() {
    follower_ = AuthorityOf(world()) == MatchAuthority::Client;
    kills.fill(0);
    basicAttackKills.fill(0);
    ZombiePooler = ZombiePoolerObj ? ZombiePoolerObj->GetComponent<ObjectPoolerScript>() : nullptr;
    currentPlayer = world().settings.GetInt(settings_key::kCurrentPlayer);
    // Kills are counted for every player index on every phone, so a LAN player whose index is
    // not 0 sees their own count too.
    cantPlayers = kMaxPlayers;
    ronda = 0;
    timeBetweenSpawns = 3.0f;

    spawnpoints.clear();
    findScratch_.clear();
    world().FindAllWithTag(tag::kSpawn, findScratch_);
    for (GameObject* o : findScratch_) spawnpoints.emplace_back(o);
    openScratch_.reserve(spawnpoints.size());

    ventanas.clear();
    luces.clear();
    for (GameObject* o : world().allObjects()) {
        if (!o->activeInHierarchy()) continue;
        if (o->GetComponent<VentanaScript>() != nullptr) ventanas.emplace_back(o);
        if (o->GetComponent<IllumScript>() != nullptr) luces.emplace_back(o);
    }
    findScratch_.reserve(64);
    puertas.reserve(64);
}

void SpawnerScript::OnTick() {
    // A follower spawns nothing; before round 1 (a LAN host waiting for the picks) neither does
    // the host.
    if (follower_ || ronda <= 0) return;
    const float now = world().clock.time();
    // Regular spawn: capped by the zombies alive; while the cap holds, nextSpawn stays put so the
    // next zombie comes on the first frame after one leaves play.
    if (now >= nextSpawn && zombiesASpawnearRestantes >= 1 && rondaStarted &&
        cantZombies < maxZombiesSimultaneos && !ended) {
        if (SpawnZombie()) {
            --zombiesASpawnearRestantes;
            Changed();
        }
        nextSpawn = now + timeBetweenSpawns;
    }
    // The round's first zombie, not limited by the cap, ends the pause.
    if (now >= startRondaTime && !rondaStarted && !ended) {
        if (SpawnZombie()) {
            --zombiesASpawnearRestantes;
            nextSpawn = now + timeBetweenSpawns;
            WriteRoundLabel(/*started=*/true);
            PlaySound(world(), sound_name::kRoundStart);
            rondaStarted = true;
            Changed();
        } else {
            startRondaTime = now + timeBetweenSpawns;  // try again shortly; the pause goes on
        }
    }
}

SpawnPointScript* SpawnerScript::ChooseSpawnPoint() {
    // Every open point equally likely, drawn among the open ones so the choice never loops.
    openScratch_.clear();
    for (const Ref<GameObject>& ref : spawnpoints) {
        GameObject* o = ref.get();
        if (o == nullptr) continue;
        SpawnPointScript* point = o->GetComponent<SpawnPointScript>();
        if (point != nullptr && point->activado) openScratch_.push_back(point);
    }
    if (openScratch_.empty()) return nullptr;
    return openScratch_[static_cast<size_t>(world().random.Range(0, static_cast<int>(openScratch_.size())))];
}

bool SpawnerScript::SpawnZombie() {
    if (ronda <= 0) return false;
    SpawnPointScript* point = ChooseSpawnPoint();
    if (point == nullptr) return false;
    GameObject* zombie = ZombiePooler ? ZombiePooler->getPooledObject() : nullptr;
    if (zombie == nullptr) return false;
    lastSpawnedZombie = zombie;

    // A spawn point is a flat rectangle: its scale X spans world X and its scale Y world Z.
    const Transform& t = point->transform();
    const glm::vec3 p = t.position();
    const glm::vec3 s = t.localScale;
    const float x = world().random.Range(p.x - s.x / 2.0f, p.x + s.x / 2.0f);
    const float z = world().random.Range(p.z - s.y / 2.0f, p.z + s.y / 2.0f);
    zombie->transform().SetPosition({x, p.y, z});
    zombie->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    if (Zombie* z = zombie->GetComponent<Zombie>()) {
        // This phone's difficulty, read at every spawn so a change in the options applies to the
        // next zombie sent.
        const ZombieStats stats =
            ZombieStatsFor(ronda, DifficultyFromValue(world().settings.GetInt(options_key::kDifficulty)));
        z->speed = stats.speed;
        z->AAdelay = stats.AAdelay;
        z->AttackCd = stats.AttackCd;
        z->pushResistance = stats.pushResistance;
        z->health = stats.health;
        z->damageToPlayer = stats.damageToPlayer;
    }
    zombie->SetActive(true);

    ++cantZombies;
    WriteAliveLabel();
    return true;
}

void SpawnerScript::IncrementarRonda() {
    if (follower_) return;  // the host begins every round
    rondaStarted = false;
    OpenRound(++ronda);
    Changed();
}

void SpawnerScript::OpenRound(int r) {
    findScratch_.clear();
    world().FindAllWithTag(tag::kPuerta, findScratch_);
    puertas.clear();
    for (GameObject* o : findScratch_) puertas.emplace_back(o);
    for (const Ref<GameObject>& door : puertas)
        if (PuertaScript* p = door ? door->GetComponent<PuertaScript>() : nullptr) p->RondaUpdate(r);

    for (const Ref<GameObject>& o : spawnpoints)
        if (SpawnPointScript* point = o ? o->GetComponent<SpawnPointScript>() : nullptr)
            if (r >= point->seActivaEnRonda) point->activado = true;
    for (const Ref<GameObject>& o : ventanas)
        if (VentanaScript* v = o ? o->GetComponent<VentanaScript>() : nullptr) v->RondaUpdate(r);
    for (const Ref<GameObject>& o : luces)
        if (IllumScript* l = o ? o->GetComponent<IllumScript>() : nullptr) l->RondaUpdate(r);

    const RoundPlan plan = RoundPlanFor(r);
    timeBetweenRounds = plan.timeBetweenRounds;
    startRondaTime = world().clock.time() + timeBetweenRounds;
    zombiesASpawnearRestantes = plan.zombies;
    timeBetweenSpawns = plan.timeBetweenSpawns;
    WriteRoundLabel(/*started=*/false);
}

void SpawnerScript::ZombieKilled(int killedBy, int attackKind) {
    --cantZombies;
    Changed();
    WriteAliveLabel();
    if (killedBy >= 0 && killedBy < cantPlayers) {
        ++kills[static_cast<size_t>(killedBy)];
        if (attackKind == attack_kind::kBasic) ++basicAttackKills[static_cast<size_t>(killedBy)];
    }
    // A kill by this phone's player gives experience to every hero object here.
    if (killedBy >= 0 && killedBy <= 4 && killedBy == currentPlayer) {
        findScratch_.clear();
        world().FindAllWithTag(tag::kPlayer, findScratch_);
        if (MatchEvents* events = MatchEvents::Find(world()))
            for (GameObject* hero : findScratch_) events->experienceGained.Emit(*hero);
        WriteKillLabel();
    }
    if (cantZombies == 0 && zombiesASpawnearRestantes == 0 && !ended) IncrementarRonda();
}

void SpawnerScript::PlayerKilled(int playerID) {
    if (playerID != world().settings.GetInt(settings_key::kCurrentPlayer)) return;
    // A second report changes nothing: the defeat is shown once.
    if (ended || ownPlayerFell_) return;
    // In a LAN match this phone's fall ends nobody's match: the host goes on running the world
    // for the teammates (and a client's zombies are the host's), so the rounds and zombies stay.
    // The match ends when every hero has fallen (net/match_end_sync).
    const bool shared = AuthorityOf(world()) != MatchAuthority::Solo;
    if (shared)
        ownPlayerFell_ = true;
    else
        ended = true;
    PlaySound(world(), sound_name::kDefeat);

    // Living zombies go for good (their own clean-up runs); pooled ones stay.
    findScratch_.clear();
    if (!shared) world().FindAllWithTag(tag::kZombie, findScratch_);
    for (GameObject* z : findScratch_) world().Destroy(z);

    // This player's pets go too.
    findScratch_.clear();
    world().FindAllWithTag(tag::kPet, findScratch_);
    for (GameObject* pet : findScratch_)
        if (PetScript* p = pet->GetComponent<PetScript>(); p != nullptr && p->attack.owner == playerID) world().Destroy(pet);

    // The HUD shows the defeat with the round reached and this player's kills.
    if (inputMan)
        if (MatchEvents* events = MatchEvents::Find(world())) events->matchLost.Emit(ronda, OwnKills());
}

RoundState SpawnerScript::Snapshot(float now) const {
    RoundState s;
    s.ronda = ronda;
    s.rondaStarted = rondaStarted;
    s.cantZombies = cantZombies;
    s.zombiesASpawnearRestantes = zombiesASpawnearRestantes;
    s.pauseLeft = rondaStarted ? 0.0f : std::max(0.0f, startRondaTime - now);
    s.kills = kills;
    s.basicAttackKills = basicAttackKills;
    return s;
}

void SpawnerScript::FollowHost(const RoundState& host) {
    if (!follower_) return;
    const float now = world().clock.time();
    if (host.ronda > ronda) {
        for (int r = std::max(ronda, host.ronda - kMaxRoundsCaughtUp) + 1; r <= host.ronda; ++r) {
            ronda = r;
            rondaStarted = false;
            OpenRound(r);
        }
        // The pause as the host has it left (the plan's pause less the time the word took).
        startRondaTime = now + std::clamp(host.pauseLeft, 0.0f, timeBetweenRounds);
    }
    if (host.rondaStarted && !rondaStarted && ronda > 0) {
        rondaStarted = true;
        WriteRoundLabel(/*started=*/true);
        PlaySound(world(), sound_name::kRoundStart);
    }
    zombiesASpawnearRestantes = host.zombiesASpawnearRestantes;
    if (host.cantZombies != cantZombies) {
        cantZombies = host.cantZombies;
        WriteAliveLabel();
    }
    const int ownBefore = OwnKills();
    kills = host.kills;
    basicAttackKills = host.basicAttackKills;
    if (OwnKills() != ownBefore) WriteKillLabel();
    Changed();
}

void SpawnerScript::WriteRoundLabel(bool started) {
    WriteLabel(rondaText, "Round: ", ronda, started ? &kRoundStartedColor : &kRoundPauseColor);
}

void SpawnerScript::WriteAliveLabel() { WriteLabel(zombiesLeftText, "Zombies Alive: ", cantZombies); }

int SpawnerScript::OwnKills() const {
    return currentPlayer >= 0 && currentPlayer < kMaxPlayers ? kills[static_cast<size_t>(currentPlayer)] : 0;
}

void SpawnerScript::WriteKillLabel() { WriteLabel(zombieText, "Kills: ", OwnKills()); }

}  // namespace lf
