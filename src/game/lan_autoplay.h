#pragma once
// The command-line LAN run: `--host NAME` or `--join NAME` (with `--players`, `--game-port`,
// `--beacon-port`, `--leave-in-round`) puts a LanAutopilot on a kept object before the first scene, so a headless
// program hosts or joins a LAN game by itself.

#include <cstddef>
#include <cstdint>
#include <string>

namespace lf {

class World;

// Longest game name the command line takes (the host-name field's limit).
inline constexpr size_t kMaxLanGameNameBytes = 32;

struct LanAutoplayOptions {
    std::string host;     // host a game with this name
    std::string join;     // join the game with this name
    std::string joinAddress;  // join the game at this address, as typed into the join panel
    int players = 2;      // the host starts with this many players (2..4)
    int gamePort = 7777;  // the host's game port; 0: any free one
    int beaconPort = 0;   // the discovery port; 0: the menu's
    int leaveInRound = 0; // leave the match early, in this round (0: after round 2 began)
    int untilTeammatesKill = 0;  // play until each joiner's basic attack killed on the host, by this round at most
    int fallInRound = 0;         // with --bot: give up from this round, so the own hero falls (0: never)
    double pace = 0.0;           // game seconds per wall-clock second (0: as fast as it can)
    float fallAfterHost = 0.0f;  // a joiner with --bot gives up this long after the host's hero fell (0: never)
    int repairInRound = 0;       // with --bot: board up the nearest broken window first in this round, once
    bool playMatch = false;  // `--bot` plays the hero: report the rounds before leaving
    uint64_t seed = 1;       // the run's `--seed`
    bool active() const { return !host.empty() || !join.empty() || !joinAddress.empty(); }
};

// Does nothing unless host or join is set.
void InstallLanAutopilot(World& world, const LanAutoplayOptions& options);

}  // namespace lf
