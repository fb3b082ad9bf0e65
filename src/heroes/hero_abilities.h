#pragma once
// A hero's ability slots: the stats they fire with and the three pending casts (basic attack, first
// spell, second spell). A press schedules its slot; the hero's physics tick fires every slot whose
// time has passed. The hero controller does the firing itself (pools, placing, launching).

#include "heroes/ability_stats.h"

namespace lf {

class HeroAbilities {
public:
    // What a press of `ability` does before its attack fires, per class.
    struct CastTiming {
        float delay = 0.0f;               // s from the press to the attack
        bool stuns = true;                // the hero stands still until the attack fires
        const char* animation = nullptr;  // played at the press; null for none
    };
    // Press timings (0 basic, 1 first spell, 2 second spell; 0 Mage, 1 Warrior, 2 Archer). The
    // Archer's draw does not stun: it slows the walk by kArcherDrawSlow until the arrow flies.
    static CastTiming CastOf(int ability, int character);
    static constexpr float kArcherDrawSlow = 0.5f;

    AbilityStats stats;

    float timeToBasic = 0.0f;  // game time the pending basic attack fires
    bool ToBasic = false;
    float timeToSpell1 = 0.0f;
    bool ToSp1 = false;
    float timeToSpell2 = 0.0f;
    bool ToSp2 = false;
    float timeToAutoAim = 0.0f;  // earliest next auto-aim turn
    float randomNumb = 0.0f;     // the last arrow's spread, degrees

    // Puts slot `ability` (0..2) on to fire after `at`; a second press only moves the time.
    void Schedule(int ability, float at);
    bool AnyPending() const { return ToBasic || ToSp1 || ToSp2; }
    bool BasicDue(float now) const { return now > timeToBasic && ToBasic; }
    bool Spell1Due(float now) const { return now > timeToSpell1 && ToSp1; }
    bool Spell2Due(float now) const { return now > timeToSpell2 && ToSp2; }
    bool AnyDue(float now) const { return BasicDue(now) || Spell1Due(now) || Spell2Due(now); }
    // The cooldown the buttons of slot `ability` get at a press (the Mage's Runes shorten it).
    float Cooldown(int ability) const;
};

}  // namespace lf
