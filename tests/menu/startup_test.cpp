/*
 * Steps the start-up components through time in a fresh TestWorld and checks the logo's alpha and
 * which scene gets loaded. Scenes are registered with build callbacks that only set a flag or
 * raise a count, so a load shows without real content. Registration comes before the first step
 * because the components start the load themselves. The resolution choice is a static call and
 * needs no world.
 */
#include <gtest/gtest.h>

#include "menu/dont_destroy.h"
#include "menu/logoappear.h"
#include "menu/resolution_setter.h"
#include "platform/ui/image.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

TEST(ResolutionSetter, ChoosesFromTheDisplayShape) {
    struct Case {
        float w, h;
        glm::ivec2 expected;
    } cases[] = {
        {2560, 1440, {1280, 720}},  // 16:9 taller than 1080
        {1920, 1080, {1280, 720}},
        {1280, 720, {1024, 576}},
        {1024, 576, {1024, 576}},   // native
        {800, 450, {800, 450}},     // native
        {2400, 1080, {1600, 720}},  // not 16:9: two thirds of each side
        {1000, 999, {666, 666}},
    };
    // The last row pins the rounding: 1000 * 2 / 3 = 666.67 must give 666, so the fraction is cut
    // off.
    for (const Case& c : cases) EXPECT_EQ(ResolutionSetter::ChooseResolution(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(Logo, FadesInHoldsFadesOutThenLoadsBuildIndexOne) {
    TestWorld tw;
    bool startUpBuilt = false;
    tw->scenes.Register({"StartUp", 1, [&](World&) { startUpBuilt = true; }, nullptr});
    Image* image;
    {
        World::BuildScope build(tw.world());
        GameObject& logo = tw->CreateObject("Logo");
        image = &logo.AddComponent<Image>();
        auto& l = logo.AddComponent<logoappear>();
        l.timeToShow = 0.5f;
        l.timeWait = 1.0f;
        l.timeToHide = 0.5f;
    }
    tw.StepFrames(1);
    EXPECT_GT(image->color.a, 0.0f);
    EXPECT_LT(image->color.a, 0.1f);
    // Full alpha is still expected about 2 s in, although 0.5 + 1.0 is only 1.5, so the three
    // values cannot be read as a plain timeline in seconds.
    tw.StepSeconds(2.0);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f) << "shown and holding";
    EXPECT_FALSE(startUpBuilt);
    tw.StepSeconds(5.0);
    EXPECT_TRUE(startUpBuilt);
}

TEST(Logo, ShowAlphaZeroLeavesTheFadeInOnTheFirstFrame) {
    TestWorld tw;
    bool startUpBuilt = false;
    tw->scenes.Register({"StartUp", 1, [&](World&) { startUpBuilt = true; }, nullptr});
    {
        World::BuildScope build(tw.world());
        GameObject& logo = tw->CreateObject("Logo");
        logo.AddComponent<Image>();
        auto& l = logo.AddComponent<logoappear>();
        // timeToShow and timeToHide keep their defaults here, so the zero alpha is what ends both
        // fades within four frames.
        l.showColor = Color{1, 1, 1, 0};
        l.timeWait = 0.0f;
    }
    tw.StepFrames(1);  // fade-in over at once
    tw.StepFrames(1);  // hold starts
    tw.StepFrames(2);  // past the hold: the fade-out threshold is met at once
    EXPECT_TRUE(startUpBuilt);
}

TEST(DontDestroy, SurvivesAndLoadsTheMatchOnceAfterThreeSeconds) {
    TestWorld tw;
    // A count instead of a flag, so a second load in the later 5 s would show as 2.
    int matchBuilds = 0;
    tw->scenes.Register({"testscene", 2, [&](World&) { ++matchBuilds; }, nullptr});
    tw->CreateObject("Keeper").AddComponent<DontDestroy>();
    tw.StepSeconds(2.9);
    EXPECT_EQ(matchBuilds, 0);
    tw.StepSeconds(0.2);
    EXPECT_EQ(matchBuilds, 1);
    EXPECT_NE(tw->Find("Keeper"), nullptr);
    tw.StepSeconds(5.0);
    EXPECT_EQ(matchBuilds, 1);
}

}  // namespace
}  // namespace lf::testing
