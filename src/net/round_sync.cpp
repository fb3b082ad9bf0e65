/*
 * Copies the host's round state to the clients. On the host, the late tick may open round 1, then
 * compares the round controller's revision with the last one noted; a difference sets the dirty
 * bit, and SerializeState writes a snapshot taken at that moment. On a client, DeserializeState
 * reads and checks the whole message before FollowHost applies it, so a rejected message changes
 * nothing.
 */
#include "net/round_sync.h"

#include <cmath>
#include <string>

#include "platform/net/net_message.h"
#include "platform/net/net_session.h"
#include "platform/world.h"
#include "shared/tags.h"

namespace lf {

namespace {

const bool kRegistered = [] {
    NetCallTable::Instance().RegisterScriptName("RoundSync", net_limits::kChannel);
    return true;
}();

constexpr int kMaxCount = 100000000;  // zombies or kills: far beyond any match

bool Count(int n) { return n >= 0 && n <= kMaxCount; }

}  // namespace

// Finds the controller by tag and remembers it. While none is found each call searches again, so
// callers must handle null.
SpawnerScript* RoundSync::Rounds() {
    if (!rounds_)
        if (GameObject* o = world().FindWithTag(tag::kSpawner)) rounds_ = o->GetComponent<SpawnerScript>();
    return rounds_.get();
}

void RoundSync::OnStart() {
    gate_.Begin(world().clock.time());
    Rounds();
}

// After every tick of the frame (zombies die in physics ticks, spawns happen in the round
// controller's tick), so what changed this frame goes out at its end.
void RoundSync::OnLateTick() {
    if (!isServer()) return;
    SpawnerScript* rounds = Rounds();
    if (rounds == nullptr) return;
    const float now = world().clock.time();
    // This comes before the revision check, so a change made by starting round 1 is noticed in the
    // same frame. Once ronda has left 0 the gate is no longer asked.
    if (rounds->ronda == 0 && !rounds->ended && gate_.Open(NetSession::Of(world()), now)) {
        world().log.Info("Round 1 begins for every player.");
        rounds->IncrementarRonda();
    }
    if (rounds->revision() == sentRevision_) return;
    sentRevision_ = rounds->revision();
    SetDirtyBit(kStateBit);
}

void RoundSync::WriteRoundState(NetWriter& w, const RoundState& s) {
    w.WriteInt(s.ronda);
    w.WriteBool(s.rondaStarted);
    w.WriteInt(s.cantZombies);
    w.WriteInt(s.zombiesASpawnearRestantes);
    w.WriteFloat(s.pauseLeft);
    for (int k : s.kills) w.WriteInt(k);
    for (int k : s.basicAttackKills) w.WriteInt(k);
}

bool RoundSync::ReadRoundState(NetReader& r, RoundState& s) {
    bool ok = r.ReadInt(s.ronda) && r.ReadBool(s.rondaStarted) && r.ReadInt(s.cantZombies) &&
              r.ReadInt(s.zombiesASpawnearRestantes) && r.ReadFloat(s.pauseLeft);
    // Once one read fails, ok stays false and the remaining fields are not read.
    for (int& k : s.kills) ok = ok && r.ReadInt(k);
    for (int& k : s.basicAttackKills) ok = ok && r.ReadInt(k);
    if (!ok) return false;
    if (s.ronda < 0 || s.ronda > kMaxRound || !Count(s.cantZombies) || !Count(s.zombiesASpawnearRestantes))
        return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(s.pauseLeft >= 0.0f && s.pauseLeft <= kMaxPause)) return false;
    // Basic attack kills are part of a player's kills: 5 kills with 6 by basic attack is refused.
    for (size_t i = 0; i < s.kills.size(); ++i)
        if (!Count(s.kills[i]) || !Count(s.basicAttackKills[i]) || s.basicAttackKills[i] > s.kills[i]) return false;
    return true;
}

bool RoundSync::SerializeState(NetWriter& writer, bool initialState) {
    SpawnerScript* rounds = Rounds();
    const RoundState s = rounds != nullptr ? rounds->Snapshot(world().clock.time()) : RoundState{};
    if (initialState) {
        WriteRoundState(writer, s);
        return true;
    }
    const uint32_t mask = dirtyBits() & kStateBit;
    writer.WritePackedUInt32(mask);
    // The zero mask is already written by now, and the reader expects it even when no state
    // follows.
    if (mask == 0) return false;
    WriteRoundState(writer, s);
    return true;
}

bool RoundSync::DeserializeState(NetReader& reader, bool initialState) {
    // A full state has no mask on the wire; presetting the bit lets both forms share the code
    // below.
    uint32_t mask = kStateBit;
    if (!initialState && !reader.ReadPackedUInt32(mask)) return false;
    if ((mask & ~kStateBit) != 0) return false;
    RoundState s;
    if ((mask & kStateBit) != 0 && !ReadRoundState(reader, s)) return false;
    if (!reader.Done()) return false;
    if ((mask & kStateBit) == 0) return true;

    SpawnerScript* rounds = Rounds();
    if (rounds == nullptr) return true;
    // Only an older round is ignored. The same round must pass, because kills and zombie counts
    // change within it.
    if (s.ronda < rounds->ronda) {
        world().log.Warning("Ignored the host's round " + std::to_string(s.ronda) + ": round " +
                            std::to_string(rounds->ronda) + " is shown already.");
        return true;
    }
    rounds->FollowHost(s);
    ++statesShown_;
    return true;
}

}  // namespace lf
