// The menus played without a mouse, from the logo: a key skips the logo and the splash, then the
// arrows, Enter and Escape (or the d-pad, A and B of a gamepad) go through the intro, the
// selection screen, the LAN screens and the privacy page, exactly as a player would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "menu/menu_script.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui.h"
#include "shared/names.h"
#include "shared/settings_keys.h"
#include "support/menu_driver.h"
#include "support/player_input.h"

namespace lf::testing {
namespace {

class MenuKeys : public ::testing::Test {
protected:
    TestWorld tw;

    MenuScript* Menu() {
        GameObject* c = tw->Find(object_name::kController);
        return c ? c->GetComponent<MenuScript>() : nullptr;
    }
    void Send(const SDL_Event& e) { tw->GetService<Input>()->HandleEvent(e); }
    void Key(SDL_Scancode key) {
        TapKey(tw.world(), key);
        tw.StepSeconds(0.5);  // the panels' animations
    }
    void Pad(SDL_GameControllerButton button) {
        TapPadButton(tw.world(), button);
        tw.StepSeconds(0.5);
    }
    void Keep(const std::string& name) { KeepPictures(tw, name); }
    // The left stick pushed along X to `value`, then back to the centre.
    void Stick(int16_t value) {
        for (int16_t v : {value, int16_t{0}}) {
            SDL_Event e{};
            e.type = SDL_CONTROLLERAXISMOTION;
            e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
            e.caxis.value = v;
            Send(e);
        }
        tw.StepSeconds(0.2);
    }
    std::string Selected() {
        Selectable* s = tw->GetService<Ui>()->navigation().selected();
        return s != nullptr ? s->gameObject().name : std::string();
    }
    // Moves with `key` until the control `name` is selected (a bounded number of steps).
    bool MoveTo(SDL_Scancode key, const std::string& name) {
        for (int i = 0; i < 8 && Selected() != name; ++i) Key(key);
        return Selected() == name;
    }
};

TEST_F(MenuKeys, AKeySkipsTheLogoAndTheSplashAndTheKeysWorkEveryMenu) {
    LaunchGame(tw);
    tw.StepSeconds(0.3);
    ASSERT_EQ(Menu(), nullptr) << "the logo is still fading in";
    // One key: the logo is skipped, the start-up step runs and the menu loads at once.
    Key(SDL_SCANCODE_SPACE);
    ASSERT_TRUE(StepUntil(tw, [&] { return Menu() != nullptr; }, 0.5)) << "the logo was not skipped";
    // A second key skips the black cover of the menu: the intro shows in the same frame.
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    Send(press);
    tw.StepFrames(1);
    EXPECT_EQ(Menu()->menuId, MenuScript::kIntro);
    EXPECT_EQ(tw->Find("Splash"), nullptr);
    press.type = SDL_MOUSEBUTTONUP;
    Send(press);
    tw.StepSeconds(0.5);

    // The intro: the first key shows the selection on its first button; Enter opens the
    // selection screen.
    Key(SDL_SCANCODE_DOWN);
    EXPECT_EQ(Selected(), "SinglePlayer");
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(Menu()->menuId, MenuScript::kSelection);

    // The selection: the d-pad and A choose the Archer and Burgh, which greys Play; B goes back.
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_FALSE(Selected().empty());
    for (int i = 0; i < 6 && Selected() != "Archer"; ++i)
        Pad(Selected() == "Mage" ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Selected(), "Archer");
    // The left stick pushed and let go is one step too.
    Stick(-32767);
    EXPECT_EQ(Selected(), "Mage");
    Stick(32767);
    ASSERT_EQ(Selected(), "Archer");
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(tw->settings.GetInt(settings_key::kCharacter), 2);
    Pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(Selected(), "Burgh");
    Pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(tw->settings.GetInt(settings_key::kMap), 1);
    Keep("selection_burgh_keys");
    Pad(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(Menu()->menuId, MenuScript::kIntro);

    // The LAN screens: Multiplayer, Host; the name field takes typing after Enter, Escape ends
    // the edit and then goes back.
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_DOWN, "Multiplayer"));
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(Menu()->menuId, MenuScript::kMultiplayerChoice);
    Key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_UP, "Host"));
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(Menu()->menuId, MenuScript::kLobby);
    Key(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_UP, "HostName"));
    Key(SDL_SCANCODE_RETURN);
    InputField* field = tw->GetService<Ui>()->focusedField();
    ASSERT_NE(field, nullptr) << "Enter on the field starts typing";
    tw->GetService<Ui>()->TextInput("Ana");
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(tw->GetService<Ui>()->focusedField(), nullptr);
    EXPECT_EQ(field->text, "Ana");
    EXPECT_EQ(Menu()->menuId, MenuScript::kLobby) << "the first Escape only ends the edit";
    Key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Menu()->menuId, MenuScript::kMultiplayerChoice);
    Key(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(Menu()->menuId, MenuScript::kIntro);

    // The privacy page ships with the game and opens as a local file.
    ASSERT_TRUE(MoveTo(SDL_SCANCODE_DOWN, "Privacy"));
    Key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(tw->app.recording().opened.size(), 1u);
    const std::string opened = tw->app.recording().opened[0];
    ASSERT_EQ(opened.rfind("file://", 0), 0u) << opened;
    std::ifstream page(opened.substr(7));
    std::stringstream text;
    text << page.rdbuf();
    EXPECT_NE(text.str().find("collects nothing"), std::string::npos);
    EXPECT_NE(text.str().find("announces the game's name"), std::string::npos);
}

// With no input at all the logo keeps its designed timing: the menu does not come early.
TEST_F(MenuKeys, WithoutInputTheLogoRunsItsFullTime) {
    LaunchGame(tw);
    tw.StepSeconds(1.5);
    EXPECT_EQ(Menu(), nullptr);
    ASSERT_TRUE(StepUntil(tw, [&] { return Menu() != nullptr; }, 8.0));
}

}  // namespace
}  // namespace lf::testing
