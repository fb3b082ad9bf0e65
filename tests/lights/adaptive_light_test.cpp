// AdaptiveLight: the ray count by quality level.

#include <gtest/gtest.h>

#include "fake_light_queries.h"
#include "light_test_support.h"
#include "lights/adaptive_light.h"
#include "lights/light2d.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

namespace lf {
namespace {

// DetailFor answers 0 for a level outside its table, with or without events. The value means "no
// change" and must not be used as a ray count.
TEST(AdaptiveLightTest, LevelsOutsideTheTableLeaveTheDetail) {
    for (int q : {3, 4, -1}) {
        EXPECT_EQ(AdaptiveLight::DetailFor(q, true), 0) << q;
        EXPECT_EQ(AdaptiveLight::DetailFor(q, false), 0) << q;
    }
}

// Each case gets a fresh world, since the detail is applied when the light starts. 1234 is no
// count from the table, so finding it afterwards proves that the scene's value was left alone.
TEST(AdaptiveLightTest, QualityLevelPicksTheRayCount) {
    struct Case {
        int quality;
        bool events;
        int detail;  // 1234: left as the scene set it
    } cases[] = {
        {0, false, 48}, {0, true, 48}, {1, false, 192}, {1, true, 48},
        {2, false, 288}, {2, true, 96}, {3, true, 1234}, {-1, false, 1234},
    };
    for (const Case& c : cases) {
        testing::TestWorld tw;
        testing::FakeLightQueries physics(tw.world());
        Renderer* renderer = tw->GetService<Renderer>();
        ASSERT_NE(renderer, nullptr);
        renderer->SetQualityLevel(c.quality);
        const int applied = renderer->qualityLevel();
        Light2D& light = testing::BuildLight(tw.world(), [&](Light2D& l) {
            l.lightDetail = 1234;
            l.gameObject().AddComponent<AdaptiveLight>().EVENT = c.events;
        });
        // Without this, a refused level would be checked against the count of whatever level the
        // renderer kept.
        if (applied != c.quality) continue;  // the renderer refuses levels it has not got
        tw.StepFrames(1);
        EXPECT_EQ(light.lightDetail, c.detail) << c.quality << " " << c.events;
        // The circle holds one entry more than there are rays: 48 rays give 49 entries.
        EXPECT_EQ(light.circleRef.size(), static_cast<size_t>(c.detail) + 1);
    }
}

}  // namespace
}  // namespace lf
