#pragma once
// Where an edge marker for something out of sight sits: on the line from the middle of the play
// area to the thing, stopped at the area's edge. The area is the canvas less `margin` on every
// side and `topMargin` at the top (where the bars and counters are). Canvas units, y up.

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

namespace lf {

inline glm::vec2 ScreenEdgePoint(glm::vec2 target, glm::vec2 canvasSize, float margin, float topMargin) {
    const glm::vec2 lo(margin), hi = canvasSize - glm::vec2(margin, topMargin);
    const glm::vec2 centre = (lo + hi) * 0.5f;
    const glm::vec2 d = target - centre;
    const glm::vec2 half = glm::max((hi - lo) * 0.5f, glm::vec2(1.0f));
    const float k = std::min(std::abs(d.x) > 0.001f ? half.x / std::abs(d.x) : 1e6f,
                             std::abs(d.y) > 0.001f ? half.y / std::abs(d.y) : 1e6f);
    return centre + d * std::min(k, 1.0f);
}

}  // namespace lf
