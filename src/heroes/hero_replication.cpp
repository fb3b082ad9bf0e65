#include "heroes/hero_replication.h"

#include <algorithm>
#include <cmath>

#include "heroes/hero_state_check.h"
#include "heroes/movement.h"
#include "platform/animation/animation_set.h"
#include "platform/animation/animator.h"
#include "platform/nav/navigation.h"
#include "platform/net/net_message.h"
#include "platform/net/net_object.h"
#include "platform/net/net_sequence.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/world.h"
#include "shared/tags.h"

namespace lf {

namespace {

constexpr float kSnapSeconds = 0.75f;     // a puppet this far behind (or ahead) jumps to the newest
constexpr float kCatchUpRate = 4.0f;      // 1/s: how fast a puppet's clock drifts back to the delay
const Color kTeammateBar = Color::Hex(0x58C05AFF);  // green: a friend, where zombies' bars are red

const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroStateId, "CmdHeroState",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroState(r, -1); });
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroAbilityId, "CmdHeroAbility",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroAbility(r, -1); });
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroDiedId, "CmdHeroDied",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroDied(r); });
    table.RegisterClientCall<HeroReplication>(HeroReplication::kRpcHeroStateId, "RpcHeroState",
                                              [](HeroReplication& h, NetReader& r) { return h.RpcHeroState(r); });
    table.RegisterClientCall<HeroReplication>(HeroReplication::kRpcHeroAbilityId, "RpcHeroAbility",
                                              [](HeroReplication& h, NetReader& r) { return h.RpcHeroAbility(r); });
    table.RegisterScriptName("HeroReplication", net_limits::kStateChannel);
    return true;
}();

// Shortest turn from a to b, degrees.
float TurnBetween(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

}  // namespace

Movement* HeroReplication::hero() const { return gameObject().GetComponent<Movement>(); }

bool HeroReplication::isPuppet() const {
    const Movement* m = hero();
    return m != nullptr && m->IsPuppet();
}

void HeroReplication::OnStart() {
    nextSend_ = 0.0f;
    animationState_.reserve(kMaxStateName);
    shownAnimation_.reserve(kMaxStateName);
    scratchName_.reserve(kMaxStateName);
}

void HeroReplication::OnTick() {
    Movement* m = hero();
    if (m == nullptr || netId() == 0) return;
    if (m->IsPuppet()) {
        ShowInterpolated();
        return;
    }
    const float now = world().clock.time();
    if (now >= nextSend_) {
        // The remainder carries over (20 samples a second, not one per whole frames above the
        // interval); after a stall the next is one interval on, not a burst.
        nextSend_ = nextSend_ + kSendInterval > now ? nextSend_ + kSendInterval : now + kSendInterval;
        SendState();
    }
}

// ---------------------------------------------------------------------------------------------
// The owner's side

void HeroReplication::SendState() {
    Movement* m = hero();
    State& s = scratch_;
    s.sequence = ++sequence_;
    s.time = world().clock.time();
    s.character = m->currentChar;
    const glm::vec3 p = transform().position();
    s.position = {p.x, p.z};
    s.yaw = transform().eulerAngles().y;
    const RigidBody* body = gameObject().GetComponent<RigidBody>();
    const glm::vec3 v = body != nullptr ? body->velocity() : glm::vec3(0.0f);
    s.velocity = {v.x, v.z};
    s.health = m->vitals.health;
    s.maxHealth = m->vitals.maxHealth;
    s.hitFlash = m->transparent;
    scratchName_.clear();
    if (m->animat) scratchName_.append(m->animat->currentStateName());
    if (scratchName_.size() > kMaxStateName) scratchName_.clear();

    SendToOthers(kRpcHeroStateId, "RpcHeroState", kCmdHeroStateId, "CmdHeroState", net_limits::kStateChannel,
                 [&](NetWriter& w) { WriteState(w, s, scratchName_); });
}

template <class WriteArgs>
void HeroReplication::SendToOthers(uint32_t rpcId, const char* rpcName, uint32_t cmdId, const char* cmdName,
                                   int channel, WriteArgs&& writeArgs) {
    NetWriter& w = messageWriter();
    if (isServer()) {  // the host's own hero: straight to every client
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
        w.WritePackedUInt32(rpcId);
        w.WriteNetId(netId());
        writeArgs(w);
        SendClientCallToRemotesMessage(w, channel, rpcName, -1);
        return;
    }
    if (RouteServerCommand(cmdName) != CallRoute::Send) return;  // through the server
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(cmdId);
    w.WriteNetId(netId());
    writeArgs(w);
    SendServerCommandMessage(w, channel, cmdName);
}

void HeroReplication::OwnAbilityUsed(int ability) {
    if (netId() == 0) return;
    SendAbility(ability, hero()->CurrentCast());
}

void HeroReplication::SendAbility(int ability, const AbilityCast& c) {
    SendToOthers(kRpcHeroAbilityId, "RpcHeroAbility", kCmdHeroAbilityId, "CmdHeroAbility", net_limits::kChannel,
                 [&](NetWriter& w) { WriteAbility(w, ability, c); });
}

void HeroReplication::OwnHeroDied() {
    // The host's own hero: destroying the spawned object removes it on every phone. A client's:
    // the server destroys its copy, which removes it on the others.
    if (netId() == 0 || isServer()) return;
    if (RouteServerCommand("CmdHeroDied") != CallRoute::Send) return;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(kCmdHeroDiedId);
    w.WriteNetId(netId());
    SendServerCommandMessage(w, net_limits::kChannel, "CmdHeroDied");
}

// ---------------------------------------------------------------------------------------------
// Receiving

int HeroReplication::OwnerConnectionOnServer() const {
    const NetObject* n = netObject();
    return n != nullptr ? n->ownerConnectionId() : -1;
}

void HeroReplication::RelayState(int exceptConnection) {
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcHeroStateId);
    w.WriteNetId(netId());
    WriteState(w, scratch_, scratchName_);
    SendClientCallToRemotesMessage(w, net_limits::kStateChannel, "RpcHeroState", exceptConnection);
}

bool HeroReplication::CmdHeroState(NetReader& args, int /*fromConnection*/) {
    if (!ReadState(args, scratch_, scratchName_) || !args.Done()) return false;
    const int owner = OwnerConnectionOnServer();
    const std::string from = "connection " + std::to_string(owner);
    if (ReceiveState(scratch_, scratchName_, from.c_str()))
        RelayState(owner);
    return true;
}

bool HeroReplication::RpcHeroState(NetReader& args) {
    if (!ReadState(args, scratch_, scratchName_) || !args.Done()) return false;
    ReceiveState(scratch_, scratchName_, "the server");
    return true;
}

bool HeroReplication::CmdHeroAbility(NetReader& args, int /*fromConnection*/) {
    int ability = 0;
    if (!ReadAbility(args, ability, scratchCast_) || !args.Done()) return false;
    const int owner = OwnerConnectionOnServer();
    const std::string from = "connection " + std::to_string(owner);
    if (!ReceiveAbility(ability, scratchCast_, from.c_str())) return true;
    NetWriter& w = messageWriter();
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
    w.WritePackedUInt32(kRpcHeroAbilityId);
    w.WriteNetId(netId());
    WriteAbility(w, ability, scratchCast_);
    SendClientCallToRemotesMessage(w, net_limits::kChannel, "RpcHeroAbility", owner);
    return true;
}

bool HeroReplication::RpcHeroAbility(NetReader& args) {
    int ability = 0;
    if (!ReadAbility(args, ability, scratchCast_) || !args.Done()) return false;
    ReceiveAbility(ability, scratchCast_, "the server");
    return true;
}

bool HeroReplication::CmdHeroDied(NetReader& args) {
    if (!args.Done()) return false;
    Movement* m = hero();
    if (m == nullptr || !m->IsPuppet()) return true;  // the host's own hero dies on the host only
    world().log.Info("The hero of player " + std::to_string(m->owner) + " died.");
    world().Destroy(&gameObject());
    return true;
}

bool HeroReplication::CheckState(const State& s, const char* /*from*/) { return HeroStateCheck::FormOk(*hero(), s); }

bool HeroReplication::ReceiveState(const State& s, const std::string& animationState, const char* from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    if (!m->IsPuppet()) {
        HeroStateCheck::RefuseOwnHero(*m);
        return false;
    }
    if (!CheckState(s, from)) return false;
    if (count_ > 0 && !SequenceNewer(s.sequence, lastSequence_)) return false;  // older than what is shown
    if (!HeroStateCheck::Admit(*m, s)) return false;  // implausible: counted and summarised
    lastSequence_ = s.sequence;
    newest_ = count_ == 0 ? 0 : (newest_ + 1) % kRing;
    samples_[newest_] = s;
    count_ = std::min(count_ + 1, kRing);
    animationState_.assign(animationState);
    m->BecomeClass(s.character);
    m->ShowOwnerHealth(s.health, s.maxHealth, s.hitFlash);
    ++statesApplied_;
    return true;
}

bool HeroReplication::ReceiveAbility(int ability, const AbilityCast& v, const char* from) {
    Movement* m = hero();
    if (m == nullptr) return false;
    auto drop = [&](const std::string& why) {
        world().log.Warning("Dropped an ability use from " + std::string(from) + ": " + why + ".");
        return false;
    };
    if (!m->IsPuppet()) return drop("the hero of player " + std::to_string(m->owner) + " belongs to this phone");
    if (ability < 0 || ability > 2) return drop("ability index " + std::to_string(ability) + " is out of range");
    if (v.character < 0 || v.character > 2) return drop("character " + std::to_string(v.character) + " is not a class");
    if (!std::isfinite(v.yaw)) return drop("the facing is not a finite number");
    m->ReplayAbility(ability, v);
    ++abilitiesReplayed_;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The puppet

void HeroReplication::ShowInterpolated() {
    if (count_ == 0) return;
    const State& newest = samples_[newest_];
    const float target = newest.time - kInterpolationDelay;
    const float dt = world().clock.deltaTime();
    // The puppet's clock runs with this phone's time and drifts back towards "newest minus the
    // delay", so phones that run at different rates still replay every sample in order.
    if (statesShown_ == 0) {
        renderTime_ = target;
    } else {
        renderTime_ += dt;
        const float error = target - renderTime_;
        if (std::abs(error) > kSnapSeconds) renderTime_ = target;
        else renderTime_ += error * std::min(1.0f, dt * kCatchUpRate);
    }
    renderTime_ = std::min(renderTime_, newest.time);
    ++statesShown_;

    // The two samples around the shown time (the oldest alone when it is older than all).
    const State* later = &newest;
    const State* earlier = nullptr;
    for (size_t i = 0; i < count_; ++i) {
        const State& s = samples_[(newest_ + kRing - i) % kRing];
        if (s.time <= renderTime_) {
            earlier = &s;
            break;
        }
        later = &s;
    }
    if (earlier == nullptr) earlier = later;
    float t = 0.0f;
    if (later->time > earlier->time) t = std::clamp((renderTime_ - earlier->time) / (later->time - earlier->time), 0.0f, 1.0f);
    const glm::vec2 p = glm::mix(earlier->position, later->position, t);
    const float yaw = earlier->yaw + TurnBetween(earlier->yaw, later->yaw) * t;
    const glm::vec2 v = glm::mix(earlier->velocity, later->velocity, t);

    Transform& tr = transform();
    tr.SetPosition(glm::vec3(p.x, tr.position().y, p.y));
    ShowHealthBar(p, newest);
    tr.SetEulerAngles(glm::vec3(90.0f, yaw, 0.0f));
    if (Movement* m = hero(); m != nullptr && m->animat) {
        m->animat->SetFloat("Speed", glm::length(v));
        ApplyAnimation(animationState_);
    }
}

void HeroReplication::ShowHealthBar(glm::vec2 at, const State& s) {
    if (!barTried_) {
        barTried_ = true;
        if (GameObject* canvas = world().FindWithTag(tag::kMapCanvas))
            if (bar_.Create(world(), healthBarTemplate, *canvas)) bar_.ShowHealthOnly(kTeammateBar);
    }
    bar_.PlaceOver(glm::vec3(at.x, 0.0f, at.y));
    bar_.SetHealth(std::clamp(s.health / static_cast<float>(s.maxHealth), 0.0f, 1.0f));
}

void HeroReplication::OnDestroyed() { bar_.Destroy(world()); }

void HeroReplication::ApplyAnimation(const std::string& state) {
    if (state.empty() || state == shownAnimation_) return;
    shownAnimation_.assign(state);
    Movement* m = hero();
    Animator* anim = m != nullptr ? m->animat.get() : nullptr;
    if (anim == nullptr || anim->set() == nullptr || anim->set()->FindState(state) < 0) return;
    if (anim->currentStateName() != state) anim->Play(state);
}

// ---------------------------------------------------------------------------------------------
// Wire forms

void HeroReplication::WriteState(NetWriter& w, const State& s, const std::string& animationState) {
    w.WritePackedUInt32(s.sequence);
    w.WriteFloat(s.time);
    w.WriteInt(s.character);
    w.WriteFloat(s.position.x);
    w.WriteFloat(s.position.y);
    w.WriteFloat(s.yaw);
    w.WriteFloat(s.velocity.x);
    w.WriteFloat(s.velocity.y);
    w.WriteFloat(s.health);
    w.WriteInt(s.maxHealth);
    w.WriteBool(s.hitFlash);
    w.WriteString(animationState);
}

bool HeroReplication::ReadState(NetReader& r, State& s, std::string& animationState) {
    return r.ReadPackedUInt32(s.sequence) && r.ReadFloat(s.time) && r.ReadInt(s.character) &&
           r.ReadFloat(s.position.x) && r.ReadFloat(s.position.y) && r.ReadFloat(s.yaw) &&
           r.ReadFloat(s.velocity.x) && r.ReadFloat(s.velocity.y) && r.ReadFloat(s.health) &&
           r.ReadInt(s.maxHealth) && r.ReadBool(s.hitFlash) && r.ReadString(animationState, kMaxStateName, true);
}

void HeroReplication::WriteAbility(NetWriter& w, int ability, const AbilityCast& c) {
    w.WriteInt(ability);
    w.WriteInt(c.character);
    w.WriteInt(c.active2);
    w.WriteFloat(c.yaw);
    WriteAbilityStats(w, c.stats);
    w.WriteInt(c.active3);
}

bool HeroReplication::ReadAbility(NetReader& r, int& ability, AbilityCast& c) {
    return r.ReadInt(ability) && r.ReadInt(c.character) && r.ReadInt(c.active2) && r.ReadFloat(c.yaw) &&
           ReadAbilityStats(r, c.stats) && r.ReadInt(c.active3);
}

}  // namespace lf
