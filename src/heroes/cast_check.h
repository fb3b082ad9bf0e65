#pragma once
// The host's checks of a teammate's ability use, before it fires the attack for that teammate:
// the class and picks have the ability, the ability is off its cooldown, and the hero stood where
// the owner says. Plain rules on the host's copy of the hero, so they are tested alone; the hero's
// networked half asks them and logs why a use was refused.

#include <array>

#include <glm/vec2.hpp>

namespace lf {

class HeroProgression;

class CastCheck {
public:
    // How much earlier than its cooldown allows a use may arrive at the host (s of host time):
    // network jitter and the resends of a lost packet bunch uses up, and the owner's button
    // allowed each of them. A hostile client gains at most this much once; its rate stays one
    // use per cooldown.
    static constexpr float kJitter = 1.0f;
    // How much shorter than its cooldown the gap between two uses may be on the owner's own clock
    // (s): a frame's rounding.
    static constexpr float kClockSlack = 0.02f;
    // How far (m) the cast position may lie from where the owner's samples put the hero then.
    static constexpr float kMaxCastDistance = 3.0f;
    // How far (s of the owner's time) a cast may lie outside the samples the host holds and still
    // be compared with the nearest one.
    static constexpr float kMaxSampleGap = 0.5f;

    // Whether class `character` with these picks has `ability` (0 basic, 1 first spell, 2 second
    // spell): the basic attack once the first pick is made, a spell once its slot was picked (the
    // Warrior has none).
    static bool HasAbility(int character, const HeroProgression& picks, int ability);

    // A use of `ability` made at the owner's game time `ownerTime` and arriving at host time
    // `now`, whose own cooldown is `cooldown` (s, the host's copy's value for it): false when it
    // comes faster than the cooldown of the use before it allows, on the owner's clock or on the
    // host's. A use that passes counts: the next one is measured from it. On the host's clock a
    // single use may arrive up to kJitter early, but the rate over many never beats one per
    // cooldown, whatever times the owner claims.
    bool OffCooldown(int ability, float ownerTime, float now, float cooldown);

    // The cast position against the hero's position from its samples at the cast's time.
    static bool NearHero(glm::vec2 castPosition, glm::vec2 sampledPosition) {
        const glm::vec2 d = castPosition - sampledPosition;
        return d.x * d.x + d.y * d.y <= kMaxCastDistance * kMaxCastDistance;
    }

private:
    struct Slot {
        bool used = false;
        float ownerTime = 0.0f;  // the owner's time of the last use that passed
        float cooldown = 0.0f;   // the cooldown that use put the owner's button on
        float due = 0.0f;        // host time the next use is due (each use moves it on by a
                                 // cooldown, from the later of its arrival and when it was due)
    };
    std::array<Slot, 3> slots_{};
};

}  // namespace lf
