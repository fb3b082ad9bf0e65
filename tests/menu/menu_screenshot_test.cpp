// The menus as a player sees them, rendered offscreen from the real scenes and driven through
// their buttons: the logo, the intro, the multiplayer choice, the selection for each hero and
// map, the lobby, the join list and the loading screen. LF_SHOT=<folder> keeps every picture.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "menu/menu_script.h"
#include "platform/render/renderer.h"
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

}  // namespace
}  // namespace lf::testing
