// The level-up panel as a player sees it, rendered offscreen from the real match scene at 1280x720
// and 2400x1080: every skill's description fits its box, the counter says how many picks are
// left, with none left the panel says so and offers Close where "Level it!" was, and while one
// box fades out and the next fades in only one of them shows. LF_SHOT=<folder> keeps the pictures.

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "heroes/skill_table.h"
#include "hud/boton_levelear.h"
#include "hud/boton_select_skill.h"
#include "hud_fixture.h"
#include "platform/program.h"
#include "platform/render/painter.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_walk.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

class LevelPanelShots : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void Open(Character c) {
        w.settings.SetInt(settings_key::kCharacter, static_cast<int>(c));
        RegisterGame(w, ProgramOptions{});
        ASSERT_TRUE(w.scenes.LoadScene(scene_name::kMatch));
        tw.StepFrames(1);
        renderer = w.GetService<Renderer>();
        ASSERT_TRUE(renderer->SetResolution(GetParam().x, GetParam().y, false));
        hud = w.Find(object_name::kInputManager)->GetComponent<InputManager>();
        tw.StepSeconds(1.5);  // the panel of the first pick is open
        ASSERT_TRUE(hud->levelPanelOpen());
    }
    // Spends the picks `ids` as a player would (select, "Level it!"), one level each.
    void Pick(std::initializer_list<int> ids) {
        for (int id : ids) {
            if (hud->PicksMade() > 0) {
                hud->panel.Level += 1;
                hud->panel.remainingLevels += 1;
                hud->ActivarLevelUP(hud->panel.Level);
            }
            hud->SkillInfoPressed(id);
            hud->panel.LevelItButton->GetComponent<Button>()->Click();
        }
        tw.StepSeconds(0.6);  // the boxes' fades
    }
    struct Box {
        glm::vec2 min, max;  // window pixels, y down
    };
    Box ScreenBox(const Ref<GameObject>& o) {
        auto* rect = o->GetComponent<RectTransform>();
        const UiRect r = rect->canvasRect();
        Ui& ui = *w.GetService<Ui>();
        const glm::vec2 a = ui.CanvasToScreen(r.min, rect->rootCanvas()), b = ui.CanvasToScreen(r.max, rect->rootCanvas());
        return {glm::min(a, b), glm::max(a, b)};
    }
    float Scale() { return w.GetService<Ui>()->ScaleFactor(*hud->panel.DescriptionText->GetComponent<RectTransform>()->rootCanvas()); }
    // Pixels of bright text inside a window box.
    int BrightIn(const Box& b) {
        int n = 0;
        for (int y = static_cast<int>(b.min.y); y < static_cast<int>(b.max.y); y += 2)
            for (int x = static_cast<int>(b.min.x); x < static_cast<int>(b.max.x); x += 2) {
                const Color32 c = renderer->ReadPixel(x, y);
                if (c.r + c.g + c.b > 540) ++n;
            }
        return n;
    }
    void Draw(const std::string& name) {
        renderer->RenderFrame();
        if (const char* keep = std::getenv("LF_SHOT"))
            renderer->CaptureScreenshot(std::filesystem::path(keep) / (name + "_" + std::to_string(GetParam().x) + ".png"));
    }
    // The description of every entry of the skill table, measured as the panel draws it,
    // stays inside the description's box.
    void ExpectEveryDescriptionFits(Character c) {
        const Label& label = *hud->panel.DescriptionText->GetComponent<Label>();
        const Box box = ScreenBox(hud->panel.DescriptionText);
        const float scale = Scale();
        TextStyle style;
        // As the interface rounds font sizes (even pixels above 20).
        const int px = static_cast<int>(std::lround(static_cast<float>(label.fontSize) * scale));
        style.fontSize = px <= 20 ? px : (px + 1) / 2 * 2;
        style.wrap = true;
        Painter& painter = renderer->painter();
        const ConstSkillTarget hero{hud->playerScript->abilities.stats, hud->playerScript->progression,
                                    hud->playerScript->vitals};
        int measured = 0;
        for (const SkillEffect& e : SkillTable()) {
            if (e.character != static_cast<int>(c)) continue;
            const std::string text = DescribeSkillEffect(e, hero);
            const glm::vec2 size = painter.MeasureText(text, style, box.max.x - box.min.x);
            EXPECT_LE(size.x, box.max.x - box.min.x + 1.0f) << text;
            EXPECT_LE(size.y, box.max.y - box.min.y + 1.0f) << text;
            ++measured;
        }
        EXPECT_GT(measured, 10);
    }

    TestWorld tw;
    World& w = tw.world();
    Renderer* renderer = nullptr;
    InputManager* hud = nullptr;
};

TEST_P(LevelPanelShots, EveryMageDescriptionFitsItsBox) {
    Open(Character::Mage);
    ExpectEveryDescriptionFits(Character::Mage);
}

TEST_P(LevelPanelShots, EveryArcherDescriptionFitsItsBoxAndTheCounterCountsPicks) {
    Open(Character::Archer);
    ExpectEveryDescriptionFits(Character::Archer);
    // A new skill with the most lines, as drawn: its lines stay above "You also get:".
    Pick({0, 10});
    hud->panel.Level += 2;
    hud->panel.remainingLevels += 2;
    hud->LevelUPPressed();
    hud->SkillInfoPressed(skill::kFirstSpellB);
    tw.StepSeconds(0.3);
    Draw("panel_power_shot");
    EXPECT_EQ(hud->panel.RemainingLevelsText->GetComponent<Label>()->text, "2 picks left");
    EXPECT_NE(hud->panel.DescriptionText->GetComponent<Label>()->text.find("Power Shot (new)"), std::string::npos);
    EXPECT_GT(BrightIn(ScreenBox(hud->panel.DescriptionText)), 30) << "the description is drawn";
}

TEST_P(LevelPanelShots, WithNoPickLeftThePanelSaysSoAndOffersClose) {
    Open(Character::Mage);
    Pick({0});
    Draw("panel_no_pick");
    EXPECT_EQ(hud->panel.PassiveActiveText->GetComponent<Label>()->text, "No pick left");
    EXPECT_EQ(hud->panel.RemainingLevelsText->GetComponent<Label>()->text, "Next in 4 kills");
    const std::string reason = hud->panel.DescriptionText->GetComponent<Label>()->text;
    EXPECT_NE(reason.find("level 2: 4 more kills"), std::string::npos) << reason;
    // Close stands where "Level it!" was, bright and usable; "Level it!" is gone.
    EXPECT_FALSE(hud->panel.LevelItButton->activeInHierarchy());
    ASSERT_TRUE(hud->panel.CloseLevelUpButton->activeInHierarchy());
    EXPECT_TRUE(hud->panel.CloseLevelUpButton->GetComponent<Button>()->IsInteractable());
    const Box close = ScreenBox(hud->panel.CloseLevelUpButton);
    const Box confirmPlace = ScreenBox(hud->panel.LevelItButton);
    EXPECT_EQ(close.min, confirmPlace.min);
    EXPECT_GT(BrightIn(close), 20) << "its label";
    // A kill less to go shows at the next opening.
    hud->panel.CloseLevelUpButton->GetComponent<Button>()->Click();
    tw.StepSeconds(0.6);
    hud->playerScript->GainExp();
    hud->LevelUPPressed();
    tw.StepSeconds(0.3);
    EXPECT_NE(hud->panel.DescriptionText->GetComponent<Label>()->text.find("3 more kills"), std::string::npos);
    EXPECT_EQ(hud->panel.RemainingLevelsText->GetComponent<Label>()->text, "Next in 3 kills");
    Draw("panel_no_pick_later");
}

TEST_P(LevelPanelShots, TheUpgradeCardsNameThePickedSkillsAndTheirTextsFit) {
    Open(Character::Archer);
    Pick({0, 10, 2, 13, 4, 14});
    hud->panel.Level += 1;
    hud->panel.remainingLevels += 1;
    hud->LevelUPPressed();
    hud->SkillInfoPressed(skill::kFirstSpellUpgrade);
    tw.StepSeconds(0.5);
    Draw("panel_upgrades");
    EXPECT_EQ(hud->panel.DescriptionText->GetComponent<Label>()->text, "Power Shot\ndamage 180 \u2192 240");
    std::vector<std::string> names;
    std::vector<BotonSelectSkill*> cards;
    hud->LevelBox(7)->GetComponentsInChildren<BotonSelectSkill>(cards, true);
    for (BotonSelectSkill* card : cards)
        names.push_back(card->gameObject().FindChild("Name")->GetComponent<Label>()->text);
    EXPECT_EQ(names, (std::vector<std::string>{"Upgrade Arrows", "Upgrade Power Shot", "Upgrade Frost Nova"}));
}

// Sampled through the whole change of boxes: never two boxes drawn at once.
TEST_P(LevelPanelShots, DuringTheBoxFadeOneSetOfTextsShowsAtATime) {
    Open(Character::Archer);
    GameObject* first = hud->LevelBox(1);
    GameObject* second = hud->LevelBox(2);
    hud->SkillInfoPressed(0);
    hud->panel.LevelItButton->GetComponent<Button>()->Click();
    auto alpha = [](GameObject* box) {
        return box->activeInHierarchy() ? box->GetComponent<CanvasGroup>()->alpha : 0.0f;
    };
    bool sawFirst = false, sawSecond = false;
    for (int frame = 0; frame < 40; ++frame) {
        const float a = alpha(first), b = alpha(second);
        EXPECT_FALSE(a > 0.02f && b > 0.02f) << "frame " << frame << ": " << a << " and " << b;
        sawFirst = sawFirst || a > 0.5f;
        sawSecond = sawSecond || b > 0.5f;
        if (frame == 12) Draw("panel_fade");
        tw.StepFrames(1);
    }
    EXPECT_TRUE(sawFirst) << "box 1 faded out";
    EXPECT_TRUE(sawSecond) << "box 2 faded in";
}

INSTANTIATE_TEST_SUITE_P(Windows, LevelPanelShots, ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(2400, 1080)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
}  // namespace lf::testing
