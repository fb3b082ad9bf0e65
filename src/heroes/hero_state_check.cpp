#include "heroes/hero_state_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "heroes/hero_vitals.h"
#include "heroes/movement.h"
#include "heroes/skill_table.h"
#include "platform/nav/navigation.h"
#include "platform/net/net_object.h"
#include "platform/net/net_session.h"
#include "platform/physics/rigid_body.h"
#include "shared/playable_selection.h"

namespace lf {

namespace {

// Fixed texts: each is the key of its summary line ("Dropped 40 more hero states from
// connection 2 in the last second: it moves faster than its class can.").
constexpr const char* kNotFinite = "a value is not a finite number";
constexpr const char* kNoClass = "a character that is no class";
constexpr const char* kHealthRange = "a maximum health out of range";
constexpr const char* kFast = "it moves faster than any hero can";
constexpr const char* kOffMap = "a position off the map";
constexpr const char* kOwnHero = "its hero belongs to this phone";
constexpr const char* kTooMany = "more than 30 states a second";
constexpr const char* kClass = "a class this match does not allow";
constexpr const char* kSpeed = "it moves faster than its class can";
constexpr const char* kJump = "it jumps further than its class can move";
constexpr const char* kStill = "its time does not move on";
constexpr const char* kMaxHealth = "a maximum health beyond its class and level";
constexpr const char* kHealth = "a health beyond its maximum";

// Who a hero's states come from here: its owner's connection on the server, else the server.
int SenderOf(const Movement& hero) {
    const NetObject* net = hero.netObject();
    return net != nullptr && net->isServer() ? net->ownerConnectionId() : DropLog::kFromServer;
}

std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
    return buf;
}

constexpr float kMaxSpeed = 100.0f;      // m/s: beyond any knock-back
constexpr int kMaxHealthValue = 100000;  // far beyond any level

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

template <class Detail>
bool Refused(const Movement& hero, const char* reason, Detail&& detail) {
    if (NetSession* session = hero.world().GetService<NetSession>())
        session->RefuseState(SenderOf(hero), "hero states", "a hero state", reason, detail);
    return false;
}

}  // namespace

bool HeroStateCheck::FormOk(const Movement& hero, const HeroReplication::State& s) {
    if (!std::isfinite(s.time) || !Finite(s.position) || !std::isfinite(s.yaw) || !Finite(s.velocity) ||
        !std::isfinite(s.health))
        return Refused(hero, kNotFinite, [] { return std::string(kNotFinite); });
    if (s.character < 0 || s.character > 2)
        return Refused(hero, kNoClass, [&] { return "character " + std::to_string(s.character) + " is not a class"; });
    if (s.maxHealth < 1 || s.maxHealth > kMaxHealthValue)
        return Refused(hero, kHealthRange,
                       [&] { return "maximum health " + std::to_string(s.maxHealth) + " is out of range"; });
    if (glm::length(s.velocity) > kMaxSpeed)
        return Refused(hero, kFast, [] { return std::string("the hero moves faster than any hero can"); });
    glm::vec2 lo{-1.0e4f}, hi{1.0e4f};
    if (const Navigation* nav = hero.world().GetService<Navigation>(); nav != nullptr && nav->built()) {
        const NavBuildDef& d = nav->buildDef();
        lo = glm::vec2(d.boundsMin.x, d.boundsMin.z) - HeroReplication::kMapMargin;
        hi = glm::vec2(d.boundsMax.x, d.boundsMax.z) + HeroReplication::kMapMargin;
    }
    if (s.position.x < lo.x || s.position.y < lo.y || s.position.x > hi.x || s.position.y > hi.y)
        return Refused(hero, kOffMap, [&] {
            return "the position (" + std::to_string(s.position.x) + ", " + std::to_string(s.position.y) +
                   ") is off the map";
        });
    return true;
}

void HeroStateCheck::RefuseOwnHero(const Movement& hero) {
    Refused(hero, kOwnHero, [&] { return "the hero of player " + std::to_string(hero.owner) + " belongs to this phone"; });
}

float HeroStateCheck::TopWalkingSpeed(const Movement& hero) {
    // A body pushed by the impulse I every physics step under drag d settles at
    // (1 - d h) / (d h) * I / mass (see RigidBody).
    const RigidBody* body = hero.gameObject().GetComponent<RigidBody>();
    const float mass = body != nullptr && body->mass > 0.0f ? body->mass : 1.0f;
    const float dh = Movement::kWalkingDrag * static_cast<float>(Clock::kFixedDeltaTime);
    return (1.0f - dh) / dh * hero.speed / mass;
}

int HeroStateCheck::HighestMaxHealth(int character, int level) {
    HeroVitals start;
    start.ApplyClass(character);
    int picks = 0;  // every health pick of the class, as if all were taken
    for (const SkillEffect& e : SkillTable())
        if (e.character == character)
            for (const StatChange& c : e.changes)
                if (c.stat == HeroStat::MaxHealth && c.op == StatOp::Add) picks += static_cast<int>(c.value);
    return start.Initialhealth + static_cast<int>(HeroVitals::kLevelUpHealth) * (std::max(level, 1) - 1) + picks;
}

HeroStateCheck::Fault HeroStateCheck::Judge(const Movement& hero, const HeroReplication::State& s) {
    if (!IsPlayableSelection(hero.world().settings.GetInt(settings_key::kMap), s.character))
        return {kClass, static_cast<float>(s.character), 0.0f};
    const float walk = kSpeedFactor * TopWalkingSpeed(hero) + kSpeedSlack;
    const float top = walk + (s.hitFlash ? Movement::kHitPushForce : 0.0f);
    const float speed = glm::length(s.velocity);
    if (speed > top) return {kSpeed, speed, top};
    const int level = hero.progression.active1 >= 0 ? hero.progression.level : kUnknownLevel;
    const int most = HighestMaxHealth(s.character, level);
    if (s.maxHealth > most) return {kMaxHealth, static_cast<float>(s.maxHealth), static_cast<float>(most)};
    if (s.health > static_cast<float>(s.maxHealth) + kHealthSlack || s.health < -static_cast<float>(most))
        return {kHealth, s.health, static_cast<float>(s.maxHealth)};
    if (!hasLast_) return {};
    if (!(s.time > lastTime_)) return {kStill, s.time, lastTime_};
    // Everything below is measured in the owner's time: phones run at the same rate, but the
    // headless programs of the tests each at their own, and this phone's clock says nothing
    // about how far the owner's hero could get.
    pendingSeconds_ = s.time - lastTime_;
    // A jump is judged at the fastest the hero may go, knock-back included: the samples between
    // two accepted ones may have been lost.
    const float reach = (walk + Movement::kHitPushForce) * pendingSeconds_ + kJumpSlack;
    const float moved = glm::distance(s.position, lastPosition_);
    if (moved > reach) return {kJump, moved, reach};
    // Last, so that implausible states spend nothing: the bucket fills with the owner's time, so a
    // flood of states a moment apart is cut.
    pendingTokens_ = std::min(kBurst, tokens_ + pendingSeconds_ * kRatePerSecond);
    if (pendingTokens_ < 1.0f) return {kTooMany, 0.0f, kRatePerSecond};
    return {};
}

void HeroStateCheck::Refuse(const Movement& hero, const Fault& f) {
    ++refused_;
    Refused(hero, f.reason, [&] {
        std::string why = std::string(f.reason) + " (";
        if (f.reason == kTooMany) why += "at most " + Number(f.limit) + " a second are taken";
        else if (f.reason == kClass) why += "class " + Number(f.value);
        else if (f.reason == kStill) why += "its time " + Number(f.value) + " after " + Number(f.limit);
        else why += Number(f.value) + ", at most " + Number(f.limit);
        return why + ")";
    });
}

bool HeroStateCheck::Admit(const Movement& hero, const HeroReplication::State& s) {
    HeroStateCheck* check = hero.gameObject().GetComponent<HeroStateCheck>();
    if (check == nullptr) {
        static constexpr const char* kUnchecked = "its hero has no plausibility check";
        return Refused(hero, kUnchecked, [] { return std::string(kUnchecked); });
    }
    return check->Judged(hero, s);
}

bool HeroStateCheck::Judged(const Movement& hero, const HeroReplication::State& s) {
    const Fault f = Judge(hero, s);
    if (f.reason != nullptr) {
        Refuse(hero, f);
        return false;
    }
    // What the state spent and earned counts only now that it is taken.
    if (hasLast_) tokens_ = pendingTokens_ - 1.0f;
    hasLast_ = true;
    lastPosition_ = s.position;
    lastTime_ = s.time;
    return true;
}

}  // namespace lf
