// A single-player match driven the way a keyboard player drives it, with no mouse: the first
// pick through the arrows and Enter, Escape to pause, Tab for the level-up panel over the pause,
// Escape to close it back to the pause (game time still stopped), Escape to play on; then the
// window losing focus pauses the match. LF_SHOT=<folder> keeps the panel-over-pause picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hud/input_manager.h"
#include "heroes/movement.h"
#include "platform/animation/animator.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/ui.h"
#include "shared/codes.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/player_input.h"

namespace lf::testing {
namespace {

class KeyboardMatch : public ::testing::Test {
protected:
    TestWorld tw;
    World& w = tw.world();
    InputManager* hud = nullptr;

    void Start() {
        hud = LoadSinglePlayerMatch(tw, Character::Mage);
        ASSERT_NE(hud, nullptr);
    }
    void Key(SDL_Scancode key) {
        TapKey(w, key);
        tw.StepSeconds(0.4);  // the popups' animations
    }
    Selectable* Selected() { return w.GetService<Ui>()->navigation().selected(); }
    bool SelectedIs(const Ref<GameObject>& o) { return Selected() != nullptr && &Selected()->gameObject() == o.get(); }
    bool Shown(const Ref<GameObject>& popup, const char* state) {
        return popup->GetComponent<Animator>()->IsInState(state);
    }
};

TEST_F(KeyboardMatch, PauseLevelUpCloseAndResumeWithKeysOnly) {
    Start();
    tw.StepSeconds(1.2);
    ASSERT_TRUE(Shown(hud->panel.levelUPMenu, "ShowLvlUp")) << "the first pick";

    // The first pick: a key shows the selection on the only skill, whose description follows it;
    // Enter confirms it, and the selection moves to Close; Escape closes the panel.
    Key(SDL_SCANCODE_DOWN);
    ASSERT_NE(Selected(), nullptr) << "a visible selection";
    EXPECT_EQ(hud->panel.selectedUpgrade, 0);
    Key(SDL_SCANCODE_RETURN);
    EXPECT_EQ(hud->panel.LevelBeforeSkills, 1);
    EXPECT_TRUE(SelectedIs(hud->panel.CloseLevelUpButton));
    Key(SDL_SCANCODE_ESCAPE);
    tw.StepSeconds(0.6);
    ASSERT_TRUE(hud->flow.started) << "round 1";
    ASSERT_FLOAT_EQ(w.clock.timeScale, 1.0f);

    // A level comes; Escape pauses, Tab opens the panel over the pause.
    for (int i = 0; i < 50 && hud->panel.remainingLevels == 0; ++i) hud->playerScript->GainExp();
    ASSERT_GT(hud->panel.remainingLevels, 0);
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(hud->paused());
    EXPECT_FALSE(hud->flow.joystick->activeSelf());
    Key(SDL_SCANCODE_TAB);
    ASSERT_TRUE(hud->levelPanelOpen());
    EXPECT_GT(hud->panel.levelUPMenu->GetSiblingIndex(), hud->flow.pausePopUP->GetSiblingIndex()) << "drawn above";
    Renderer& renderer = *w.GetService<Renderer>();
    renderer.RenderFrame();
    if (const char* keep = std::getenv("LF_SHOT"))
        renderer.CaptureScreenshot(std::filesystem::path(keep) / "panel_over_pause.png");
    // The panel's gold heading at its top, where the "Paused" box would show under it; the
    // panel's face is not darkened by the pause popup's veil.
    int gold = 0;
    for (int x = 420; x <= 860; ++x) {
        const Color32 c = renderer.ReadPixel(x, 96);
        if (c.r > 190 && c.g > 130 && c.b < 140) ++gold;
    }
    EXPECT_GT(gold, 20) << "the heading of the panel";
    const Color32 panelFace = renderer.ReadPixel(640, 520);
    EXPECT_TRUE(Shown(hud->flow.pausePopUP, "DeathPopup"));
    EXPECT_GT(panelFace.r + panelFace.g + panelFace.b, 90) << "the panel is not under the veil";
    // The first key shows the selection inside the panel: the pause buttons under it are out of
    // reach.
    Key(SDL_SCANCODE_DOWN);
    ASSERT_NE(Selected(), nullptr);
    EXPECT_TRUE(Selected()->gameObject().IsChildOf(hud->panel.levelUPMenu.get()));

    // Escape closes the panel back to the pause: game time still stopped, no joystick.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->levelPanelOpen());
    EXPECT_TRUE(hud->paused());
    EXPECT_FLOAT_EQ(w.clock.timeScale, 0.0f);
    EXPECT_FALSE(hud->flow.joystick->activeSelf());
    EXPECT_FALSE(hud->flow.ExitButton->activeSelf());
    const float stopped = w.clock.time();
    tw.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(w.clock.time(), stopped) << "cooldowns and zombies wait";

    // Escape resumes.
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(hud->paused());
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    EXPECT_TRUE(hud->flow.joystick->activeSelf());
    EXPECT_TRUE(hud->flow.ExitButton->activeSelf());

    // The window loses the focus, or (on a phone) the app goes to the background: the match
    // pauses and shows the pause popup.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;
    for (const SDL_Event& e : {focus, background}) {
        w.GetService<Input>()->HandleEvent(e);
        tw.StepFrames(2);
        EXPECT_TRUE(hud->paused());
        EXPECT_FLOAT_EQ(w.clock.timeScale, 0.0f);
        EXPECT_TRUE(Shown(hud->flow.pausePopUP, "DeathPopup"));
        Key(SDL_SCANCODE_ESCAPE);
        ASSERT_FALSE(hud->paused());
    }
}

TEST_F(KeyboardMatch, ALanMatchGoesOnWhenTheWindowLosesFocus) {
    Start();
    PlayToRoundOne(tw, *hud);
    ASSERT_TRUE(hud->flow.started);
    // The HUD reads the mode when the window loses focus; a LAN match keeps running.
    w.settings.SetInt(settings_key::kMultiplayer, 1);
    hud->FocusLost();
    EXPECT_FALSE(hud->paused());
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    w.settings.SetInt(settings_key::kMultiplayer, 0);
}


// The hero falls; on the defeat popup the keys reach Retry, and Enter starts the same match again
// at once: a new HUD, the same hero class, the next match number, the first pick waiting.
TEST_F(KeyboardMatch, RetryOnTheDefeatPopupStartsTheSameMatchAgain) {
    w.settings.SetInt(settings_key::kMatchNumber, 4);
    Start();
    PlayToRoundOne(tw, *hud);
    ASSERT_TRUE(hud->flow.started);
    hud->playerScript->vitals.health = 0.0f;
    tw.StepSeconds(0.5);
    ASSERT_TRUE(Shown(hud->flow.deathPopUp, "DeathPopup"));
    ASSERT_TRUE(hud->flow.RetryButton->activeInHierarchy());
    Key(SDL_SCANCODE_DOWN);
    for (int i = 0; i < 6 && !SelectedIs(hud->flow.RetryButton); ++i) Key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(SelectedIs(hud->flow.RetryButton));
    const InputManager* old = hud;
    Key(SDL_SCANCODE_RETURN);
    tw.StepFrames(2);
    GameObject* im = w.Find(object_name::kInputManager);
    ASSERT_NE(im, nullptr);
    hud = im->GetComponent<InputManager>();
    EXPECT_NE(hud, old) << "a new match";
    EXPECT_EQ(w.settings.GetInt(settings_key::kMatchNumber), 5);
    EXPECT_FLOAT_EQ(w.clock.timeScale, 1.0f);
    tw.StepSeconds(1.2);
    EXPECT_TRUE(Shown(hud->panel.levelUPMenu, "ShowLvlUp")) << "the first pick of the new match";
    EXPECT_EQ(hud->currentChar, static_cast<int>(Character::Mage));
}

}  // namespace
}  // namespace lf::testing
