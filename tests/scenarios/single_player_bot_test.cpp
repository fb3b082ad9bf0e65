// A whole single-player match played by the autopilot, as `lanternfall --scene testscene --bot
// --headless` plays it: the start sequence, the first pick, several rounds, the defeat popup and
// the saved screenshot. LF_SHOT=<folder> keeps pictures of each phase at 1280 x 720 and 2400 x 1080.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/hud_builder.h"
#include "heroes/movement.h"
#include "autopilot/autopilot.h"
#include "hud/input_manager.h"
#include "match/spawner_script.h"
#include "platform/animation/animator.h"
#include "platform/input/virtual_input.h"
#include "platform/program.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/test_world.h"

namespace lf::testing {
namespace {

class BotPlay : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    InputManager* hud = nullptr;

    void Start(Character hero) {
        character = hero;
        w.settings.SetInt(settings_key::kCharacter, static_cast<int>(hero));
        w.settings.SetInt(settings_key::kCantPlayers, 1);
        w.settings.SetInt(settings_key::kMatchNumber, 3);
        ProgramOptions options;
        options.bot = true;
        RegisterGame(w, options);
        ASSERT_TRUE(w.scenes.LoadScene(scene_name::kMatch));
        tw.StepFrames(1);
        GameObject* im = w.Find(object_name::kInputManager);
        ASSERT_NE(im, nullptr);
        hud = im->GetComponent<InputManager>();
        ASSERT_NE(im->GetComponent<Autopilot>(), nullptr);
    }

    // The round controller of the match on screen.
    SpawnerScript* Spawner() const { return hud->flow.Spawner->GetComponent<SpawnerScript>(); }

    Character character = Character::Mage;

    // Steps frames until `done` holds; false after `maxSeconds` of game time.
    template <class F>
    bool RunUntil(F done, double maxSeconds) {
        const double end = w.clock.realTimeExact() + maxSeconds;
        while (!done()) {
            if (w.clock.realTimeExact() > end) return false;
            tw.StepFrames(1);
        }
        return true;
    }

    void Shot(const char* phase) {
        const char* keep = std::getenv("LF_SHOT");
        if (keep == nullptr) return;
        Renderer& renderer = *w.GetService<Renderer>();
        const char* cls = character == Character::Mage ? "mage" : character == Character::Archer ? "archer" : "warrior";
        for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
            renderer.SetResolution(size.x, size.y, false);
            const auto file = std::filesystem::path(keep) /
                              (std::string(cls) + "_" + phase + "_" + std::to_string(size.x) + ".png");
            EXPECT_TRUE(renderer.CaptureScreenshot(file)) << file;
        }
        renderer.SetResolution(1280, 720, false);
    }
};

class BotMatch : public BotPlay, public ::testing::WithParamInterface<Character> {};

TEST_P(BotMatch, PlaysFromTheStartThroughRoundsToTheDefeatPopup) {
    Start(GetParam());
    Shot("start");
    ASSERT_TRUE(RunUntil([&] { return !hud->flow.Blackness->activeSelf(); }, 2.0));
    Shot("first_pick");
    ASSERT_TRUE(RunUntil([&] { return hud->flow.started; }, 2.0));
    EXPECT_EQ(hud->panel.LevelBeforeSkills, 1) << "the compulsory first pick";
    auto* spawner = hud->flow.Spawner->GetComponent<SpawnerScript>();
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->ronda, 1);

    // Three rounds fought by the autopilot: kills, levels and picks spent along the way.
    ASSERT_TRUE(RunUntil([&] { return spawner->ronda >= 3 || !hud->playerScript; }, 300.0))
        << "round " << spawner->ronda;
    Shot("fighting");
    ASSERT_TRUE(hud->playerScript) << "the hero fell before round 3";
    EXPECT_GT(spawner->OwnKills(), 10);
    EXPECT_GT(hud->panel.LevelBeforeSkills, 2) << "picks are spent as levels come";
    EXPECT_EQ(hud->panel.remainingLevels, 0);
    EXPECT_EQ(hud->playerScript->progression.active2, 1) << "the third pick took the fire spell or the volley";

    // The player lets go: the hero stands, the zombies get it, the defeat popup shows the round
    // and the kills.
    w.Find(object_name::kInputManager)->GetComponent<Autopilot>()->SetEnabled(false);
    w.GetService<VirtualInput>()->SetAxis(kHorizontalAxis, 0.0f);
    w.GetService<VirtualInput>()->SetAxis(kVerticalAxis, 0.0f);
    ASSERT_TRUE(RunUntil([&] { return !hud->playerScript; }, 240.0));
    tw.StepFrames(30);
    EXPECT_TRUE(hud->flow.deathPopUp->GetComponent<Animator>()->IsInState("DeathPopup"));
    EXPECT_EQ(hud->flow.MaxRoundText->GetComponentInChildren<Label>(true)->text,
              "You got to round " + std::to_string(spawner->ronda) + "!");
    EXPECT_FALSE(hud->flow.joystick);
    Shot("defeat");
    GameObject* shot = hud->flow.deathPopUp->FindChild("Screenshot");
    ASSERT_NE(shot, nullptr);
    shot->GetComponent<Button>()->Click();
    EXPECT_TRUE(std::filesystem::exists(tw.dataDir() / "Game3.png"));
    EXPECT_FALSE(shot->GetComponent<Button>()->interactable);
    EXPECT_TRUE(hud->flow.deathPopUp->FindChild("Share")->GetComponent<Button>()->interactable);
}

// After a defeat the autopilot leaves the popup (a moment later, as a player would) by Retry, and
// plays the next match: a long run is nearly all play.
TEST_P(BotMatch, AfterADefeatItGoesOnToTheNextMatchAndPlaysIt) {
    Start(GetParam());
    ASSERT_TRUE(RunUntil([&] { return hud->flow.started && Spawner()->ronda == 1; }, 5.0));
    hud->playerScript->vitals.health = 0.0f;  // a zombie's last strike
    ASSERT_TRUE(RunUntil([&] { return !hud->playerScript; }, 1.0));
    tw.StepFrames(30);
    EXPECT_TRUE(hud->flow.deathPopUp->GetComponent<Animator>()->IsInState("DeathPopup")) << "the popup shows first";
    const Ref<InputManager> lost(hud);
    ASSERT_TRUE(RunUntil([&] { return !lost; }, 5.0)) << "the popup was never left";
    ASSERT_TRUE(RunUntil(
        [&] {
            GameObject* im = w.Find(object_name::kInputManager);
            hud = im != nullptr ? im->GetComponent<InputManager>() : nullptr;
            return hud != nullptr && hud->flow.started;
        },
        30.0))
        << "no next match began; the scene is " << w.scenes.activeSceneName();
    EXPECT_EQ(w.settings.GetInt(settings_key::kMatchNumber), 4) << "one more match was loaded";
    EXPECT_NE(hud->gameObject().GetComponent<Autopilot>(), nullptr);
    EXPECT_EQ(hud->panel.LevelBeforeSkills, 1) << "the first pick of the new match";
    const int kills = Spawner()->OwnKills();
    ASSERT_TRUE(RunUntil([&] { return Spawner()->OwnKills() > kills + 3 || !hud->playerScript; }, 60.0));
    EXPECT_TRUE(hud->playerScript) << "the new match is played, not lost at once";
}

INSTANTIATE_TEST_SUITE_P(Classes, BotMatch, ::testing::Values(Character::Mage, Character::Archer),
                         [](const auto& info) { return info.param == Character::Mage ? "Mage" : "Archer"; });

// The Warrior (only reachable from the match scene) swings once per press and waits for each
// swing: a press while one is pending would only push it back and stun the hero again. Its
// swings land: zombies fall to the blade.
TEST_F(BotPlay, TheWarriorsSwingsLand) {
    Start(Character::Warrior);
    ASSERT_TRUE(RunUntil([&] { return hud->flow.started; }, 5.0));
    ASSERT_TRUE(RunUntil([&] { return Spawner()->OwnKills() >= 1 || !hud->playerScript; }, 120.0));
    EXPECT_GE(Spawner()->OwnKills(), 1) << "the hero fell without landing a blow";
}

}  // namespace
}  // namespace lf::testing
