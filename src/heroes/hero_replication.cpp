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
#include "shared/match_events.h"
#include "shared/tags.h"

namespace lf {

namespace {

const Color kTeammateBar = Color::Hex(0x58C05AFF);  // green: a friend, where zombies' bars are red

const bool kRegistered = [] {
    NetCallTable& table = NetCallTable::Instance();
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroStateId, "CmdHeroState",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroState(r, -1); });
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroAbilityId, "CmdHeroAbility",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroAbility(r); });
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroPickId, "CmdHeroPick",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroPick(r); });
    table.RegisterServerCommand<HeroReplication>(HeroReplication::kCmdHeroDiedId, "CmdHeroDied",
                                                 [](HeroReplication& h, NetReader& r) { return h.CmdHeroDied(r); });
    table.RegisterClientCall<HeroReplication>(HeroReplication::kRpcHeroStateId, "RpcHeroState",
                                              [](HeroReplication& h, NetReader& r) { return h.RpcHeroState(r); });
    table.RegisterClientCall<HeroReplication>(HeroReplication::kRpcHeroAbilityId, "RpcHeroAbility",
                                              [](HeroReplication& h, NetReader& r) { return h.RpcHeroAbility(r); });
    table.RegisterClientCall<HeroReplication>(HeroReplication::kRpcHeroStrikeId, "RpcHeroStrike",
                                              [](HeroReplication& h, NetReader& r) { return h.RpcHeroStrike(r); });
    table.RegisterClientCall<HeroReplication>(HeroReplication::kRpcHeroExpId, "RpcHeroExp",
                                              [](HeroReplication& h, NetReader& r) { return h.RpcHeroExp(r); });
    table.RegisterScriptName("HeroReplication", net_limits::kStateChannel);
    return true;
}();

}  // namespace

Movement* HeroReplication::hero() const { return gameObject().GetComponent<Movement>(); }

bool HeroReplication::isPuppet() const {
    const Movement* m = hero();
    return m != nullptr && m->IsPuppet();
}

void HeroReplication::OnStart() {
    nextSend_ = 0.0f;
    // The host tells a teammate's phone of each kill the host credits to that teammate.
    if (netId() != 0 && isServer() && isPuppet())
        killed_ = MatchEvents::Of(world()).zombieKilled.Connect([this](int killedBy, int) { KillCredited(killedBy); });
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
    s.animation = 0;
    if (const Animator* anim = m->animat.get(); anim != nullptr && anim->set() != nullptr) {
        const int index = anim->set()->FindState(anim->currentStateName());
        if (index >= 0 && static_cast<uint32_t>(index) < kMaxAnimationId) s.animation = static_cast<uint32_t>(index) + 1;
    }

    SendToOthers(kRpcHeroStateId, "RpcHeroState", kCmdHeroStateId, "CmdHeroState", net_limits::kStateChannel,
                 [&](NetWriter& w) { WriteState(w, s); });
}

// Frames one message as type, call id, net id and then the arguments, which the callback writes in
// the order the matching Read function expects. The callback runs at most once, and only after the
// header is written.
template <class WriteArgs>
void HeroReplication::SendToOthers(uint32_t rpcId, const char* rpcName, uint32_t cmdId, const char* cmdName,
                                   int channel, WriteArgs&& writeArgs) {
    NetWriter& w = messageWriter();
    if (isServer()) {  // the host's own hero: straight to every client
        w.StartMessage(static_cast<uint16_t>(NetMessageType::ClientCall));
        w.WritePackedUInt32(rpcId);
        w.WriteNetId(netId());
        writeArgs(w);
        // The -1 leaves out no connection, whereas the relays pass the owner's here.
        SendClientCallToRemotesMessage(w, channel, rpcName, -1);
        return;
    }
    // On any other route nothing is written. A skipped sample is made up for by the next one, but
    // an ability use is not repeated.
    if (RouteServerCommand(cmdName) != CallRoute::Send) return;  // through the server
    w.StartMessage(static_cast<uint16_t>(NetMessageType::ServerCommand));
    w.WritePackedUInt32(cmdId);
    w.WriteNetId(netId());
    writeArgs(w);
    SendServerCommandMessage(w, channel, cmdName);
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
    WriteState(w, scratch_);
    SendClientCallToRemotesMessage(w, net_limits::kStateChannel, "RpcHeroState", exceptConnection);
}

bool HeroReplication::CmdHeroState(NetReader& args, int /*fromConnection*/) {
    if (!ReadState(args, scratch_) || !args.Done()) return false;
    const int owner = OwnerConnectionOnServer();
    if (ReceiveState(scratch_)) RelayState(owner);
    return true;
}

bool HeroReplication::RpcHeroState(NetReader& args) {
    if (!ReadState(args, scratch_) || !args.Done()) return false;
    ReceiveState(scratch_);
    return true;
}

bool HeroReplication::CmdHeroDied(NetReader& args) {
    // The command carries no arguments, so any byte left means it is malformed.
    if (!args.Done()) return false;
    Movement* m = hero();
    if (m == nullptr || !m->IsPuppet()) return true;  // the host's own hero dies on the host only
    world().log.Info("The hero of player " + std::to_string(m->owner) + " died.");
    world().Destroy(&gameObject());
    return true;
}

bool HeroReplication::CheckState(const State& s) { return HeroStateCheck::FormOk(*hero(), s); }

bool HeroReplication::ReceiveState(const State& s) {
    Movement* m = hero();
    if (m == nullptr) return false;
    if (!m->IsPuppet()) {
        HeroStateCheck::RefuseOwnHero(*m);
        return false;
    }
    if (!CheckState(s)) return false;
    if (count_ > 0 && !SequenceNewer(s.sequence, lastSequence_)) return false;  // older than what is shown
    if (!HeroStateCheck::Admit(*m, s)) return false;  // implausible: counted and summarised
    lastSequence_ = s.sequence;
    newest_ = count_ == 0 ? 0 : (newest_ + 1) % kRing;
    samples_[newest_] = s;
    count_ = std::min(count_ + 1, kRing);
    arrivals_.Add(s.time, world().clock.time());
    animation_ = s.animation;
    m->BecomeClass(s.character);
    m->ShowOwnerHealth(s.health, s.maxHealth, s.hitFlash);
    ++statesApplied_;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The puppet

void HeroReplication::ShowInterpolated() {
    if (count_ == 0) return;
    const State& newest = samples_[newest_];
    const float now = world().clock.time();
    const float dt = world().clock.deltaTime();
    // Newer samples may put the hero elsewhere at the time shown last frame (one was late and the
    // puppet went on along its velocity): that difference is eased away rather than jumped.
    if (newest.sequence != shownSequence_) {
        shownSequence_ = newest.sequence;
        if (clock_.running()) {
            correction_ = shownPosition_ - PoseAt(renderTime_).position;
            if (glm::length(correction_) > kEaseMostDistance) correction_ = glm::vec2(0.0f);  // a jump
        }
    }
    // The owner's time now as the arrivals put it, less the delay they call for. The puppet's
    // clock runs with this phone's time and drifts to that, so a new delay or a clock that runs
    // at another rate never shows as a jump; it goes past the newest sample only for a moment.
    clock_.SetDelay(arrivals_.delay());
    renderTime_ = clock_.Advance(dt, arrivals_.OwnerTimeAt(now), newest.time + kMaxExtrapolation);
    correction_ *= std::exp(-dt / kEaseSeconds);
    const Pose pose = PoseAt(renderTime_);
    const glm::vec2 p = pose.position + correction_;
    shownPosition_ = p;
    onSamples_ = renderTime_ <= newest.time && glm::length(correction_) < kOnSamplesDistance;

    Transform& tr = transform();
    tr.SetPosition(glm::vec3(p.x, tr.position().y, p.y));
    ShowHealthBar(p, newest);
    sign_.Show(arrivals_.SilentFor(now) > kSilentSeconds);
    if (sign_.shown()) sign_.PlaceOver(glm::vec3(p.x, 0.0f, p.y));
    tr.SetEulerAngles(glm::vec3(90.0f, pose.yaw, 0.0f));
    if (Movement* m = hero(); m != nullptr && m->animat) {
        m->animat->SetFloat("Speed", glm::length(pose.velocity));
        ApplyAnimation(animation_);
    }
}

HeroReplication::Pose HeroReplication::PoseAt(float time) const {
    const State& newest = samples_[newest_];
    if (time >= newest.time) {
        // Late: on along the newest velocity for a moment, then it stands.
        const float ahead = std::min(time - newest.time, kMaxExtrapolation);
        const bool stands = ahead >= kMaxExtrapolation;
        return {newest.position + newest.velocity * ahead, newest.yaw, stands ? glm::vec2(0.0f) : newest.velocity};
    }
    // The two samples around the time (the oldest alone when it is older than all).
    const State* later = &newest;
    const State* earlier = nullptr;
    for (size_t i = 0; i < count_; ++i) {
        const State& s = samples_[(newest_ + kRing - i) % kRing];
        if (s.time <= time) {
            earlier = &s;
            break;
        }
        later = &s;
    }
    if (earlier == nullptr) earlier = later;
    float t = 0.0f;
    if (later->time > earlier->time) t = std::clamp((time - earlier->time) / (later->time - earlier->time), 0.0f, 1.0f);
    return {glm::mix(earlier->position, later->position, t), earlier->yaw + TurnBetween(earlier->yaw, later->yaw) * t,
            glm::mix(earlier->velocity, later->velocity, t)};
}

void HeroReplication::ShowHealthBar(glm::vec2 at, const State& s) {
    if (!barTried_) {
        barTried_ = true;
        if (GameObject* canvas = world().FindWithTag(tag::kMapCanvas)) {
            if (bar_.Create(world(), healthBarTemplate, *canvas)) bar_.ShowHealthOnly(kTeammateBar);
            sign_.Create(world(), *canvas);  // with the bar, so nothing is made when it shows
        }
    }
    bar_.PlaceOver(glm::vec3(at.x, 0.0f, at.y));
    bar_.SetHealth(std::clamp(s.health / static_cast<float>(s.maxHealth), 0.0f, 1.0f));
}

void HeroReplication::OnDestroyed() {
    bar_.Destroy(world());
    sign_.Destroy(world());
}

void HeroReplication::ApplyAnimation(uint32_t animation) {
    Movement* m = hero();
    Animator* anim = m != nullptr ? m->animat.get() : nullptr;
    const AnimationSet* set = anim != nullptr ? anim->set() : nullptr;
    if (animation == 0 || set == nullptr || (animation == shownAnimation_ && set == shownSet_)) return;
    shownAnimation_ = animation;
    shownSet_ = set;
    if (animation > set->states.size()) return;  // no state of this class: the puppet keeps its own
    const std::string& state = set->states[animation - 1].name;
    if (anim->currentStateName() != state) anim->Play(state);
}

// ---------------------------------------------------------------------------------------------
// Wire forms

void HeroReplication::WriteState(NetWriter& w, const State& s) {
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
    w.WritePackedUInt32(s.animation);
}

bool HeroReplication::ReadState(NetReader& r, State& s) {
    return r.ReadPackedUInt32(s.sequence) && r.ReadFloat(s.time) && r.ReadInt(s.character) &&
           r.ReadFloat(s.position.x) && r.ReadFloat(s.position.y) && r.ReadFloat(s.yaw) &&
           r.ReadFloat(s.velocity.x) && r.ReadFloat(s.velocity.y) && r.ReadFloat(s.health) &&
           r.ReadInt(s.maxHealth) && r.ReadBool(s.hitFlash) && r.ReadPackedUInt32(s.animation) && s.animation <= kMaxAnimationId;
}

}  // namespace lf
