// The menus as a player sees them, rendered offscreen from the real scenes and driven through
// their buttons: the logo, the intro, the multiplayer choice, the selection for each hero and
// map, the lobby, the join list and the loading screen. LF_SHOT=<folder> keeps every picture.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "menu/menu_script.h"
#include "platform/render/renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/menu_driver.h"

namespace lf::testing {
namespace {

int Brightness(const Color32& c) { return (c.r + c.g + c.b) / 3; }
bool Gold(const Color32& c) { return c.r > 190 && c.g > 130 && c.b < 120; }           // a selected choice
bool Green(const Color32& c) { return c.g > 120 && c.g > c.r + 40; }                  // Play, answering
bool Dull(const Color32& c) { return Brightness(c) < 110 && !Gold(c) && !Green(c); } // unselected, greyed
bool Brown(const Color32& c) { return c.r > c.b + 30 && Brightness(c) > 50 && Brightness(c) < 170; }

// Known places of the 1280 x 720 picture.
constexpr int kMageX = 250, kArcherX = 470, kChoiceY = 280, kPlayX = 735, kPlayY = 590;

class MenuShots : public ::testing::Test {
protected:
    void Launch() {
        LaunchGame(tw);
        renderer = tw->GetService<Renderer>();
        ASSERT_NE(renderer, nullptr);
    }
    MenuScript* Menu() {
        GameObject* c = tw->Find(object_name::kController);
        return c ? c->GetComponent<MenuScript>() : nullptr;
    }
    // Through the logo and the start-up step to the revealed intro, its show animation over.
    void ReachIntro() {
        ASSERT_TRUE(StepUntil(tw, [&] { return Menu() != nullptr; }, 6.0)) << "the menu never loaded";
        ASSERT_TRUE(StepUntil(tw, [&] { return tw->Find("Splash") == nullptr; }, 3.0)) << "no reveal";
        tw.StepSeconds(1.0);
    }
    void Click(std::string_view panel, std::string_view name) {
        ASSERT_TRUE(ClickButton(tw.world(), panel, name)) << panel << "/" << name;
        tw.StepSeconds(1.0);  // the panels' show and hide animations
    }
    void Shot(const std::string& name) {
        renderer->RenderFrame();
        if (const char* keep = std::getenv("LF_SHOT")) renderer->CaptureScreenshot(std::filesystem::path(keep) / (name + ".png"));
    }
    Color32 At(int x, int y) {
        const Color32 c = renderer->ReadPixel(x, y);
        if (std::getenv("LF_SHOT")) std::printf("(%d, %d) = %d %d %d\n", x, y, c.r, c.g, c.b);
        return c;
    }

    TestWorld tw;
    Renderer* renderer = nullptr;
};

TEST_F(MenuShots, LogoThenIntroThenEveryPanel) {
    Launch();
    tw.StepSeconds(0.8);
    Shot("logo");
    EXPECT_GT(Brightness(At(640, 360)), 40) << "the logo shows in the middle";
    EXPECT_LT(Brightness(At(20, 20)), 10) << "on black";

    ReachIntro();
    Shot("intro");
    ASSERT_EQ(Menu()->menuId, MenuScript::kIntro);
    EXPECT_TRUE(Brown(At(490, 280))) << "the Single player button";
    EXPECT_TRUE(Brown(At(490, 515))) << "the Exit button";
    const int panel = Brightness(At(420, 560));
    EXPECT_GT(panel, 25);
    EXPECT_LT(panel, 60) << "the dark panel behind the buttons";

    Click("IntroMenu", "Multiplayer");
    Shot("multiplayer");
    EXPECT_EQ(Menu()->menuId, MenuScript::kMultiplayerChoice);

    Click("MultiplayerMenu", "Host");
    Shot("lobby");
    EXPECT_EQ(Menu()->menuId, MenuScript::kLobby);
    Click("HostMenu", "Back");

    Click("MultiplayerMenu", "Join");
    Menu()->GameFound("Anna's keep", "127.0.0.2");
    Menu()->GameFound("Night watch", "127.0.0.3");
    tw.StepSeconds(0.3);
    Shot("join");
    EXPECT_EQ(Menu()->menuId, MenuScript::kGameList);
    Click("JoinMenu", "Back");
    Click("MultiplayerMenu", "Back");

    Click("IntroMenu", "SinglePlayer");
    Shot("selection_default");
    EXPECT_TRUE(Gold(At(kMageX, kChoiceY))) << "no hero stored: the Mage";
    EXPECT_TRUE(Dull(At(kArcherX, kChoiceY)));
    EXPECT_TRUE(Green(At(kPlayX, kPlayY)));
    Click("SelectionMenu", "Archer");
    Shot("selection_archer");
    EXPECT_TRUE(Dull(At(kMageX, kChoiceY)));
    EXPECT_TRUE(Gold(At(kArcherX, kChoiceY)));
    EXPECT_TRUE(Green(At(kPlayX, kPlayY)));
    Click("SelectionMenu", "Burgh");
    Shot("selection_burgh");
    EXPECT_TRUE(Gold(At(kArcherX, kChoiceY + 135))) << "the Burgh chosen";
    EXPECT_TRUE(Dull(At(kPlayX, kPlayY))) << "the Burgh is not open: Play greyed";
    Click("SelectionMenu", "Mage");
    Click("SelectionMenu", "Castle");
    Shot("selection_mage_castle");
    EXPECT_TRUE(Gold(At(kMageX, kChoiceY + 135))) << "the Castle chosen";
    EXPECT_TRUE(Green(At(kPlayX, kPlayY)));

    ASSERT_TRUE(ClickButton(tw.world(), "SelectionMenu", "Play"));
    tw.StepSeconds(1.6);
    Shot("loading");
    EXPECT_LT(Brightness(At(20, 20)), 20) << "the loading screen covers the menu";
    EXPECT_GT(At(330, 460).r, 200) << "the bar's filled start";
    EXPECT_LT(Brightness(At(950, 460)), 80) << "the bar's empty end, dark within its rim";
    EXPECT_GT(At(640, 443).r, 110) << "the bar's rim";
}

TEST_F(MenuShots, StoredWarriorGreysThePlayButton) {
    tw->settings.SetInt(settings_key::kCharacter, 1);
    Launch();
    ReachIntro();
    Click("IntroMenu", "SinglePlayer");
    Shot("selection_warrior");
    EXPECT_TRUE(Dull(At(kMageX, kChoiceY)));
    EXPECT_TRUE(Dull(At(kArcherX, kChoiceY)));
    EXPECT_TRUE(Dull(At(kPlayX, kPlayY))) << "the Warrior cannot be played: Play greyed";
}

// The menus on every window shape: the backdrop reaches every edge, sliced buttons show no seam
// lines at the scale of the window, and a selected choice's caption reads on its gold.
class MenuShapes : public MenuShots, public ::testing::WithParamInterface<glm::ivec2> {
protected:
    // A control's rectangle in window pixels (y down).
    Rect OnScreen(GameObject& o) {
        auto* rect = o.GetComponent<RectTransform>();
        const UiRect r = rect->canvasRect();
        Ui& ui = *tw->GetService<Ui>();
        const glm::vec2 a = ui.CanvasToScreen({r.min.x, r.max.y}, rect->rootCanvas());
        const glm::vec2 b = ui.CanvasToScreen({r.max.x, r.min.y}, rect->rootCanvas());
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    // How far apart the brightest and the darkest pixel of a line are.
    int Spread(glm::vec2 from, glm::vec2 to) {
        int lo = 255, hi = 0;
        const int steps = static_cast<int>(glm::length(to - from));
        for (int i = 0; i <= steps; ++i) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / std::max(1, steps));
            const int b = Brightness(renderer->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)));
            lo = std::min(lo, b);
            hi = std::max(hi, b);
        }
        return hi - lo;
    }
    static float Luminance(const Color32& c) {
        const auto lin = [](uint8_t v) {
            const float x = v / 255.0f;
            return x <= 0.04045f ? x / 12.92f : std::pow((x + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    }
};

TEST_P(MenuShapes, BackdropCoversSlicesHaveNoSeamsSelectedCaptionsRead) {
    const glm::ivec2 size = GetParam();
    Launch();
    ASSERT_TRUE(renderer->SetResolution(size.x, size.y, false));
    ReachIntro();
    const std::string tag = std::to_string(size.x) + "x" + std::to_string(size.y);
    Shot("intro_" + tag);
    // The night sky behind the panel, at both side edges: not the camera's near-black clear colour.
    for (int x : {2, size.x - 3}) {
        const Color32 sky = At(x, size.y / 4);
        EXPECT_GT(sky.b, 40) << "the backdrop reaches x " << x;
    }
    // Seams would cross a button along its slice lines: across the top band (under the outline,
    // in the sheen) and down the left band every pixel is alike.
    GameObject* single = FindUnder(tw.world(), "IntroMenu", "SinglePlayer");
    ASSERT_NE(single, nullptr);
    const Rect b = OnScreen(*single);
    const float border = 16.0f * b.w / 340.0f;  // the slice border in window pixels (the button is 340 wide)
    EXPECT_LE(Spread({b.x + border * 0.8f, b.y + border * 0.75f}, {b.x + b.w - border * 0.8f, b.y + border * 0.75f}), 16)
        << "across the top band";
    EXPECT_LE(Spread({b.x + border * 0.75f, b.y + border * 1.2f}, {b.x + border * 0.75f, b.y + b.h - border * 1.2f}), 16)
        << "down the left band";

    Click("IntroMenu", "SinglePlayer");
    Shot("selection_" + tag);
    GameObject* mage = FindUnder(tw.world(), "SelectionMenu", "Mage");
    ASSERT_NE(mage, nullptr);
    const Rect m = OnScreen(*mage);
    const Color32 gold = At(static_cast<int>(m.x + m.w * 0.08f), static_cast<int>(m.y + m.h * 0.5f));
    EXPECT_TRUE(Gold(gold)) << "the Mage is the selected choice";
    float ink = 1.0f;  // the darkest pixel of the caption's middle row
    for (int x = static_cast<int>(m.x + m.w * 0.25f); x < static_cast<int>(m.x + m.w * 0.75f); ++x)
        ink = std::min(ink, Luminance(At(x, static_cast<int>(m.y + m.h * 0.5f))));
    EXPECT_GT((Luminance(gold) + 0.05f) / (ink + 0.05f), 4.5f) << "the caption stands out from the gold";
}

INSTANTIATE_TEST_SUITE_P(Windows, MenuShapes,
                         ::testing::Values(glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(1920, 1080),
                                           glm::ivec2(2400, 1080), glm::ivec2(2960, 1440)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
}  // namespace lf::testing
