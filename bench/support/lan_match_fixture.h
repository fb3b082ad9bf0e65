#pragma once
// A LAN match of peers in one process, for the benchmarks of the shared match: each peer a
// headless world with the real menu and match scenes, on loopback. The first hosts from the menu,
// the others join it by address, the host starts from the lobby, every player makes the first
// pick through its level-up panel and round 1 begins on the host, as players do it. Then the
// host's wave can be filled to a number of zombies (as HeadlessMatch::Populate does), with every
// hero kept standing on its own phone.
//
// Each peer's frame runs on its own (Frame(i)), so a benchmark can time one peer's frame while
// the others run beside it untimed, every peer at 1/60 s of game time a frame.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/world.h"
#include "support/match_fixture.h"

namespace lf {
class InputManager;
class MenuScript;
class MyNetworkManager;
class SpawnerScript;
class ZombieSync;
}  // namespace lf

namespace lf::bench {

class LanMatchPeers {
public:
    // `players` peers (2..4), peer 0 the host; `seed` of the first, the others count up.
    explicit LanMatchPeers(int players, uint64_t seed = 1);
    ~LanMatchPeers();
    LanMatchPeers(const LanMatchPeers&) = delete;
    LanMatchPeers& operator=(const LanMatchPeers&) = delete;

    // Empty while everything holds; otherwise what went wrong (for SkipWithError).
    const std::string& Problem() const { return problem_; }

    // Sets the host's wave to `round` and fills it to exactly `zombies` alive (see FillWave),
    // then runs every peer `settleFrames` frames: false unless every client shows them all.
    bool Populate(int round, int zombies, int settleFrames = 300);

    size_t size() const { return peers_.size(); }
    World& world(size_t peer) { return *peers_[peer]->world; }
    // One frame of game time of that peer, its own hero kept standing.
    void Frame(size_t peer);
    // One frame of every peer, the host first (its snapshots reach the clients in this round).
    void FrameAll();

    SpawnerScript* rounds(size_t peer);
    ZombieSync* zombieSync(size_t peer);
    // Heroes spawned on that peer (its own and its teammates').
    size_t Heroes(size_t peer);

private:
    struct Peer {
        std::filesystem::path dir;
        std::unique_ptr<World> world;
        InputManager* ownHud = nullptr;  // once in the match: the HUD its own hero plays
        ~Peer();
        MenuScript* menu();
        MyNetworkManager* manager();
        InputManager* hud();
    };
    bool Start(int players, uint64_t seed);
    void AddPeer(uint64_t seed);
    // Runs frames of every peer until `done` holds; false (with Problem()) after `seconds` of
    // real time, naming `what` was awaited.
    bool Pump(const std::function<bool()>& done, const char* what, double seconds = 60.0);
    bool EveryPeerSees(size_t buttons);
    void Fail(std::string what);

    int beaconSocket_ = -1;
    int beaconPort_ = 0;
    std::vector<std::unique_ptr<Peer>> peers_;
    std::string problem_;
};

}  // namespace lf::bench
