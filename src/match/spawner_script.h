#pragma once
// The round controller (tag "SPAWNER"): the round number, the zombies alive and still to come,
// the kills per player and the end of the match on this phone. It takes zombies from the zombie
// pool, places them on open spawn points with stats scaled by the round, starts the next round
// when a wave is cleared and opens doors, spawn points, windows and lights whose round has come.
//
// A spawn that cannot happen (no open spawn point, or the pool gives nothing) is retried later and
// the zombie stays owed, so a wave is never lost and the round can still end.

#include <array>
#include <vector>

#include "platform/signal.h"
#include "platform/world.h"
#include "shared/codes.h"

namespace lf {

class ObjectPoolerScript;
class SpawnPointScript;

class SpawnerScript : public Behaviour {
public:
    // --- state
    int ronda = 0;
    int cantZombies = 0;                 // alive: spawned and not yet reported
    int maxZombiesSimultaneos = 0;       // scene value: cap on zombies alive for regular spawns
    int zombiesASpawnearRestantes = 0;   // still to spawn this round
    bool rondaStarted = false;           // the round's first zombie has spawned

    // --- scene references
    Ref<GameObject> rondaText;        // "Round: " + round; white in the pause, red once started
    Ref<GameObject> zombieText;       // "Kills: " + this player's kills
    Ref<GameObject> zombiesLeftText;  // "Zombies Alive: " + alive
    Ref<GameObject> ZombiePoolerObj;
    Ref<GameObject> inputMan;         // the HUD controller's object

    Ref<ObjectPoolerScript> ZombiePooler;
    Ref<GameObject> lastSpawnedZombie;
    std::vector<Ref<GameObject>> puertas;      // doors found at the last round change
    std::vector<Ref<GameObject>> spawnpoints;  // every spawn point, found at set-up
    // Windows and round-gated lights, found at set-up; each new round is handed to them too.
    std::vector<Ref<GameObject>> ventanas;
    std::vector<Ref<GameObject>> luces;

    // --- timing (seconds; the last two are game times)
    float timeBetweenRounds = 0.0f;
    float timeBetweenSpawns = 3.0f;
    float nextSpawn = 0.0f;
    float startRondaTime = 0.0f;

    bool ended = false;
    std::array<int, kMaxPlayers> kills{};
    std::array<int, kMaxPlayers> basicAttackKills{};  // of `kills`, those by a bolt or an arrow
    int currentPlayer = 0;
    int cantPlayers = 0;  // player indexes 0..cantPlayers-1 whose kills are counted

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnTick() override;

    void IncrementarRonda();
    // Places one zombie; false when none could be placed (the zombie stays owed).
    bool SpawnZombie();
    void ZombieKilled(int killedBy, int attackKind = -1);
    void PlayerKilled(int playerID);
    // This phone's player's kills (0 for an index outside 0..3).
    int OwnKills() const;

private:
    SpawnPointScript* ChooseSpawnPoint();
    void WriteRoundLabel(bool started);
    void WriteAliveLabel();
    void WriteKillLabel();

    std::vector<SpawnPointScript*> openScratch_;
    std::vector<GameObject*> findScratch_;
    Connection killed_;  // zombieKilled, while active
    bool ownPlayerFell_ = false;  // LAN: this phone's hero fell; the shared match goes on
};

}  // namespace lf
