// The match's popups and banners as a player sees them, rendered offscreen from the built HUD:
// the pause popup over its veil with room for one more entry, the keyboard selection frame, the
// round banner and the defeat popup with Retry, the counted kills and its "New best" marks. LF_SHOT=<folder> keeps the
// pictures at 1024 x 768, 1280 x 720, 2400 x 1080 and 2960 x 1440.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "hud_fixture.h"
#include "hud/round_banner.h"
#include "match/spawner_script.h"
#include "support/player_input.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace lf::testing {
namespace {

int Brightness(const Color32& c) { return (c.r + c.g + c.b) / 3; }
bool Gold(const Color32& c) { return c.r > 190 && c.g > 130 && c.b < 140; }

class HudShots : public HudTest {
protected:
    Renderer* renderer = nullptr;
    void SetUp() override {
        Build();
        renderer = w.GetService<Renderer>();
        ASSERT_NE(renderer, nullptr);
    }
    void Shot(const std::string& name) {
        KeepPictures(tw, name);
        renderer->RenderFrame();
    }
    Color32 At(int x, int y) { return renderer->ReadPixel(x, y); }
    // Whether any pixel of the row y between x0 and x1 is gold.
    bool GoldInRow(int y, int x0, int x1) {
        for (int x = x0; x <= x1; ++x)
            if (Gold(At(x, y))) return true;
        return false;
    }
    void Key(SDL_Scancode key) {
        TapKey(w, key);
        tw.StepFrames(2);
    }
};

TEST_F(HudShots, PauseDimsTheGameAndTheSelectionFrameShowsOnAKey) {
    ToRoundOne();
    renderer->RenderFrame();
    const int before = Brightness(At(60, 400));  // the floor left of the popup, under the bars
    hud->Pause();
    tw.StepSeconds(0.4);
    Shot("pause");
    EXPECT_LT(Brightness(At(60, 400)), before * 0.6 + 1) << "the veil dims the match";
    // Resume at the top, Exit at the bottom, and Options between them.
    EXPECT_TRUE(hud->flow.pausePopUP->FindChild("Resume") && hud->flow.pausePopUP->FindChild("Options") &&
                hud->flow.pausePopUP->FindChild("Exit"));
    EXPECT_GT(std::abs(Brightness(At(640, 420)) - Brightness(At(470, 420))), 12) << "the middle row holds a button";

    // No selection before a key; Down shows the gold frame round the first entry.
    EXPECT_FALSE(GoldInRow(274, 460, 820));
    Key(SDL_SCANCODE_DOWN);
    Shot("pause_selection");
    Selectable* selected = w.GetService<Ui>()->navigation().selected();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->gameObject().name, "Resume");
    // The Resume button spans y 280..360 at 1280 x 720: the frame lies just outside it.
    EXPECT_TRUE(GoldInRow(274, 470, 810)) << "the frame's top edge";
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(w.GetService<Ui>()->navigation().selected()->gameObject().name, "Options");
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(w.GetService<Ui>()->navigation().selected()->gameObject().name, "Exit");
    Key(SDL_SCANCODE_ESCAPE);  // the popup's back control is Resume
    EXPECT_FALSE(hud->paused());
}

TEST_F(HudShots, RoundBannerShowsBrieflyOverThePlayField) {
    auto& rounds = spawner->AddComponent<SpawnerScript>();
    ToRoundOne();  // round 1 begins at the end of the start sequence
    ASSERT_GE(rounds.ronda, 1);
    tw.StepSeconds(0.6);
    Shot("round_banner");
    EXPECT_EQ(Text(hud->flow.RoundBanner->FindChild("Text")), "Round " + std::to_string(rounds.ronda));
    EXPECT_TRUE(GoldInRow(190, 500, 780)) << "gold letters in the banner";
    EXPECT_EQ(w.GetService<Ui>()->Raycast({640.0f, 190.0f}), nullptr) << "it takes no pointer";
    tw.StepSeconds(2.5);
    renderer->RenderFrame();
    EXPECT_FALSE(GoldInRow(190, 500, 780)) << "gone after a moment";
}

TEST_F(HudShots, DefeatPopupCountsKillsAndOffersRetry) {
    ToRoundOne();
    const struct {
        int kills;
        const char* line;
    } cases[] = {{1, "You killed 1 zombie!"}, {0, "You killed 0 zombies!"}, {12, "You killed 12 zombies!"}};
    for (const auto& c : cases) {
        hud->LostGame(3, c.kills);
        EXPECT_EQ(Text(hud->flow.MaxZombieKillsText), c.line);
    }
    tw.StepSeconds(0.5);
    hud->LostGame(1, 1);
    Shot("defeat");
    ASSERT_TRUE(hud->flow.RetryButton && hud->flow.RetryButton->activeInHierarchy()) << "single player";
    EXPECT_FALSE(hud->flow.WatchButton->activeInHierarchy()) << "nobody to watch alone";
    ASSERT_TRUE(hud->flow.deathPopUp->FindChild("Continue"));
    EXPECT_LT(Brightness(At(40, 360)), 40) << "the veil behind the popup";
    // A first match beats the empty bests: the gold "New best" marks right of both lines, and
    // the line of bests under the skills.
    EXPECT_TRUE(GoldInRow(174, 880, 1000)) << "round mark";
    EXPECT_TRUE(GoldInRow(222, 880, 1000)) << "kills mark";
    EXPECT_FALSE(GoldInRow(174, 240, 380)) << "nothing gold left of the round line";
    EXPECT_EQ(Text(hud->flow.deathPopUp->FindChild("BestText")), "Best as the Mage: round 3 \u00b7 12 kills");
    // The screenshot button says where the picture went.
    Click(hud->flow.deathPopUp->FindChild("Screenshot"));
    const std::string saved = Text(hud->flow.ScreenshotSavedText);
    EXPECT_NE(saved.find("Saved to "), std::string::npos);
    EXPECT_NE(saved.find((tw.dataDir() / "Game0.png").string()), std::string::npos) << saved;
    EXPECT_TRUE(std::filesystem::exists(tw.dataDir() / "Game0.png"));
    Shot("defeat_saved");
}

}  // namespace
}  // namespace lf::testing
