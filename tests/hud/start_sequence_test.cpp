// The match's start sequence, pause and defeat as the built HUD runs them.
#include "hud/text_box_script.h"
#include "hud_fixture.h"
#include "match/puerta_script.h"
#include "platform/animation/animator.h"

namespace lf::testing {
namespace {

TEST_F(HudTest, StartSequenceFadesThenAsksForTheFirstPickThenStartsRoundOne) {
    Build();
    tw.StepFrames(1);
    ASSERT_TRUE(hud->player) << "single player makes the hero";
    EXPECT_TRUE(hud->Realstarted);
    EXPECT_TRUE(hud->Blackness->activeSelf());
    EXPECT_FALSE(hud->TopBars->activeSelf());
    EXPECT_FALSE(hud->joystick->activeSelf());
    tw.StepSeconds(1.1);
    EXPECT_FALSE(hud->Blackness->activeSelf());
    EXPECT_FALSE(hud->player->activeSelf()) << "hidden during the first pick";
    EXPECT_TRUE(hud->levelUPMenu->GetComponent<Animator>()->IsInState("ShowLvlUp"));
    EXPECT_FLOAT_EQ(w.clock.timeScale, 0.0f) << "the first pick stands still";
    EXPECT_EQ(Text(hud->YouAlsoGetText), "+100 HP\n+0.25 HP/s");
    EXPECT_EQ(Text(hud->CurrentLevelText), "Current Level: 1");
    EXPECT_EQ(Text(hud->RemainingLevelsText), "1 pick left");
    EXPECT_FALSE(hud->ExitLevelUpButton->GetComponent<Button>()->interactable);

    hud->SkillInfoPressed(0);
    Click(hud->LevelItButton);
    EXPECT_TRUE(hud->ExitLevelUpButton->GetComponent<Button>()->interactable);
    EXPECT_TRUE(hud->botonBasicMage->activeSelf());
    Click(hud->ExitLevelUpButton);
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    // Pausing during the 0.5 s wait does not hold it: round 1 starts on real time.
    hud->Pause();
    tw.StepSeconds(0.6);
    EXPECT_TRUE(hud->started);
    EXPECT_TRUE(spawner->activeSelf());
    EXPECT_TRUE(hud->player->activeSelf());
    EXPECT_TRUE(hud->TopBars->activeSelf());
    EXPECT_FLOAT_EQ(w.clock.timeScale, 0.0f) << "still paused";
    EXPECT_TRUE(hud->pausePopUP->GetComponent<Animator>()->IsInState("DeathPopup"));
    hud->TogglePause();
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    EXPECT_TRUE(hud->joystick->activeSelf());
}

TEST_F(HudTest, ClosingThePanelTwiceOrDuringTheMatchDoesNotRestartTheSequence) {
    Build();
    ToFirstPick();
    hud->SkillInfoPressed(0);
    Click(hud->LevelItButton);
    hud->LevelUPClose();
    hud->LevelUPClose();  // a second close during the wait: one round 1 only
    tw.StepSeconds(0.6);
    ASSERT_TRUE(hud->started);
    hud->TopBars->SetActive(false);
    hud->LevelUPPressed();
    hud->LevelUPClose();
    tw.StepSeconds(0.6);
    EXPECT_FALSE(hud->TopBars->activeSelf()) << "no second FinishStart2";
}

TEST_F(HudTest, DoorBoxKeepsTheFirstDoorsTextAndHidesOnItsTimer) {
    Build();
    ToRoundOne();
    GameObject* doors[2];
    for (int i = 0; i < 2; ++i) {
        World::BuildScope build(w);
        doors[i] = &w.CreateObject("Door");
        doors[i]->AddComponent<PuertaScript>().desapareceEnRonda = 3 + i * 4;
    }
    tw.StepFrames(1);
    auto* box = hud->TextBox->GetComponent<TextBoxScript>();
    const auto text = [&] { return hud->TextBox->GetComponentInChildren<Label>(true)->text; };
    hud->ActivarTextBox(doors[0]);
    EXPECT_TRUE(hud->TextBox->activeSelf());
    EXPECT_EQ(text(), "This door will open in round 3");
    hud->ActivarTextBox(doors[1]);
    EXPECT_EQ(text(), "This door will open in round 3");
    // Leaving and touching the other door within 0.17 s: the box is still up and keeps its text.
    hud->DesactivarTextBox();
    tw.StepSeconds(0.1);
    hud->ActivarTextBox(doors[1]);
    EXPECT_EQ(text(), "This door will open in round 3");
    EXPECT_TRUE(box->appeared);
    tw.StepSeconds(0.1);
    EXPECT_FALSE(hud->TextBox->activeSelf());
    hud->ActivarTextBox(doors[1]);
    EXPECT_EQ(text(), "This door will open in round 7");
}

TEST_F(HudTest, DefeatWritesTheTwoLinesAndRemovesThePlayingControls) {
    Build();
    ToRoundOne();
    hud->LostGame(7, 42);
    EXPECT_EQ(Text(hud->MaxRoundText), "You got to round 7!");
    EXPECT_EQ(Text(hud->MaxZombieKillsText), "You killed 42 zombies!");
    EXPECT_TRUE(hud->deathPopUp->GetComponent<Animator>()->IsInState("DeathPopup"));
    tw.StepFrames(1);
    for (const Ref<GameObject>* control : {&hud->botonBasicMage, &hud->botonBasicArcher, &hud->botonSpell1Mage,
                                           &hud->botonArreglar, &hud->joystick, &hud->ExitButton, &hud->TopBars})
        EXPECT_FALSE(*control);
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f) << "the game runs on behind the popup";
    hud->TogglePause();  // Escape after the defeat: nothing to pause
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
}

TEST_F(HudTest, ScreenshotIsSavedUnderTheMatchNumber) {
    w.settings.SetInt(settings_key::kMatchNumber, 12);
    Build();
    tw.StepFrames(2);
    ASSERT_TRUE(hud->TakeScreenshot());
    EXPECT_TRUE(std::filesystem::exists(tw.dataDir() / "Game12.png"));
}

}  // namespace
}  // namespace lf::testing
