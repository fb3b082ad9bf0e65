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
    EXPECT_TRUE(hud->flow.Realstarted);
    EXPECT_TRUE(hud->flow.Blackness->activeSelf());
    EXPECT_FALSE(hud->flow.TopBars->activeSelf());
    EXPECT_FALSE(hud->flow.joystick->activeSelf());
    tw.StepSeconds(1.1);
    EXPECT_FALSE(hud->flow.Blackness->activeSelf());
    EXPECT_FALSE(hud->player->activeSelf()) << "hidden during the first pick";
    EXPECT_TRUE(hud->panel.levelUPMenu->GetComponent<Animator>()->IsInState("ShowLvlUp"));
    EXPECT_FLOAT_EQ(w.clock.timeScale, 0.0f) << "the first pick stands still";
    EXPECT_EQ(Text(hud->panel.YouAlsoGetText), "+100 HP\n+0.25 HP/s");
    EXPECT_EQ(Text(hud->panel.CurrentLevelText), "Current Level: 1");
    EXPECT_EQ(Text(hud->panel.RemainingLevelsText), "1 pick left");
    EXPECT_FALSE(hud->panel.ExitLevelUpButton->GetComponent<Button>()->interactable);

    hud->SkillInfoPressed(0);
    Click(hud->panel.LevelItButton);
    EXPECT_TRUE(hud->panel.ExitLevelUpButton->GetComponent<Button>()->interactable);
    EXPECT_TRUE(hud->buttons.botonBasicMage->activeSelf());
    Click(hud->panel.ExitLevelUpButton);
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    // Pausing during the 0.5 s wait does not hold it: round 1 starts on real time.
    hud->Pause();
    tw.StepSeconds(0.6);
    EXPECT_TRUE(hud->flow.started);
    EXPECT_TRUE(spawner->activeSelf());
    EXPECT_TRUE(hud->player->activeSelf());
    EXPECT_TRUE(hud->flow.TopBars->activeSelf());
    EXPECT_FLOAT_EQ(w.clock.timeScale, 0.0f) << "still paused";
    EXPECT_TRUE(hud->flow.pausePopUP->GetComponent<Animator>()->IsInState("DeathPopup"));
    hud->TogglePause();
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    EXPECT_TRUE(hud->flow.joystick->activeSelf());
}

TEST_F(HudTest, ClosingThePanelTwiceOrDuringTheMatchDoesNotRestartTheSequence) {
    Build();
    ToFirstPick();
    hud->SkillInfoPressed(0);
    Click(hud->panel.LevelItButton);
    hud->LevelUPClose();
    hud->LevelUPClose();  // a second close during the wait: one round 1 only
    tw.StepSeconds(0.6);
    ASSERT_TRUE(hud->flow.started);
    hud->flow.TopBars->SetActive(false);
    hud->LevelUPPressed();
    hud->LevelUPClose();
    tw.StepSeconds(0.6);
    EXPECT_FALSE(hud->flow.TopBars->activeSelf()) << "no second FinishStart2";
}

// The box takes its text only when it appears. While it is up, touching another door changes
// nothing, and a hide that has been asked for still happens on time.
TEST_F(HudTest, DoorBoxKeepsTheFirstDoorsTextAndHidesOnItsTimer) {
    Build();
    ToRoundOne();
    GameObject* doors[2];
    for (int i = 0; i < 2; ++i) {
        World::BuildScope build(w);
        doors[i] = &w.CreateObject("Door");
        // Gives the doors rounds 3 and 7, so the text tells which door wrote it.
        doors[i]->AddComponent<PuertaScript>().desapareceEnRonda = 3 + i * 4;
    }
    tw.StepFrames(1);
    auto* box = hud->TextBox->GetComponent<TextBoxScript>();
    // The flag finds the label even while the box is inactive.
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
    // Now 0.2 s have passed since DesactivarTextBox, beyond the 0.17 s timer. The touch at 0.1 s
    // did not cancel or restart it, so the box goes away.
    tw.StepSeconds(0.1);
    EXPECT_FALSE(hud->TextBox->activeSelf());
    // The box was hidden, so this touch opens it afresh and the second door's text is written at
    // last.
    hud->ActivarTextBox(doors[1]);
    EXPECT_EQ(text(), "This door will open in round 7");
}

TEST_F(HudTest, DefeatWritesTheTwoLinesAndRemovesThePlayingControls) {
    Build();
    ToRoundOne();
    hud->LostGame(7, 42);
    EXPECT_EQ(Text(hud->flow.MaxRoundText), "You got to round 7!");
    EXPECT_EQ(Text(hud->flow.MaxZombieKillsText), "You killed 42 zombies!");
    EXPECT_TRUE(hud->flow.deathPopUp->GetComponent<Animator>()->IsInState("DeathPopup"));
    tw.StepFrames(1);
    for (const Ref<GameObject>* control : {&hud->buttons.botonBasicMage, &hud->buttons.botonBasicArcher, &hud->buttons.botonSpell1Mage,
                                           &hud->buttons.botonArreglar, &hud->flow.joystick, &hud->flow.ExitButton, &hud->flow.TopBars})
        EXPECT_FALSE(*control);
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f) << "the game runs on behind the popup";
    hud->TogglePause();  // Escape after the defeat: nothing to pause
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
}

TEST_F(HudTest, ScreenshotIsSavedUnderTheMatchNumber) {
    // Set before Build so that the HUD finds the number when it starts; 12 gives Game12.png.
    w.settings.SetInt(settings_key::kMatchNumber, 12);
    Build();
    tw.StepFrames(2);
    ASSERT_TRUE(hud->TakeScreenshot());
    EXPECT_TRUE(std::filesystem::exists(tw.dataDir() / "Game12.png"));
}

}  // namespace
}  // namespace lf::testing
