/*
 * Decides on the host when a LAN match is over and brings the result to every peer. OnTick watches
 * the heroes of the connections; when none stands any more, EndForEveryone gathers the round and
 * the kills and sends them as a client call. RpcMatchEnded reads and checks that call, keeps the
 * result and raises matchOver. The host goes through the same call, so its ended_ is set on
 * arrival and not at the decision.
 */
#include "net/match_end_sync.h"

#include <string>

#include "match/spawner_script.h"
#include "net/my_network_manager.h"
#include "platform/net/net_connection.h"
#include "platform/net/net_message.h"
#include "platform/net/net_session.h"
#include "platform/world.h"
#include "shared/tags.h"

namespace lf {

namespace {

const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterClientCall<MatchEndSync>(MatchEndSync::kRpcMatchEndedId, "RpcMatchEnded",
                                           [](MatchEndSync& s, NetReader& r) { return s.RpcMatchEnded(r); });
    table.RegisterScriptName("MatchEndSync", net_limits::kChannel);
    return true;
}();

// The hero a server connection plays in the match, while it stands.
GameObject* StandingHero(const NetConnection& connection) {
    GameObject* hero = connection.playerObject(MyNetworkManager::kMatchSlot);
    // A hero marked for destruction can still be found for the rest of the frame, but it counts as
    // fallen already.
    return hero != nullptr && !hero->destroyPending() ? hero : nullptr;
}

SpawnerScript* RoundController(World& world) {
    GameObject* o = world.FindWithTag(tag::kSpawner);
    return o != nullptr ? o->GetComponent<SpawnerScript>() : nullptr;
}

}  // namespace

int MatchEndSync::HeroesStanding(const NetSession& session, bool teammatesOnly) {
    int standing = 0;
    for (const auto& connection : session.connections())
        if (StandingHero(*connection) != nullptr && !(teammatesOnly && connection->isLocal())) ++standing;
    return standing;
}

void MatchEndSync::OnStart() {
    // Stays false on a client, whose OnTick therefore returns at once.
    decides_ = isServer();
    session_ = world().GetService<NetSession>();  // the world's, for its life
}

void MatchEndSync::OnTick() {
    // The host alone decides, once: a walk of at most four connections a frame until then.
    if (!decides_ || sent_ || session_ == nullptr) return;
    const NetSession* session = session_;
    bool anyStanding = false;
    for (const auto& connection : session->connections()) {
        if (StandingHero(*connection) == nullptr) continue;
        anyStanding = true;
        const int index = connection->playerIndex();
        // Bits are added and not taken away, so a player who fell or left still appears in the
        // result. Players 0 and 2 give 1 | 4 = 5. The range check keeps the shift within the bits
        // that EndForEveryone walks.
        if (index >= 0 && index < kMaxPlayers) playersSeen_ |= 1u << index;
    }
    // Before the first hero arrives nobody has fallen yet.
    if (playersSeen_ != 0 && !anyStanding) EndForEveryone();
}

void MatchEndSync::EndForEveryone() {
    // Raised first, so that the next tick does not decide again.
    sent_ = true;
    const NetSession* session = session_;
    MatchResult result;
    SpawnerScript* rounds = RoundController(world());
    if (rounds != nullptr) {
        result.round = rounds->ronda;
        rounds->ended = true;  // nothing more spawns: nobody is left to fight
    }
    for (int index = 0; index < kMaxPlayers; ++index) {
        if ((playersSeen_ & (1u << index)) == 0) continue;
        // Entries are packed, so a position is not a player index: with bits 0 and 2 set,
        // players[0] holds index 0, players[1] holds index 2, and playerCount ends at 2.
        MatchResult::Player& p = result.players[static_cast<size_t>(result.playerCount++)];
        p.index = index;
        // Without a round controller the kills go out as 0 and the round keeps its default.
        p.kills = rounds != nullptr ? rounds->kills[static_cast<size_t>(index)] : 0;
        p.left = true;  // unless a connection still holds the number
        if (session != nullptr)
            for (const auto& connection : session->connections())
                if (connection->playerIndex() == index) p.left = false;
    }
    world().log.Info("Every hero has fallen: the match ends in round " + std::to_string(result.round) + ".");
    // Every phone, this one included (its own client takes the call at the next frame start).
    if (!CanSendClientCall("RpcMatchEnded")) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcMatchEndedId);
    w.WriteNetId(netId());
    WriteResult(w, result);
    SendClientCallMessage(w, net_limits::kChannel, "RpcMatchEnded");
}

// The field order here must match ReadResult. A playerCount above kMaxPlayers is written
// unchanged, with only kMaxPlayers entries after it, and ReadResult refuses it.
void MatchEndSync::WriteResult(NetWriter& w, const MatchResult& result) {
    w.WriteInt(result.round);
    w.WriteInt(result.playerCount);
    for (int i = 0; i < result.playerCount && i < kMaxPlayers; ++i) {
        const MatchResult::Player& p = result.players[static_cast<size_t>(i)];
        w.WriteInt(p.index);
        w.WriteInt(p.kills);
        w.WriteBool(p.left);
    }
}

bool MatchEndSync::ReadResult(NetReader& r, MatchResult& result) {
    // Filled apart and copied at the end, so a message that breaks off half-way leaves the
    // caller's result as it was.
    MatchResult read;
    if (!r.ReadInt(read.round) || !r.ReadInt(read.playerCount)) return false;
    if (read.playerCount < 0 || read.playerCount > kMaxPlayers) return false;  // nothing to read past
    for (int i = 0; i < read.playerCount; ++i) {
        MatchResult::Player& p = read.players[static_cast<size_t>(i)];
        if (!r.ReadInt(p.index) || !r.ReadInt(p.kills) || !r.ReadBool(p.left)) return false;
    }
    result = read;
    return true;
}

// Judges values only; the loop relies on ReadResult having bounded playerCount.
const char* MatchEndSync::Senseless(const MatchResult& result) {
    if (result.round < 0 || result.round > kMaxRound) return "the round is out of range";
    uint32_t seen = 0;
    for (int i = 0; i < result.playerCount; ++i) {
        const MatchResult::Player& p = result.players[static_cast<size_t>(i)];
        // Must come before the shifts below, which are undefined for a negative index or one as
        // wide as the type.
        if (p.index < 0 || p.index >= kMaxPlayers) return "a player index is out of range";
        if ((seen & (1u << p.index)) != 0) return "a player is listed twice";
        seen |= 1u << p.index;
        if (p.kills < 0 || p.kills > kMaxKills) return "a kill count is out of range";
    }
    return nullptr;
}

// Returns false only for arguments that cannot be read or leave bytes over. A readable but
// senseless result is logged and dropped with true, and a repeated one is ignored with true.
bool MatchEndSync::RpcMatchEnded(NetReader& args) {
    MatchResult result;
    if (!ReadResult(args, result) || !args.Done()) return false;
    if (const char* why = Senseless(result)) {
        world().log.Warning(std::string("Dropped the end of the match from the server: ") + why + ".");
        return true;
    }
    if (ended_) return true;  // the match ends once
    ended_ = true;
    result_ = result;
    // On the host EndForEveryone has set this already; on a client it is set here.
    if (SpawnerScript* rounds = RoundController(world())) rounds->ended = true;
    // One line a phone, for the player's log and for the tests of real programs.
    std::string line = "The match is over in round " + std::to_string(result_.round) + "; kills:";
    for (int i = 0; i < result_.playerCount; ++i) {
        const MatchResult::Player& p = result_.players[static_cast<size_t>(i)];
        // Players are numbered from 1 in the log: index 0 with 5 kills, then index 1 with 3 who
        // left, reads "player 1 5, player 2 3 (left)".
        line += (i > 0 ? ", player " : " player ") + std::to_string(p.index + 1) + " " + std::to_string(p.kills);
        if (p.left) line += " (left)";
    }
    world().log.Info(line + ".");
    // Raised last, so that a listener that asks finds ended() and result() already set.
    if (MatchEvents* events = MatchEvents::Find(world())) events->matchOver.Emit(result_);
    return true;
}

}  // namespace lf
