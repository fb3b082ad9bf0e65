#pragma once
// The zombies of a LAN match, shared: the host runs every zombie, and every client shows the
// host's. A networked behaviour on "MatchLink" (the host spawns it when the match scene loads).
//
// The host, every 0.05 s of its game time (20 Hz), reads its zombie pool (ZombieCensus) and sends
// the remote clients one snapshot of every zombie in play, on the unreliable state channel, in
// parts of at most zombie_wire::kPartWeight rows and leaves that each apply by themselves
// (a part stays under the link's MTU, so a lost fragment never loses a whole tick). The zombies
// that left play since the last tick go reliably, with what the death effect needs, and each part
// repeats the leaves of its slots for zombie_wire::kEchoTicks ticks: the reliable message waits
// on the link's resends after a loss, the next snapshot does not. A client plays a death by
// whichever way it hears of it first, and the other then changes nothing.
//
// A client checks every message it gets (the layer has already checked that it came from the
// server) and drops a malformed or implausible one whole, with a log line (at most one a second,
// counting the others); then its followers (ZombieFollowers) show the host's zombies on its own
// pool's zombies, slot for slot.
//
// Nothing is allocated per tick on either side once the pool's size is known.

#include <array>
#include <cstdint>
#include <vector>

#include "net/zombie_sync_client.h"
#include "net/zombie_sync_host.h"
#include "net/zombie_sync_wire.h"
#include "platform/net/net_behaviour.h"

namespace lf {

class ZombieSync : public NetBehaviour {
public:
    static constexpr float kSendInterval = 0.05f;  // s of the host's game time
    static constexpr float kMapMargin = 2.0f;      // m a zombie may stand outside the map
    static constexpr uint32_t kRpcZombieStatesId = 0x3E8A61D4;
    static constexpr uint32_t kRpcZombieDeathsId = 0xC75B0E29;

    struct Stats {
        uint64_t ticksSent = 0;
        uint64_t partsSent = 0;
        uint64_t bytesSent = 0;  // the messages as handed to the transport, per client
        uint64_t deathsSent = 0;
        uint64_t partsApplied = 0;
        uint64_t deathsApplied = 0;        // deaths a client took up, by either way, once each
        uint64_t deathsFromSnapshots = 0;  // of those, the ones a snapshot told before the reliable message
        uint64_t deathsHeardTwice = 0;     // reliable deaths a snapshot had told already (they change nothing)
        uint64_t dropped = 0;  // malformed or implausible messages refused
    };
    const Stats& stats() const { return stats_; }
    const ZombieFollowers& followers() const { return followers_; }

    // Client calls (the layer refuses them from anyone but the server).
    bool RpcZombieStates(NetReader& args);
    bool RpcZombieDeaths(NetReader& args);

    void OnStart() override;
    void OnTick() override;

private:
    bool BindPool();
    void SendTick(float now);
    template <class Write>
    void SendCall(uint32_t id, const char* name, int channel, Write&& write);
    bool OnMap(glm::vec2 position) const;
    void Drop(const char* what, const char* why);

    ZombieCensus census_;
    ZombieFollowers followers_;
    std::vector<zombie_wire::Row> rows_;
    std::vector<zombie_wire::DeathRow> deaths_;
    RecentLeaves recent_;
    zombie_wire::PartScratch partScratch_{};
    zombie_wire::DeathRows deathScratch_{};
    float nextSend_ = 0.0f;
    float nextPoolSearch_ = 0.0f;
    uint32_t sequence_ = 0;
    Stats stats_;
    // The drop lines: at most one a second for each reason, counting the ones left out.
    struct DropLine {
        const char* why = nullptr;
        double at = -1.0e9;
        uint64_t unlogged = 0;
    };
    std::array<DropLine, 8> dropLines_{};
};

}  // namespace lf
