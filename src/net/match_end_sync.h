#pragma once
// The end of a LAN match, on the "MatchLink" object. A hero's fall ends nobody's match: its
// player watches a teammate while the host goes on running the world. The host knows every
// hero's fall (its own hero's death here, each client's through the hero's died command, a
// leaver's hero with its connection), so it alone decides that the match is over: once it has
// seen heroes in the match and none of them stands any more, it stops the round controller and
// tells every phone, itself included, the round reached and every player's kills as it credited
// them (`RpcMatchEnded`, reliable). Each phone then sets its round controller's `ended` and
// raises MatchEvents::matchOver, which the HUD shows as the end of the match.
//
// A malformed or senseless end message changes nothing and is dropped with a log line.

#include <cstdint>

#include "platform/net/net_behaviour.h"
#include "shared/match_events.h"

namespace lf {

class NetSession;

class MatchEndSync : public NetBehaviour {
public:
    static constexpr uint32_t kRpcMatchEndedId = 0x3D7A90C4;
    static constexpr int kMaxRound = 1000000;  // far beyond any match
    static constexpr int kMaxKills = 10000000;

    // Server side: the heroes that still stand (spawned, not destroyed), one per connection that
    // has one; `teammatesOnly` leaves out the host's own.
    static int HeroesStanding(const NetSession& session, bool teammatesOnly);

    // The match is over on this phone (the host's message arrived).
    bool ended() const { return ended_; }
    const MatchResult& result() const { return result_; }

    void OnStart() override;
    void OnTick() override;

    // Wire form of the result (the call's arguments; tests write hostile ones with it).
    static void WriteResult(NetWriter& w, const MatchResult& result);
    static bool ReadResult(NetReader& r, MatchResult& result);
    bool RpcMatchEnded(NetReader& args);

private:
    // Host: the result from the round controller, which stops; then the call to every phone.
    void EndForEveryone();
    // Why `result` cannot be a match's end; null when it can.
    static const char* Senseless(const MatchResult& result);

    const NetSession* session_ = nullptr;
    bool decides_ = false;      // this phone is the host
    bool sent_ = false;         // the host told everyone
    uint32_t playersSeen_ = 0;  // host: a bit per player index that had a hero
    bool ended_ = false;
    MatchResult result_{};
};

}  // namespace lf
