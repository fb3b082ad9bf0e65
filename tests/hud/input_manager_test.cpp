// The HUD operations the hero calls: bars and labels, buttons, hero binding and the camera follow.

#include "../heroes/hero_fixture.h"
#include "game/hero_template.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

using InputManagerTest = HeroTest;

TEST_F(InputManagerTest, HealthBarSlidesOverAFifthOfASecondAndTheLabelTruncates) {
    Slider* bar = hud->healthBar->GetComponent<Slider>();
    Label* text = hud->healthText->GetComponent<Label>();
    tw.StepFrames(1);
    hud->setMaxHealthBar(105.0f);
    EXPECT_FLOAT_EQ(bar->maxValue, 105.0f);
    bar->SetValue(105.0f);
    hud->UpdateHealthBar(87.6f);
    EXPECT_EQ(text->text, "87/105");
    EXPECT_FLOAT_EQ(bar->value(), 105.0f);  // the slide starts where the bar was
    tw.StepSeconds(0.1);
    EXPECT_GT(bar->value(), 87.6f);
    EXPECT_LT(bar->value(), 105.0f);
    // A second update while the first slides: both run, the bar ends on the second value.
    hud->UpdateHealthBar(50.0f);
    tw.StepSeconds(0.35);
    EXPECT_FLOAT_EQ(bar->value(), 50.0f);
    EXPECT_EQ(text->text, "50/105");
    hud->setMaxHealthBar(110.5f);
    hud->UpdateHealthBar(-15.0f);
    EXPECT_EQ(text->text, "-15/110.5");
}

TEST_F(InputManagerTest, TheSlideRunsOnRealTimeWhilePaused) {
    Slider* bar = hud->healthBar->GetComponent<Slider>();
    tw.StepFrames(1);
    hud->setMaxHealthBar(100.0f);
    bar->SetValue(100.0f);
    w.clock.timeScale = 0.0f;
    hud->UpdateHealthBar(40.0f);
    tw.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(bar->value(), 40.0f);
}

TEST_F(InputManagerTest, ExperienceShowsWholePercentsAndLogs) {
    Slider* bar = hud->expBar->GetComponent<Slider>();
    Label* text = hud->expText->GetComponent<Label>();
    tw.StepFrames(1);
    hud->UpdateExp(1.0f);
    EXPECT_EQ(text->text, "100%");
    EXPECT_TRUE(tw.LogContains("Trying to update exp bar to 1"));
    tw.StepSeconds(0.3);
    EXPECT_FLOAT_EQ(bar->value(), bar->maxValue);  // 1.001, held at the bar's end
    hud->UpdateExp(3.0f / 7.0f);
    EXPECT_EQ(text->text, "42%");
    tw.StepSeconds(0.3);
    EXPECT_NEAR(bar->value(), 3.0f / 7.0f + 0.001f, 1e-5f);
}

TEST_F(InputManagerTest, LevelUpAndRepairButtonsShowAndHide) {
    tw.StepFrames(1);
    hud->ActivarLevelUP(2);
    EXPECT_TRUE(hud->buttons.levelUPButton->activeSelf());
    hud->DesactivarLevelUP();
    EXPECT_FALSE(hud->buttons.levelUPButton->activeSelf());
    hud->ActivarBotonArreglar();
    EXPECT_TRUE(hud->buttons.botonArreglar->activeSelf());
    hud->DesactivarBotonArreglar();
    EXPECT_FALSE(hud->buttons.botonArreglar->activeSelf());
}

TEST_F(InputManagerTest, OnlyTheOwnHerosStartSetsTheBarsAndOwesAPick) {
    // A teammate's hero starting on this phone owes it nothing: one compulsory first pick.
    Movement& b = MakeHero({0, 0, 0}, false);
    Movement& a = MakeHero();
    tw.StepFrames(1);
    EXPECT_EQ(hud->panel.remainingLevels, 1);
    EXPECT_EQ(hud->panel.Level, 1);
    EXPECT_FLOAT_EQ(hud->maxhp, 100.0f);
    EXPECT_EQ(hud->expText->GetComponent<Label>()->text, "0%");
    EXPECT_TRUE(a.hudBound());
    EXPECT_EQ(a.inputManager.get(), &hud->gameObject());
    EXPECT_FALSE(b.hudBound());
}

TEST_F(InputManagerTest, ALanMatchBindsTheHeroOfThisPhonesPlayer) {
    w.settings.SetInt(settings_key::kMultiplayer, 1);
    w.settings.SetInt(settings_key::kCurrentPlayer, 1);
    tw.StepFrames(1);  // the HUD starts: nothing is made in a LAN match
    EXPECT_FALSE(hud->player);
    Movement& zero = MakeHero({0, 0, 0}, false);
    zero.owner = 0;
    Movement& own = MakeHero({0, 0, 0}, true);
    tw.StepFrames(1);
    EXPECT_EQ(hud->ownedPlayer, 1);
    EXPECT_EQ(hud->player.get(), &own.gameObject());
    EXPECT_EQ(hud->playerScript.get(), &own);
    // Binding hid it; the rest of its start showed it again with its class parts (the start
    // sequence hides it until the match begins).
    EXPECT_TRUE(own.gameObject().activeSelf());
    EXPECT_TRUE(zero.gameObject().activeSelf());
    EXPECT_TRUE(cameraObject->GetComponent<camerafollow>()->enabled());
}

TEST_F(InputManagerTest, SinglePlayerMakesTheHeroAtTheMapsStart) {
    RegisterHeroTemplate(w);
    hud->playerTemplate = template_name::kPlayer;
    w.CreateObject(object_name::kHeroStart).transform().SetPosition({4, 0, -2});
    tw.StepFrames(2);
    ASSERT_TRUE(hud->player);
    ASSERT_TRUE(hud->playerScript);
    EXPECT_EQ(hud->player->transform().position(), glm::vec3(4, 0, -2));
    EXPECT_TRUE(hud->player->activeSelf());
    EXPECT_TRUE(hud->playerScript->hudBound());
    EXPECT_EQ(hud->playerScript->inputManager.get(), &hud->gameObject());
    // The camera follow was turned on by the binding and follows the hero from above.
    auto* follow = cameraObject->GetComponent<camerafollow>();
    EXPECT_TRUE(follow->enabled());
    tw.StepFrames(2);
    EXPECT_TRUE(follow->follow);
    EXPECT_EQ(follow->objetivo.get(), hud->player.get());
    EXPECT_EQ(cameraObject->transform().position(), glm::vec3(4, 10, -2));
}

TEST_F(InputManagerTest, CameraZoomStopsAtItsLimitsAndAStoppedCameraStays) {
    auto* follow = cameraObject->GetComponent<camerafollow>();
    auto* camera = cameraObject->GetComponent<Camera>();
    camera->orthographicSize = 3.25f;
    follow->ZoomIn();
    EXPECT_NEAR(camera->orthographicSize, 3.15f, 1e-5f);
    follow->ZoomIn();
    EXPECT_NEAR(camera->orthographicSize, 3.15f, 1e-5f);
    camera->orthographicSize = 10.95f;
    follow->ZoomOut();
    EXPECT_NEAR(camera->orthographicSize, 11.05f, 1e-5f);
    follow->ZoomOut();
    EXPECT_NEAR(camera->orthographicSize, 11.05f, 1e-5f);

    GameObject& target = w.CreateObject("Target");
    follow->SetEnabled(true);
    tw.StepFrames(1);
    follow->objetivo = &target;
    target.transform().SetPosition({2, 0, 3});
    tw.StepFrames(1);
    EXPECT_EQ(cameraObject->transform().position(), glm::vec3(2, 10, 3));
    follow->follow = false;
    target.transform().SetPosition({8, 0, 8});
    tw.StepFrames(1);
    EXPECT_EQ(cameraObject->transform().position(), glm::vec3(2, 10, 3));
}

}  // namespace
}  // namespace lf::testing
