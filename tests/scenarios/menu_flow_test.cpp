// The whole way from launch to a running match, headless, as a player goes: the logo (build index
// 0), the start-up step, the menu's reveal, Single player, a hero and the Castle through the
// selection buttons, Play, the loading bar, and the match scene with the choices in the store.

#include <gtest/gtest.h>

#include <algorithm>

#include "menu/menu_script.h"
#include "platform/ui/slider.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "shared/tags.h"
#include "support/menu_driver.h"

namespace lf::testing {
namespace {

struct Pick {
    const char* button;
    int code;
};

class MenuFlow : public ::testing::TestWithParam<Pick> {};

TEST_P(MenuFlow, FromLaunchThroughTheSelectionToTheMatch) {
    TestWorld tw(5);
    LaunchGame(tw);
    World& w = tw.world();
    EXPECT_EQ(w.scenes.activeBuildIndex(), scene_name::kLogoBuildIndex);
    ASSERT_TRUE(StepUntil(tw, [&] { return w.scenes.activeBuildIndex() == scene_name::kStartUpBuildIndex; }, 4.0));
    ASSERT_TRUE(StepUntil(tw, [&] { return w.Find(object_name::kController) != nullptr; }, 1.0));
    auto* menu = w.Find(object_name::kController)->GetComponent<MenuScript>();
    tw.StepFrames(1);  // the menu's first frame hides every panel under the black cover
    // The black cover lifts and the intro's buttons answer.
    EXPECT_FALSE(ClickButton(w, "IntroMenu", "SinglePlayer")) << "hidden until the reveal";
    ASSERT_TRUE(StepUntil(tw, [&] { return w.Find("Splash") == nullptr; }, 2.0));
    tw.StepSeconds(0.5);

    ASSERT_TRUE(ClickButton(w, "IntroMenu", "SinglePlayer"));
    tw.StepSeconds(0.6);
    ASSERT_EQ(menu->menuId, MenuScript::kSelection);
    ASSERT_TRUE(ClickButton(w, "SelectionMenu", GetParam().button));
    ASSERT_TRUE(ClickButton(w, "SelectionMenu", "Castle"));
    tw.StepFrames(2);
    EXPECT_EQ(w.settings.GetInt(settings_key::kCharacter), GetParam().code);
    EXPECT_EQ(w.settings.GetInt(settings_key::kMap), 0);
    ASSERT_TRUE(ClickButton(w, "SelectionMenu", "Play"));
    tw.StepFrames(1);
    EXPECT_EQ(menu->menuId, MenuScript::kLoading);
    EXPECT_EQ(w.settings.GetInt(settings_key::kMatchNumber), 1);

    // The loading bar fills on its way to the match.
    auto* bar = FindUnder(w, "LoadingScreen", "ProgressBar")->GetComponent<Slider>();
    float highest = 0.0f;
    ASSERT_TRUE(StepUntil(tw, [&] {
        if (w.scenes.activeBuildIndex() == 2) return true;
        highest = std::max(highest, bar->value());
        return false;
    }, 8.0)) << "the match never loaded";
    EXPECT_GE(highest, 0.89f);

    tw.StepSeconds(1.0);
    bool roundController = false;
    for (GameObject* o : w.allObjects()) roundController |= o->CompareTag(tag::kSpawner);
    EXPECT_TRUE(roundController) << "the match scene is built";
    EXPECT_EQ(w.settings.GetInt(settings_key::kCharacter), GetParam().code);
    EXPECT_EQ(w.settings.GetInt(settings_key::kMultiplayer), 0);
    EXPECT_FALSE(w.app.failed()) << w.app.failure();
}

TEST(MenuFlowAutopilot, BotPlaysTheStoredHeroFromLaunchToTheMatch) {
    TestWorld tw(6);
    World& w = tw.world();
    w.settings.SetInt(settings_key::kCharacter, 2);  // the Archer from an earlier match
    ProgramOptions options;
    options.bot = true;
    LaunchGame(tw, options);
    ASSERT_TRUE(StepUntil(tw, [&] { return w.scenes.activeBuildIndex() == 2; }, 15.0)) << "never reached the match";
    EXPECT_EQ(w.settings.GetInt(settings_key::kCharacter), 2);
    EXPECT_EQ(w.settings.GetInt(settings_key::kMap), 0);
    EXPECT_EQ(w.settings.GetInt(settings_key::kMatchNumber), 1);
    EXPECT_FALSE(w.app.failed()) << w.app.failure();
}

// The autopilot's whole loop: menu, match, defeat, Continue, the menu again, and the next match.
TEST(MenuFlowAutopilot, FromLaunchToDefeatAndBackToTheMenuAndTheNextMatch) {
    TestWorld tw(7);
    World& w = tw.world();
    w.settings.SetInt(settings_key::kCharacter, 2);
    ProgramOptions options;
    options.bot = true;
    LaunchGame(tw, options);
    ASSERT_TRUE(StepUntil(tw, [&] { return w.scenes.activeBuildIndex() == 2; }, 15.0));
    // The hero holds out alone until the zombies win; then the defeat popup shows.
    ASSERT_TRUE(StepUntil(tw, [&] {
        GameObject* popup = w.Find("DeathPopup");
        return popup != nullptr && FindUnder(w, "DeathPopup", "Continue") != nullptr;
    }, 900.0)) << "the hero never fell";
    tw.StepSeconds(1.0);  // the popup's show animation
    ASSERT_TRUE(ClickButton(w, "DeathPopup", "Continue"));
    tw.StepFrames(2);
    ASSERT_NE(w.Find(object_name::kController), nullptr) << "back in the menu";
    EXPECT_EQ(w.settings.GetInt(settings_key::kMatchNumber), 1);
    EXPECT_EQ(w.settings.GetInt(settings_key::kCharacter), 2) << "the Archer carried through the store";
    EXPECT_EQ(w.settings.GetInt(settings_key::kMap), 0);
    // The menu's autopilot plays on: the same hero and map, the second match.
    ASSERT_TRUE(StepUntil(tw, [&] { return w.scenes.activeBuildIndex() == 2; }, 15.0));
    EXPECT_EQ(w.settings.GetInt(settings_key::kMatchNumber), 2);
    EXPECT_EQ(w.settings.GetInt(settings_key::kCharacter), 2);
    EXPECT_FALSE(w.app.failed()) << w.app.failure();
}

INSTANTIATE_TEST_SUITE_P(Heroes, MenuFlow, ::testing::Values(Pick{"Mage", 0}, Pick{"Archer", 2}),
                         [](const auto& info) { return std::string(info.param.button); });

}  // namespace
}  // namespace lf::testing
