#pragma once
// The rounds of a LAN match, on "MatchLink": the host's round controller runs them and this
// behaviour carries its state reliably to every client, whose round controller follows it (the
// round, whether its first zombie came, the zombies alive and still to come, every player's kills
// as the host credited them, and the end of the match). The clients' labels, round banner, wave
// countdown and round-gated doors, spawn points, windows and lights follow from that.
//
// On the host it also begins round 1 when the match's timeline says (FirstRoundGate): once every
// player's hero has made its first pick, or 30 s after the match began.
//
// Wire form. Full state: the RoundState fields (WriteRoundState). An update: a packed dirty mask,
// bit 0 (kStateBit) followed by the RoundState fields; a mask of 0 carries nothing (another
// behaviour of MatchLink changed). Clients accept nothing implausible: a count below zero, a
// round past kMaxRound, a pause longer than any round's; a round older than the one shown is
// ignored with a warning.

#include <cstdint>

#include "match/round_scaling.h"
#include "match/spawner_script.h"
#include "net/first_round_gate.h"
#include "platform/net/net_behaviour.h"

namespace lf {

class RoundSync : public NetBehaviour {
public:
    static constexpr uint32_t kStateBit = 1u;
    static constexpr int kMaxRound = kLastPlannedRound;  // the round controller plans no later round
    static constexpr float kMaxPause = 60.0f;  // s; a round's pause is at most 10

    void OnStart() override;
    void OnLateTick() override;
    bool SerializeState(NetWriter& writer, bool initialState) override;
    bool DeserializeState(NetReader& reader, bool initialState) override;

    // The wire form of a RoundState, and its reader: false when it cannot be read or holds a
    // value no host sends (nothing is applied then).
    static void WriteRoundState(NetWriter& w, const RoundState& s);
    static bool ReadRoundState(NetReader& r, RoundState& s);

    // The host: the game time the match began at, which the wait for round 1 counts from.
    float matchBegan() const { return gate_.began(); }
    // How many host states this client has shown (tests, diagnostics).
    uint32_t statesShown() const { return statesShown_; }

private:
    SpawnerScript* Rounds();

    Ref<SpawnerScript> rounds_;
    FirstRoundGate gate_;
    uint32_t sentRevision_ = 0;
    uint32_t statesShown_ = 0;
};

}  // namespace lf
