// The autopilot's choice of where to walk while it keeps its distance: away from the zombies,
// not into a wall, not into a cramped gap, through the opening when they close in from three sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "autopilot/autopilot_steering.h"

namespace lf::testing {
namespace {

struct Escape {
    const char* name;
    std::vector<glm::vec2> zombies;
    float wallWest;      // free distance westwards (X < 0); large: no wall
    float roomNorth;     // room of the floor north (Z > 1); large: open
    glm::vec2 expected;  // the way out, roughly
};

class SteeringEscape : public ::testing::TestWithParam<Escape> {};

TEST_P(SteeringEscape, TakesTheSafeWay) {
    const Escape& c = GetParam();
    SteeringInput in;
    in.zombies = c.zombies;
    in.freeDistance = [&](glm::vec2 d, float max) { return d.x < -0.3f ? std::min(max, c.wallWest) : max; };
    in.room = [&](glm::vec2 p) { return p.y > 0.5f ? c.roomNorth : 3.0f; };
    const glm::vec2 way = ChooseEscape(in);
    ASSERT_GT(glm::length(way), 0.5f);
    EXPECT_GT(glm::dot(way, c.expected), 0.7f) << "went (" << way.x << ", " << way.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SteeringEscape,
    ::testing::Values(Escape{"OneZombieEast", {{2.0f, 0.0f}}, 100.0f, 3.0f, {-1.0f, 0.0f}},
                      // Its back to a wall: it slips along the wall, away from the zombie's side.
                      Escape{"WallBehind", {{2.0f, -0.3f}}, 0.3f, 3.0f, {0.0f, 1.0f}},
                      // Along the wall the north is a narrow gap: the south it is.
                      Escape{"GapAlongTheWall", {{2.0f, 0.0f}}, 0.3f, 0.4f, {0.0f, -1.0f}},
                      Escape{"ClosingFromThreeSides", {{2.0f, 0.0f}, {-2.0f, 0.0f}, {0.0f, -2.0f}}, 100.0f, 3.0f,
                             {0.0f, 1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Steering, EveryWayWalledStandsStill) {
    SteeringInput in;
    const std::vector<glm::vec2> zombies = {{1.0f, 0.0f}};
    in.zombies = zombies;
    in.freeDistance = [](glm::vec2, float) { return 0.2f; };
    EXPECT_EQ(ChooseEscape(in), glm::vec2(0.0f));
}

}  // namespace
}  // namespace lf::testing
