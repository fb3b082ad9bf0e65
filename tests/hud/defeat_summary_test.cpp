// The end of a run as the player reads it: the time survived, the level, the skills picked, and
// this class's bests kept between matches and marked when beaten; the screenshot of the last
// frame of play; and the desktop's Open folder in place of Share.
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "heroes/skill_table.h"
#include "hud/defeat_summary.h"
#include "hud_fixture.h"
#include "platform/application.h"
#include "platform/render/renderer.h"
#include "platform/ui/label.h"
#include "shared/best_keys.h"
#include "shared/codes.h"

namespace lf::testing {
namespace {

// Ends runs and checks what the defeat popup shows, stores and saves. The fixture tests go through
// Build, ToRoundOne and LostGame, in that order, so the popup belongs to a real match. The bests
// test calls Show on popups of its own, and the text tests call static functions that need no
// world. Stored bests live in the world's settings and outlast a popup, while the new-best marks
// belong to the popup that set them.
class Defeat : public HudTest {
protected:
    DefeatSummary& Summary() { return *hud->flow.deathPopUp->GetComponent<DefeatSummary>(); }
    // False for an empty reference as well as for an object that is off or has an inactive parent.
    bool Shown(const Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST(DefeatSummaryBests, KeptPerClassAndMarkedOnlyWhenBeaten) {
    const struct Case {
        const char* what;
        int bestRound, bestKills;  // stored before the match (0: none yet)
        int round, kills;
        bool newRound, newKills;
    } cases[] = {
        {"a first match sets both", 0, 0, 2, 7, true, true},
        {"more kills in fewer rounds", 5, 20, 3, 25, false, true},
        {"a later round with fewer kills", 5, 20, 6, 12, true, false},
        {"equal is not beaten", 5, 20, 5, 20, false, false},
        {"worse keeps the best", 5, 20, 1, 1, false, false},
    };
    TestWorld tw;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The world and its settings are shared by all cases, so both bests are written afresh or
        // one case's result would leak into the next.
        tw->settings.SetInt(best_key::Round(0), c.bestRound);
        tw->settings.SetInt(best_key::Kills(0), c.bestKills);
        tw->settings.SetInt(best_key::Round(2), 40);         // the Archer's bests are the Archer's
        GameObject& popup = tw->CreateObject("DeathPopUp");  // a new match's popup
        auto& summary = popup.AddComponent<DefeatSummary>();
        GameObject& best = tw->CreateObject("BestText");
        best.AddComponent<Label>();
        summary.BestText = &best;
        // Only BestText is assigned, so Show has to work with its other references unset.
        summary.Show({0, c.round, c.kills, 3, 100.0f}, RunRecord{});
        EXPECT_EQ(summary.newBestRound(), c.newRound);
        EXPECT_EQ(summary.newBestKills(), c.newKills);
        // Round and kills are kept independently: with 5 and 20 stored, a match of 3 and 25 leaves
        // 5 and 25. The label shows these merged bests, not the match just played.
        const int round = std::max(c.bestRound, c.round), kills = std::max(c.bestKills, c.kills);
        EXPECT_EQ(tw->settings.GetInt(best_key::Round(0)), round);
        EXPECT_EQ(tw->settings.GetInt(best_key::Kills(0)), kills);
        EXPECT_EQ(tw->settings.GetInt(best_key::Round(2)), 40);
        EXPECT_EQ(best.GetComponent<Label>()->text, "Best as the Mage: round " + std::to_string(round) + " \u00b7 " +
                                                        std::to_string(kills) + (kills == 1 ? " kill" : " kills"));
    }
}

TEST_F(Defeat, ASecondReportInTheSameMatchKeepsItsMarks) {
    Build();
    ToRoundOne();
    hud->LostGame(3, 9);
    // Judged only against the store, 3 and 9 would now be a tie, which earns no mark, so the marks
    // have to carry over from the first report.
    hud->LostGame(3, 9);  // the stored best is now this match's own: still a new best
    EXPECT_TRUE(Shown(Summary().NewBestRound));
    EXPECT_TRUE(Shown(Summary().NewBestKills));
}

TEST_F(Defeat, ShowsTimeSurvivedLevelAndSkills) {
    Build();
    ToRoundOne();
    // The clock drops fractions, so the total has to stay below 66 s, including any play time
    // already counted inside ToRoundOne.
    tw.StepSeconds(65.0);
    hud->panel.Level = 4;
    hud->LostGame(2, 3);
    EXPECT_EQ(Text(Summary().SurvivedText), "Survived 1:05 \u00b7 level 4");
    // The only pick is the one ToRoundOne made, skill 0, with no upgrade count after it.
    EXPECT_EQ(Text(Summary().SkillsText), std::string("Skills: ") + SkillCardName(0, skill::kBasicAttack));
}

TEST(DefeatSummaryText, SkillsAreGroupedWithTheirUpgrades) {
    auto name = [](int id) { return std::string(SkillCardName(0, id)); };
    // Skills appear in the order they were picked. In the long case the two 5s add +2 to skill 0,
    // and 6 and 14 add +1 each to 10 and 2, although they come after other skills.
    const struct {
        std::vector<int> picks;
        std::string line;
    } cases[] = {
        {{}, "No skills picked"},
        {{skill::kBasicAttack}, "Skills: " + name(skill::kBasicAttack)},
        // Upgrades count on the skill their slot holds, wherever they come.
        {{0, 10, 2, 12, 3, 5, 6, 5, 14},
         "Skills: " + name(0) + " +2, " + name(10) + " +1, " + name(2) + " +1, " + name(12) + ", " + name(3)},
        // An upgrade of a slot never picked names nothing.
        {{0, 7}, "Skills: " + name(0)},
    };
    for (const auto& c : cases) {
        RunRecord run;
        for (int id : c.picks) run.Picked(id);
        EXPECT_EQ(DefeatSummary::SkillsLine(0, run), c.line);
    }
}

// Seconds are cut, not rounded, so 59.9 stays 0:59. Hours appear only when needed and then the
// minutes get two digits: 3725 = 3600 + 2 * 60 + 5 gives 1:02:05. Negative time reads as zero.
TEST(DefeatSummaryText, SurvivedClock) {
    const struct {
        float seconds;
        const char* clock;
    } cases[] = {{0.0f, "0:00"},    {59.9f, "0:59"},      {65.0f, "1:05"},
                 {725.0f, "12:05"}, {3725.0f, "1:02:05"}, {-3.0f, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(DefeatSummary::SurvivedClock(c.seconds), c.clock) << c.seconds;
}

TEST_F(Defeat, TheScreenshotIsTheLastFrameOfPlayNotThePopup) {
    Build();
    auto* renderer = w.GetService<Renderer>();
    ToRoundOne();
    // Draws the frame of play first, so there is a picture to read the reference pixel from before
    // LostGame opens the popup.
    renderer->RenderFrame();
    const Color32 play = renderer->ReadPixel(640, 360);  // the middle: the hero's floor, later the popup
    hud->LostGame(1, 0);
    tw.StepSeconds(0.5);
    renderer->RenderFrame();
    // Without a visible difference here, the comparison at the end could not tell a picture of
    // play from one of the popup.
    ASSERT_NE(renderer->ReadPixel(640, 360), play) << "the popup covers the middle now";
    Click(hud->flow.deathPopUp->FindChild("Screenshot"));
    const std::filesystem::path file = tw.dataDir() / "Game0.png";
    SDL_Surface* shot = IMG_Load(file.c_str());
    ASSERT_NE(shot, nullptr) << file;
    // The file's own pixel layout may differ, so it is converted to one with known channel
    // positions: red at bit 16, green at 8, blue at 0.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(argb, nullptr);
    // The pitch is in bytes, so it is divided by 4 to count pixels; a row of 5120 bytes gives
    // index 360 * 1280 + 640. The value is copied out before the surface is freed.
    const Uint32 p = static_cast<const Uint32*>(argb->pixels)[360 * argb->pitch / 4 + 640];
    SDL_FreeSurface(argb);
    EXPECT_EQ((p >> 16) & 0xFF, play.r);
    EXPECT_EQ((p >> 8) & 0xFF, play.g);
    EXPECT_EQ(p & 0xFF, play.b);
}

TEST_F(Defeat, ADesktopOffersOpenFolderInsteadOfShare) {
    Build();
    ToRoundOne();
    hud->LostGame(1, 0);
    // The rest holds only where pictures cannot be shared, so the test stops here if that is not
    // the case.
    ASSERT_FALSE(Application::CanShareImages());
    EXPECT_FALSE(Shown(hud->flow.ShareButtonObject)) << "nothing on a desktop takes a shared picture";
    ASSERT_TRUE(Shown(hud->flow.OpenFolderButton));
    Click(hud->flow.OpenFolderButton);
    // The test application records what it is asked to open. The count is asserted first because
    // the next line indexes the list.
    ASSERT_EQ(w.app.recording().opened.size(), 1u);
    EXPECT_EQ(w.app.recording().opened[0], "file://" + tw.dataDir().string());
}

}  // namespace
}  // namespace lf::testing
