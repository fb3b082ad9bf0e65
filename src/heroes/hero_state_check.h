#pragma once
// Whether a teammate's hero state is one that hero could really be in, judged on the phone that
// receives it with what that phone knows of the hero (its class, its level, the match's rule of
// playable classes) and the states of that hero it accepted before. HeroReplication asks before a
// state is shown or relayed; a state that fails is not shown, is counted in the session's
// stats().statesRefused, and goes to the log through the session's summaries (one line per
// sender and reason a second).
//
// The checks, in order (the first state of a hero is judged on its own values only):
//  - class: one the match allows (IsPlayableSelection with this phone's map: not the locked
//    Warrior);
//  - speed: the reported velocity at most 1.5 x the class's top walking speed plus a small slack;
//    a hero in its hit flash may add the knock-back of a zombie's hit;
//  - jumps: from the last accepted state, no further than that speed allows over the owner's
//    time between the two (plus a small slack), and the owner's time must move on;
//  - health: the maximum at most the class's starting health plus what the known level and every
//    health pick of the class can add, and the health within that maximum;
//  - rate: about 30 states a second of the owner's time per hero (a token bucket; the owner sends
//    20), so a flood is neither shown nor relayed. Last, so a refused state spends nothing.
// Time is the owner's, carried in each state: phones run at one rate, the tests' headless
// programs each at its own, so this phone's clock says nothing about the owner's. An owner that
// lies about its clock to send more, or further, only shows its own hero hurrying.
// Before them, FormOk checks what any state must be (finite numbers, a class, a place on the map).

#include <cstdint>

#include <glm/glm.hpp>

#include "heroes/hero_replication.h"
#include "platform/component.h"

namespace lf {

class Movement;

// On the hero's root, beside HeroReplication (the "Player" template puts it there).
class HeroStateCheck : public Component {
public:
    static constexpr float kRatePerSecond = 30.0f;
    static constexpr float kBurst = 10.0f;             // states that may arrive together after a stall
    static constexpr float kSpeedFactor = 1.5f;        // of the class's top walking speed
    static constexpr float kSpeedSlack = 0.5f;         // m/s
    static constexpr float kJumpSlack = 0.3f;          // m between two states
    static constexpr float kHealthSlack = 1.0f;        // regeneration may overshoot by a step
    // The level assumed while this phone knows none of the hero's picks (they travel to the
    // host): beyond any match (it takes some 200,000 kills).
    static constexpr int kUnknownLevel = 100;

    // The form of a state, checked first: every number finite, a class 0..2, a maximum health
    // 1..100000, a speed below 100 m/s, a position on the map (its navigation bounds +- 2 m).
    static bool FormOk(const Movement& hero, const HeroReplication::State& state);
    // A state for this phone's own hero: refused, counted and summarised like the others.
    static void RefuseOwnHero(const Movement& hero);

    // True when `state` may be shown. Refusals are reported to the hero's network session as the
    // hero's sender (its owner's connection on the server, the server on a client). A hero
    // without this component takes no state (it was not built from the template).
    static bool Admit(const Movement& hero, const HeroReplication::State& state);
    // The same for this component's hero.
    bool Judged(const Movement& hero, const HeroReplication::State& state);

    // The most a hero of `character` can move on its own, m/s (full deflection, walking drag).
    static float TopWalkingSpeed(const Movement& hero);
    // The largest maximum health a hero of `character` can have at `level`.
    static int HighestMaxHealth(int character, int level);

    uint32_t refused() const { return refused_; }

private:
    // Why a state fails: a fixed text (the key of the log's summary) and, for the full line, the
    // value it broke and the limit.
    struct Fault {
        const char* reason = nullptr;  // null: the state is plausible
        float value = 0.0f;
        float limit = 0.0f;
    };
    Fault Judge(const Movement& hero, const HeroReplication::State& s);
    void Refuse(const Movement& hero, const Fault& fault);

    float tokens_ = kBurst - 1.0f;  // after the first state
    bool hasLast_ = false;          // the last accepted state:
    glm::vec2 lastPosition_{0.0f};
    float lastTime_ = 0.0f;         // its owner time
    // Judge's figures for the state being judged, kept when it is taken.
    float pendingTokens_ = 0.0f, pendingSeconds_ = 0.0f;
    uint32_t refused_ = 0;
};

}  // namespace lf
