#pragma once
// Plays the LAN menus and reports the match by itself, for runs without a player
// (`lanternfall --headless --bot --host NAME` or `--join NAME`): the host creates the game NAME,
// waits for `players` players and a playable selection and starts; a joiner lists games and joins
// the first one named NAME. In the match (the hero itself is played by the match autopilot of
// `--bot`) it logs what a tester wants to see from outside:
//  - once the own hero and every other player's hero of the lobby are there: "the match has N
//    heroes; the own hero's owner is K." (a joiner learns N from the lobby's buttons);
//  - every whole second of game time, where the own hero is, and where each teammate's puppet is
//    at its owner's time, so two programs' outputs can be laid side by side;
//  - when round 2 begins: the first pick, the attacks used, the own kills and the kills this phone
//    credited to each player.
// Then it plays on until round 3 begins and leaves: a joiner at once, the host once every joiner has left (so that none of them
// loses the match before its round 2). With `leaveInRound` a player leaves as soon as that round
// has run a few seconds instead (the host then ends the game for everyone). A joiner sent back to
// the menu by its host logs that and quits.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/world.h"

namespace lf {

class Autopilot;
class InputManager;
class Movement;
class SpawnerScript;

class LanAutopilot : public Behaviour {
public:
    std::string hostName;  // host this game (empty: join)
    std::string joinName;  // join the game with this name
    std::string joinAddress;  // or the game at this address, typed into the join panel's field
    int players = 2;       // the host starts once this many are in the lobby
    int gamePort = 7777;   // the host's game port (0: any free one, announced by the beacon)
    int beaconPort = 0;    // the discovery port (0: the scene's)
    uint64_t seed = 1;       // the run's seed: the match's random numbers start from it
    bool playMatch = false;  // the match autopilot plays the own hero (`--bot`): report its rounds
    int leaveInRound = 0;  // leave once this round has run kLeaveAfterSeconds (0: after round 2 began)
    // The host plays on until each joiner's bolt or arrow, replayed on its puppet, has killed one
    // of the host's zombies (or until this round began, or its own hero fell) and then ends the
    // game; joiners play until it does (0: leave after round 3 as usual).
    int untilTeammatesKill = 0;
    // From this round on the match autopilot fights no more and walks into the zombies, so that the
    // zombies bring the own hero down (0: it fights on). Tests end matches with it.
    int fallInRound = 0;
    // Game seconds per wall-clock second (0: as fast as the machine allows). Headless programs
    // share no clock: paced alike, "the same moment" means the same wall-clock time on every one
    // of them, and the host's snapshots arrive at the rate its match runs on the others.
    double pace = 0.0;
    // A joiner gives up so this many game seconds after the host's hero fell (0: it fights on),
    // so that tests see the host fall first and its teammates fall after it.
    float fallAfterHost = 0.0f;
    // In this round the match autopilot goes to board up the nearest broken window first, once
    // (0: it repairs only when it pays, as usual).
    int repairInRound = 0;
    static constexpr float kLeaveAfterSeconds = 3.0f;  // s of game time into `leaveInRound`
    static constexpr int kReportRound = 2;
    static constexpr int kLeaveRound = 3;  // players stay a round longer, so teammates' kills add up

    void OnCreate() override;
    void OnTick() override;

private:
    struct SeenPuppet {
        Ref<Movement> hero;
        int owner = 0;
        int lastSecond = -1;
        float lastShown = -1.0e9f;
        // The least gap seen between the own clock and the owner's: the clocks started apart
        // (each program's from its own launch), so only growth beyond it is a lead.
        float leastGap = 1.0e9f;
    };
    // A puppet whose clock moved more than this in one frame jumped (after a pause in its
    // samples, or catching up with a faster phone); the second it crossed is not reported.
    static constexpr float kMaxReportStep = 0.1f;
    void InMenu();
    void InMatch();
    // Headless programs do not share a clock, and a loaded machine runs one faster than another:
    // a program whose clock has run this much further than a teammate's since it first saw that
    // teammate slows towards real speed until the teammate catches up, so every phone's match,
    // and who leaves first, keeps one pace.
    static constexpr float kMaxLeadSeconds = 1.0f;
    void ReportPositions(Movement* own);
    void KeepPace();
    void HoldPace();
    void WatchOwnHero(Movement* own, Autopilot* pilot);
    void StandStill(Autopilot* pilot, const std::string& why);
    void ReportFallWatchAndEnd(const InputManager& hud, const SpawnerScript& spawner);
    int ExpectedHeroes() const;
    void Leave(const char* why);
    void ReportKills(const SpawnerScript& spawner);
    bool EveryJoinerKilledHere(const SpawnerScript& spawner) const;
    bool entered_ = false;   // the menu step (host or join) was taken
    bool started_ = false;   // the host pressed start
    bool addressTyped_ = false;  // the join address was typed and joined (once)
    bool inMatch_ = false;
    bool reported_ = false;  // the heroes line was logged
    bool roundReported_ = false;
    bool leaving_ = false;
    int lastOwnSecond_ = -1;
    int lobbyPlayers_ = 0;
    int lastRepairs_ = 0;
    float lastRepairLog_ = -1.0e9f;
    int lastExperience_ = 0;
    float hostFellAt_ = -1.0f;
    bool fellReported_ = false;
    bool repairSought_ = false;
    bool endReported_ = false;
    std::string
        watchingShown_;  // game time the host's hero was seen gone  // the lobby's players when this phone last saw it
    bool paceStarted_ = false;
    std::chrono::steady_clock::time_point paceStart_{};  // wall-clock time at this program's time 0
    float leaveAt_ = -1.0f;
    std::vector<SeenPuppet> puppets_;
};

}  // namespace lf
