/*
 * Checks 2D ray casts and area queries against box and circle colliders, with a new world for each
 * test. Colliders are placed through game objects, and queries go through the world's Physics2D
 * service. Layer and active changes are queried at once, but moved or turned transforms only after
 * a frame step.
 */
#include <gtest/gtest.h>

#include "platform/physics/physics2d.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

struct Fixture2D {
    TestWorld tw;
    Physics2D& p() { return *tw->GetService<Physics2D>(); }
    GameObject& Box(glm::vec3 at, glm::vec2 size) {
        GameObject& o = tw->CreateObject("box");
        o.transform().localPosition = at;
        o.AddComponent<BoxCollider2D>().size = size;
        return o;
    }
};

TEST(Physics2D, RayHitsOrReportsTheOriginPoint) {
    Fixture2D f;
    GameObject& wall = f.Box({3, 0, 7}, {1, 4});  // z plays no part
    RaycastHit2D hit = f.p().Raycast({0, 0}, {2, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider2D>());
    // The box is 1 wide about x = 3, so its near face lies at 2.5. The direction has length 2, yet
    // the distance is in world units, not multiples of that length.
    EXPECT_NEAR(hit.point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);

    struct Miss {
        glm::vec2 origin, dir;
        float distance;
        uint32_t mask;
    };
    const Miss misses[] = {
        {{0, 0}, {1, 0}, 2.0f, Physics2D::kAllLayers},   // too short
        {{0, 0}, {0, 1}, 10.0f, Physics2D::kAllLayers},  // wrong way
        {{0, 0}, {1, 0}, 10.0f, ~1u},                     // layer 0 masked out
        {{3, 0}, {1, 0}, 10.0f, Physics2D::kAllLayers},  // starts inside
        {{0, 0}, {0, 0}, 10.0f, Physics2D::kAllLayers},  // no direction
    };
    for (const Miss& m : misses) {
        const RaycastHit2D h = f.p().Raycast(m.origin, m.dir, m.distance, m.mask);
        EXPECT_FALSE(h);
        EXPECT_EQ(h.point, glm::vec2(0.0f)) << "no hit reports the point (0, 0)";
    }
}

TEST(Physics2D, OverlapAreaFollowsTransformsAndLayers) {
    Fixture2D f;
    GameObject& a = f.Box({0, 0, 0}, {1, 1});
    GameObject& b = f.Box({3, 0, 0}, {1, 1});
    GameObject& c = f.tw->CreateObject("circle");
    c.transform().localPosition = {0, 3, 0};
    c.AddComponent<CircleCollider2D>().radius = 0.5f;
    std::vector<Collider2D*> out;
    EXPECT_EQ(f.p().OverlapArea({-1, 4}, {4, -1}, Physics2D::kAllLayers, out), 3);
    EXPECT_EQ(out[0], a.GetComponent<Collider2D>()) << "creation order";
    // This area stops at 1, while b and the circle both begin at 2.5, so only a is found.
    EXPECT_EQ(f.p().OverlapArea({-1, 1}, {1, -1}, Physics2D::kAllLayers, out), 1);
    b.layer = 2;
    EXPECT_EQ(f.p().OverlapArea({-1, 4}, {4, -1}, 1u << 2, out), 1);
    // Moved and turned: seen at the next frame.
    a.transform().localPosition = {10, 10, 0};
    b.transform().SetEulerAngles({0, 0, 45});
    f.tw.StepFrames(1, 0.001);
    EXPECT_EQ(f.p().OverlapArea({-1, 1}, {1, -1}, Physics2D::kAllLayers, out), 0);
    const RaycastHit2D hit = f.p().Raycast({0, 0}, {1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    // Half the diagonal of a 1 by 1 box is sqrt(0.5), about 0.707, which puts the corner near x =
    // 2.293.
    EXPECT_NEAR(hit.point.x, 3.0f - std::sqrt(0.5f), 1e-3f) << "the turned box's corner";
    c.SetActive(false);
    // The circle spans y 2.5 to 3.5, inside this area, so only its being inactive keeps the count
    // at 0.
    EXPECT_EQ(f.p().OverlapArea({-1, 4}, {1, 2}, Physics2D::kAllLayers, out), 0);
}

}  // namespace
}  // namespace lf::testing
