#pragma once
// The round controller (tag "SPAWNER"): the round number, the zombies alive and still to come,
// the kills per player and the end of the match on this phone. It takes zombies from the zombie
// pool, places them on open spawn points with stats scaled by the round, starts the next round
// when a wave is cleared and opens doors, spawn points, windows and lights whose round has come.
//
// A spawn that cannot happen (no open spawn point, or the pool gives nothing) is retried later and
// the zombie stays owed, so a wave is never lost and the round can still end.
//
// In a LAN match the host's round controller runs the rounds for everyone. On a client it is a
// follower: it spawns nothing, begins no round, counts no kill and gives no experience by itself;
// the host's word (RoundState, carried by the network) drives its round, labels and the
// round-gated doors, spawn points, windows and lights through FollowHost.

#include <array>
#include <vector>

#include "platform/signal.h"
#include "platform/world.h"
#include "shared/codes.h"

namespace lf {

class ObjectPoolerScript;
class SpawnPointScript;

// What the host's round controller tells the clients: everything their HUD and round-gated map
// features show. pauseLeft: seconds until the round's first zombie (0 once it has started).
// The end of the match travels on its own (net/match_end_sync).
struct RoundState {
    int ronda = 0;
    bool rondaStarted = false;
    int cantZombies = 0;
    int zombiesASpawnearRestantes = 0;
    float pauseLeft = 0.0f;
    std::array<int, kMaxPlayers> kills{};
    std::array<int, kMaxPlayers> basicAttackKills{};
};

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

    // --- the shared LAN match (its end is carried by net/match_end_sync)
    // True on a LAN client: the host's word drives this round controller (set at its set-up).
    bool follower() const { return follower_; }
    // Counts every change of what RoundState carries, so the host sends only when it moved.
    uint32_t revision() const { return revision_; }
    // The host's side: what the clients are told, at game time `now`.
    RoundState Snapshot(float now) const;
    // A client's side: shows the host's rounds. Each round the host began since the last word
    // opens its doors, spawn points, windows and lights as IncrementarRonda would (after a jump
    // of more than kMaxRoundsCaughtUp rounds only the last ones: the host never jumps).
    void FollowHost(const RoundState& host);
    static constexpr int kMaxRoundsCaughtUp = 64;

private:
    // A new round r: opens what its round has come for, plans the wave and paints the label.
    void OpenRound(int r);
    void Changed() { ++revision_; }
    SpawnPointScript* ChooseSpawnPoint();
    void WriteRoundLabel(bool started);
    void WriteAliveLabel();
    void WriteKillLabel();

    std::vector<SpawnPointScript*> openScratch_;
    std::vector<GameObject*> findScratch_;
    Connection killed_;           // zombieKilled, while active (never on a follower)
    bool ownPlayerFell_ = false;  // LAN: this phone's hero fell; the shared match goes on
    bool follower_ = false;
    uint32_t revision_ = 0;
};

}  // namespace lf
