#pragma once
// Where the autopilot walks while it keeps its distance: a few directions around the hero are
// scored by how close the zombies would be after a short step that way, how open the way ahead
// is (so it does not back into a corner), how much room there is around the spot it reaches, how far it strays from home and how
// much it turns. The
// best one wins. The world is asked only how far the hero can walk in a direction, so the choice
// can be tried without a scene.

#include <functional>
#include <span>

#include <glm/glm.hpp>

namespace lf {

struct SteeringInput {
    glm::vec2 here{0.0f};
    glm::vec2 home{0.0f};      // where the hero likes to stand: the open middle it started in
    glm::vec2 previous{0.0f};  // the last chosen direction (unit) or zero
    glm::vec2 flow{0.0f};      // the way round the hero likes to run (unit) or zero
    std::span<const glm::vec2> zombies;
    // Free walking distance from `here` along the unit direction, at most `max`.
    std::function<float(glm::vec2 direction, float max)> freeDistance;
    // Room around a spot (radius of free floor, 0 in a wall); empty: room everywhere.
    std::function<float(glm::vec2 p)> room;
};

struct SteeringTuning {
    int directions = 16;
    float step = 1.4f;        // lookahead of one choice
    float lookAhead = 6.0f;   // how far openness is measured
    float minFree = 0.7f;     // directions blocked closer than this are not taken
    float dangerRadius = 9.0f;  // zombies farther than this are ignored
    float homeWeight = 0.06f;
    float turnWeight = 0.25f;
    float flowWeight = 0.5f;
    float openWeight = 0.6f;
    float roomWeight = 0.8f;
    float roomWanted = 2.5f;  // more room than this earns nothing more
    float tightRoom = 1.0f;   // a spot with less room than this is a trap
};

// The unit direction to walk, or zero when every direction is blocked.
glm::vec2 ChooseEscape(const SteeringInput& input, const SteeringTuning& tuning = {});

// How much the zombies threaten point `p`: the sum of 1 / d² over zombies within `radius`.
float Danger(glm::vec2 p, std::span<const glm::vec2> zombies, float radius);

}  // namespace lf
