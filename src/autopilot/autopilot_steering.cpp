#include "autopilot/autopilot_steering.h"

#include <algorithm>
#include <cmath>

namespace lf {

float Danger(glm::vec2 p, std::span<const glm::vec2> zombies, float radius) {
    float danger = 0.0f;
    for (glm::vec2 z : zombies) {
        const float d = glm::length(z - p);
        if (d > radius) continue;
        const float near = std::max(d - 0.4f, 0.25f);  // bodies touch before the centres meet
        danger += 1.0f / (near * near);
    }
    return danger;
}

glm::vec2 ChooseEscape(const SteeringInput& in, const SteeringTuning& t) {
    glm::vec2 best(0.0f);
    float bestScore = -1e30f;
    const float homeAway = glm::length(in.home - in.here);
    for (int i = 0; i < t.directions; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(t.directions);
        const glm::vec2 dir(std::cos(angle), std::sin(angle));
        const float free = in.freeDistance ? in.freeDistance(dir, t.lookAhead) : t.lookAhead;
        if (free < t.minFree) continue;
        const float step = std::min(t.step, free - 0.4f);
        const glm::vec2 mid = in.here + dir * (step * 0.5f);
        const glm::vec2 end = in.here + dir * step;
        // Walking past a zombie is as bad as ending next to it.
        const float danger = std::max(Danger(mid, in.zombies, t.dangerRadius), Danger(end, in.zombies, t.dangerRadius));
        const float open = std::min(free, t.lookAhead) / t.lookAhead;
        // Only the part of the way home that this step makes up counts, so a hero at home stays free.
        const float homeGain = homeAway > 0.5f ? homeAway - glm::length(in.home - end) : 0.0f;
        float roomScore = 0.0f;
        if (in.room) {
            const float room = in.room(end);
            roomScore = t.roomWeight * std::min(room, t.roomWanted) / t.roomWanted;
            if (room < t.tightRoom) roomScore -= t.roomWeight;
        }
        const float score = -danger + t.openWeight * open + roomScore + t.homeWeight * homeGain +
                            t.turnWeight * glm::dot(dir, in.previous) + t.flowWeight * glm::dot(dir, in.flow);
        if (score > bestScore) {
            bestScore = score;
            best = dir;
        }
    }
    return best;
}

}  // namespace lf
