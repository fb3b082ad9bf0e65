// The hero's networked intents and the host's answers: ability uses and skill picks from the owner
// to the host, strikes and experience from the host to the owner (hero_replication.h says who
// decides what). Every receiver reads all its arguments, checks them, and only then changes the
// hero; a refused message changes nothing and leaves one log line.
#include <cmath>
#include <string>

#include "heroes/hero_replication.h"
#include "heroes/movement.h"
#include "platform/net/net_message.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/world.h"

namespace lf {

namespace {

// Run before any range or distance test: a NaN makes every ordered comparison false, so it could
// slip past a check written as "too large".
bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// What a refusal is of: its plural names the log's summary of a second's refusals.
struct Refusal {
    const char* plural;
    const char* singular;
};
constexpr Refusal kAbilityUse{"ability uses", "an ability use"};
constexpr Refusal kPick{"skill picks", "a skill pick"};
constexpr Refusal kStrike{"strikes", "a strike"};
constexpr Refusal kExperience{"experience messages", "experience"};

// Refuses a message and counts it: the first of its sender and `reason` in a second gets its full
// line ("Dropped an ability use from connection 3: <detail>."), the rest of that second one summary,
// so a peer flooding refused messages cannot flood the log. `reason` is fixed text (the summary's
// key); `detail` builds the full line's words, only when the line is written.
template <class Detail>
bool Refused(World& world, int sender, const Refusal& what, const char* reason, Detail&& detail) {
    // Without a session the message is still refused, only unlogged.
    if (NetSession* session = world.GetService<NetSession>())
        session->RefuseState(sender, what.plural, what.singular, reason, detail);
    // The result is false in every case, so a receiver can refuse and leave in one return
    // statement.
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The owner's side

void HeroReplication::OwnAbilityUsed(int ability) {
    // With no net id there is no networked object to address, so the use stays local.
    if (netId() == 0) return;
    CastIntent& c = scratchIntent_;
    c.ability = ability;
    c.yaw = transform().eulerAngles().y;
    const glm::vec3 p = transform().position();
    c.position = {p.x, p.z};
    c.time = world().clock.time();
    // The host's own hero hits for real here; the clients see its cast.
    if (isServer()) {
        // -1 leaves no client out. A cast relayed for a client's hero leaves out its owner
        // instead.
        ShowCastToClients(c, -1);
        return;
    }
    // The route is asked before the shared writer is touched; any answer but Send ends here with
    // no message started.
    if (RouteServerCommand("CmdHeroAbility") != CallRoute::Send) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdHeroAbilityId);
    w.WriteNetId(netId());
    WriteIntent(w, c);
    SendServerCommandMessage(w, net_limits::kChannel, "CmdHeroAbility");
}

void HeroReplication::OwnPickMade(int skill) {
    // The host's own picks are made on the host's copy itself.
    if (netId() == 0 || isServer()) return;
    if (RouteServerCommand("CmdHeroPick") != CallRoute::Send) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdHeroPickId);
    w.WriteNetId(netId());
    // The class travels with the pick because a pick may reach the host before the first state
    // sample has told it the class.
    WritePick(w, hero()->currentChar, skill);
    SendServerCommandMessage(w, net_limits::kChannel, "CmdHeroPick");
}

// ---------------------------------------------------------------------------------------------
// The host's side

void HeroReplication::ShowCastToClients(const CastIntent& intent, int exceptConnection) {
    // The hero is used without a null check, so callers need one present; CmdHeroAbility gets here
    // only after ReceiveIntent has found it. Class, spell choices and stats come from the host's
    // copy, not from the owner's message, which carries only the intent.
    const Movement* m = hero();
    AbilityCast& v = scratchCast_;
    v.character = m->currentChar;
    v.active2 = m->progression.active2;
    v.active3 = m->progression.active3;
    v.stats = m->abilities.stats;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcHeroAbilityId);
    w.WriteNetId(netId());
    WriteIntent(w, intent);
    WriteCastValues(w, v);
    SendClientCallToRemotesMessage(w, net_limits::kChannel, "RpcHeroAbility", exceptConnection);
}

// Sends one call to the phone that owns this hero. The header (type, call id, net id) goes first
// and writeArgs adds the arguments in the order the matching Read function takes them; an empty
// writeArgs makes a call without arguments.
template <class WriteArgs>
void HeroReplication::SendToOwner(uint32_t rpcId, const char* rpcName, WriteArgs&& writeArgs) {
    const int owner = OwnerConnectionOnServer();
    // Only the host's copy of a teammate's hero has a remote owner. The owner is -1 when there is
    // no net object, and then nothing is sent.
    if (netId() == 0 || !isServer() || !isPuppet() || owner < 0) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(rpcId);
    w.WriteNetId(netId());
    writeArgs(w);
    SendClientCallToConnectionMessage(w, net_limits::kChannel, rpcName, owner);
}

void HeroReplication::StrikeOwner(float damage, glm::vec2 direction) {
    if (netId() == 0 || !isServer() || !isPuppet()) return;
    // A zombie touching the hero strikes every physics tick of its swing; the owner's
    // invulnerability takes one a second, so a few a second are all it needs.
    const float now = world().clock.time();
    // A strike inside the interval is dropped, not queued or added to the next one.
    if (now < nextStrike_) return;
    nextStrike_ = now + kStrikeInterval;
    SendToOwner(kRpcHeroStrikeId, "RpcHeroStrike", [&](NetWriter& w) { WriteStrike(w, damage, direction); });
}

void HeroReplication::KillCredited(int killedBy) {
    Movement* m = hero();
    // The signal reports every credited kill, so each hero's copy picks out its own player's.
    // OnStart connects it only on the host's puppets.
    if (m == nullptr || killedBy != m->owner) return;
    // The host's copy gains the point too: it checks the owner's picks against this level.
    m->progression.GainExp();
    // Sent after the host's copy has gained its point, so a pick paid for by this kill meets a
    // level already raised when ReceivePick checks it.
    SendToOwner(kRpcHeroExpId, "RpcHeroExp", [](NetWriter&) {});
}

// Finds where the hero was at `time` on its owner's clock, from the ring of received samples.
// Returns false, leaving `out` alone, when there are no samples or the time lies too far outside
// them. `time` must be finite, which ReceiveIntent checks first.
bool HeroReplication::SampledPositionAt(float time, glm::vec2& out) const {
    if (count_ == 0) return false;
    const State& newest = samples_[newest_];
    // The oldest sample lies count_ - 1 slots behind the newest; adding kRing first keeps the
    // index from going below zero. In a ring of 8 with newest_ 1 and count_ 4, (1 + 8 - 3) % 8 =
    // 6, so the samples sit in slots 6, 7, 0 and 1.
    const State& oldest = samples_[(newest_ + kRing - (count_ - 1)) % kRing];
    if (time >= newest.time || time <= oldest.time) {
        const State& edge = time >= newest.time ? newest : oldest;
        // Outside the samples the nearest end stands in, unmoved by its velocity, but only within
        // kMaxSampleGap. A lone sample is both ends, so it is always handled here.
        if (std::abs(time - edge.time) > CastCheck::kMaxSampleGap) return false;
        out = edge.position;
        return true;
    }
    // Walks back from the newest pair to the first whose earlier sample is not after `time`. With
    // samples at 10.00, 10.05 and 10.10 and a time of 10.06, the pair is 10.05 and 10.10 and the
    // mix is 0.01 / 0.05 = 0.2.
    for (size_t i = 0; i + 1 < count_; ++i) {
        const State& later = samples_[(newest_ + kRing - i) % kRing];
        const State& earlier = samples_[(newest_ + kRing - i - 1) % kRing];
        if (earlier.time > time) continue;
        const float span = later.time - earlier.time;
        // Two samples with the same time would divide by zero; the earlier position is taken then.
        out = glm::mix(earlier.position, later.position, span > 0.0f ? (time - earlier.time) / span : 0.0f);
        return true;
    }
    out = oldest.position;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Receiving

bool HeroReplication::CmdHeroAbility(NetReader& args) {
    // False means only that the arguments did not read cleanly. A well-formed cast that
    // ReceiveIntent refuses still returns true, and is not relayed.
    if (!ReadIntent(args, scratchIntent_) || !args.Done()) return false;
    // The owner is left out of the relay, having already made the cast on its own phone.
    if (ReceiveIntent(scratchIntent_, OwnerConnectionOnServer())) ShowCastToClients(scratchIntent_, OwnerConnectionOnServer());
    return true;
}

// Judges a client's cast against the host's copy of the hero and replays it there. The checks run
// from cheap form tests to those that need samples and cooldowns, and later ones rely on earlier
// ones: the ability is in range and the numbers are finite by the time they are used.
bool HeroReplication::ReceiveIntent(const CastIntent& c, int from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    World& w = world();
    const auto player = [m] { return "player " + std::to_string(m->owner); };
    if (!m->IsPuppet())
        return Refused(w, from, kAbilityUse, "the hero is this phone's",
                       [&] { return "the hero of " + player() + " belongs to this phone"; });
    if (c.ability < 0 || c.ability > 2)
        return Refused(w, from, kAbilityUse, "ability index out of range",
                       [&] { return "ability index " + std::to_string(c.ability) + " is out of range"; });
    if (!std::isfinite(c.yaw) || !Finite(c.position) || !std::isfinite(c.time))
        return Refused(w, from, kAbilityUse, "a value is not a finite number",
                       [] { return std::string("a value is not a finite number"); });
    // Judged by the class and picks the host holds, since the intent itself names neither.
    if (!CastCheck::HasAbility(m->currentChar, m->progression, c.ability))
        return Refused(w, from, kAbilityUse, "an ability not picked",
                       [&] { return player() + " has not picked ability " + std::to_string(c.ability); });
    glm::vec2 sampled{0.0f};
    // The cast is compared with where the hero was at the cast's own time, not with where it is
    // now, so a moving hero is not refused for the message's delay.
    if (!SampledPositionAt(c.time, sampled))
        return Refused(w, from, kAbilityUse, "no sample near its time",
                       [] { return std::string("no sample of the hero lies near its time"); });
    if (!CastCheck::NearHero(c.position, sampled))
        return Refused(w, from, kAbilityUse, "cast far from the hero", [&] {
            return "it was cast " + std::to_string(glm::distance(c.position, sampled)) + " m from the hero";
        });
    // Comes last, so a cast refused for any other reason never reaches the cooldown check. The
    // cooldown is taken from the host's copy of the stats, not from the sender.
    if (!castCheck_.OffCooldown(c.ability, c.time, w.clock.time(), m->abilities.Cooldown(c.ability)))
        return Refused(w, from, kAbilityUse, "used again before its cooldown", [&] {
            return "ability " + std::to_string(c.ability) + " was used again before its cooldown";
        });
    // Null because no cast values came with the intent; ReceiveCast, on a client, passes the ones
    // the host sent.
    m->ReplayAbility(c, nullptr);
    ++abilitiesReplayed_;
    return true;
}

bool HeroReplication::RpcHeroAbility(NetReader& args) {
    if (!ReadIntent(args, scratchIntent_) || !ReadCastValues(args, scratchCast_) || !args.Done()) return false;
    ReceiveCast(scratchIntent_, scratchCast_, DropLog::kFromServer);
    return true;
}

// The client's side of a teammate's cast. It tests form only: picks, distance and cooldown were
// judged by the host before it relayed the cast.
bool HeroReplication::ReceiveCast(const CastIntent& c, const AbilityCast& v, int from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    World& w = world();
    if (!m->IsPuppet())
        return Refused(w, from, kAbilityUse, "the hero is this phone's", [&] {
            return "the hero of player " + std::to_string(m->owner) + " belongs to this phone";
        });
    if (c.ability < 0 || c.ability > 2)
        return Refused(w, from, kAbilityUse, "ability index out of range",
                       [&] { return "ability index " + std::to_string(c.ability) + " is out of range"; });
    // The class is checked here because it arrives in the message; ReceiveIntent uses the copy's
    // own class and needs no such test.
    if (v.character < 0 || v.character > 2)
        return Refused(w, from, kAbilityUse, "not a class",
                       [&] { return "character " + std::to_string(v.character) + " is not a class"; });
    if (!std::isfinite(c.yaw) || !Finite(c.position))
        return Refused(w, from, kAbilityUse, "a value is not a finite number",
                       [] { return std::string("a value is not a finite number"); });
    m->ReplayAbility(c, &v);
    ++abilitiesReplayed_;
    return true;
}

bool HeroReplication::CmdHeroPick(NetReader& args) {
    int character = 0, skill = 0;
    if (!ReadPick(args, character, skill) || !args.Done()) return false;
    ReceivePick(character, skill, OwnerConnectionOnServer());
    return true;
}

// Applies a teammate's reported pick to the host's copy, so that later casts are checked and
// replayed with the right spells and stats.
bool HeroReplication::ReceivePick(int character, int skill, int from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    World& w = world();
    const auto player = [m] { return "player " + std::to_string(m->owner); };
    if (!m->IsPuppet())
        return Refused(w, from, kPick, "the hero is this phone's",
                       [&] { return "the hero of " + player() + " belongs to this phone"; });
    if (character < 0 || character > 2)
        return Refused(w, from, kPick, "not a class",
                       [&] { return "character " + std::to_string(character) + " is not a class"; });
    // The class comes with the first pick or the first sample, whichever is first; it stays.
    if ((count_ > 0 || m->progression.picks > 0) && character != m->currentChar)
        return Refused(w, from, kPick, "not the hero's class", [&] {
            return "character " + std::to_string(character) + " is not the class of " + player();
        });
    const HeroProgression& p = m->progression;
    // A pick must be both owed and next in the schedule. At level 2 with one pick made, skills 10
    // and 11 pass; with two made, nothing passes until level 3.
    if (!p.PickAllowed(skill))
        return Refused(w, from, kPick, "a pick not allowed now", [&] {
            return "skill " + std::to_string(skill) + " is no pick " + player() + " may make at level " +
                   std::to_string(p.level) + " with " + std::to_string(p.picks) + " made";
        });
    m->TakeTeammatePick(character, skill);
    ++picksApplied_;
    return true;
}

bool HeroReplication::RpcHeroStrike(NetReader& args) {
    float damage = 0.0f;
    glm::vec2 direction{0.0f};
    if (!ReadStrike(args, damage, direction) || !args.Done()) return false;
    ReceiveStrike(damage, direction, DropLog::kFromServer);
    return true;
}

// Runs on the owner's phone, so the ownership test is the reverse of the cast and pick receivers':
// here a puppet is refused.
bool HeroReplication::ReceiveStrike(float damage, glm::vec2 direction, int from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    World& w = world();
    if (m->IsPuppet())
        return Refused(w, from, kStrike, "the hero is not this phone's", [&] {
            return "the hero of player " + std::to_string(m->owner) + " is not this phone's";
        });
    if (!std::isfinite(damage) || !Finite(direction))
        return Refused(w, from, kStrike, "a value is not a finite number",
                       [] { return std::string("a value is not a finite number"); });
    // Zero and negative damage are refused, while exactly kMaxStrike is accepted.
    if (!(damage > 0.0f) || damage > kMaxStrike)
        return Refused(w, from, kStrike, "damage out of range",
                       [&] { return "damage " + std::to_string(damage) + " is out of range"; });
    ++strikesTaken_;
    m->ApplyDamage(damage, direction);  // the hero's own rules: invulnerability, knock-back, death
    return true;
}

bool HeroReplication::RpcHeroExp(NetReader& args) {
    // The call has no arguments, so anything left to read makes it malformed.
    if (!args.Done()) return false;
    ReceiveExperience(DropLog::kFromServer);
    return true;
}

bool HeroReplication::ReceiveExperience(int from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    if (m->IsPuppet())
        return Refused(world(), from, kExperience, "the hero is not this phone's", [&] {
            return "the hero of player " + std::to_string(m->owner) + " is not this phone's";
        });
    // Goes through the hero's own GainExp, whereas KillCredited raises only the progression on the
    // host's copy.
    m->GainExp();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Wire forms

void HeroReplication::WriteIntent(NetWriter& w, const CastIntent& c) {
    // ReadIntent must take the fields in this same order and with the same types. The position's y
    // carries world Z.
    w.WriteInt(c.ability);
    w.WriteFloat(c.yaw);
    w.WriteFloat(c.position.x);
    w.WriteFloat(c.position.y);
    w.WriteFloat(c.time);
}

bool HeroReplication::ReadIntent(NetReader& r, CastIntent& c) {
    // Reading stops at the first field that fails, leaving the later ones with their old values,
    // so the result must be checked before the intent is used.
    return r.ReadInt(c.ability) && r.ReadFloat(c.yaw) && r.ReadFloat(c.position.x) && r.ReadFloat(c.position.y) &&
           r.ReadFloat(c.time);
}

void HeroReplication::WriteCastValues(NetWriter& w, const AbilityCast& c) {
    w.WriteInt(c.character);
    w.WriteInt(c.active2);
    w.WriteInt(c.active3);
    WriteAbilityStats(w, c.stats);
}

bool HeroReplication::ReadCastValues(NetReader& r, AbilityCast& c) {
    // The three numbers come before the stats block, as WriteCastValues puts them; the values are
    // not range-checked here.
    return r.ReadInt(c.character) && r.ReadInt(c.active2) && r.ReadInt(c.active3) && ReadAbilityStats(r, c.stats);
}

void HeroReplication::WritePick(NetWriter& w, int character, int skill) {
    w.WriteInt(character);
    w.WriteInt(skill);
}

bool HeroReplication::ReadPick(NetReader& r, int& character, int& skill) {
    return r.ReadInt(character) && r.ReadInt(skill);
}

void HeroReplication::WriteStrike(NetWriter& w, float damage, glm::vec2 direction) {
    w.WriteFloat(damage);
    w.WriteFloat(direction.x);
    w.WriteFloat(direction.y);
}

bool HeroReplication::ReadStrike(NetReader& r, float& damage, glm::vec2& direction) {
    return r.ReadFloat(damage) && r.ReadFloat(direction.x) && r.ReadFloat(direction.y);
}

}  // namespace lf
