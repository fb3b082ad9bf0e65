// The Options panel as a player uses it: opened from the main menu's Options button, every
// control changing what it names at once, keys and a gamepad moving through it, Escape and B
// closing it, the options kept across a restart of the real program, and the panel fitting the
// window at three shapes (LF_SHOT=<folder> keeps the pictures).

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "extras/fps_display.h"
#include "game/game.h"
#include "game/hud_builder.h"
#include "game/match_scene.h"
#include "hud/input_manager.h"
#include "menu/menu_script.h"
#include "menu/options_panel.h"
#include "options/game_options.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui.h"
#include "platform/world.h"
#include "shared/names.h"
#include "shared/options_keys.h"
#include "support/menu_driver.h"
#include "support/player_input.h"

namespace lf::testing {
namespace {

// The object that carries OptionsPanel, and the root under which the tests look for the panel's
// own buttons.
constexpr const char* kPanel = "OptionMenu";

// Returns null until a scene with the controller exists, which is what ReachIntro polls for. It
// searches afresh on each call, so no pointer is kept across a scene change.
MenuScript* Menu(World& w) {
    GameObject* c = w.Find(object_name::kController);
    return c ? c->GetComponent<MenuScript>() : nullptr;
}

// Null both when the object is absent and when it lacks the component, so a caller that has not
// been through OpenFromTheMenu checks the result first.
OptionsPanel* Panel(World& w) {
    GameObject* o = w.Find(kPanel);
    return o ? o->GetComponent<OptionsPanel>() : nullptr;
}

// Launch, the logo, the start-up step and the menu's reveal, as the player sees them.
void ReachIntro(TestWorld& tw) {
    LaunchGame(tw);
    // Both waits are bounded in stepped time, 6 s for the menu and 3 s for the splash, so a launch
    // that hangs fails with its message instead of running on.
    ASSERT_TRUE(StepUntil(tw, [&] { return Menu(tw.world()) != nullptr; }, 6.0)) << "the menu never loaded";
    ASSERT_TRUE(StepUntil(tw, [&] { return tw->Find("Splash") == nullptr; }, 3.0)) << "no reveal";
    // The splash object being gone is not yet taken as ready; one more second passes before a test
    // presses anything.
    tw.StepSeconds(1.0);
}

// Leaves the world with the menu in kOptions and the panel open, which is where the tests that use
// it begin. Helpers like this return void because the ASSERT macros return from the function they
// stand in.
void OpenFromTheMenu(TestWorld& tw) {
    ReachIntro(tw);
    ASSERT_TRUE(ClickButton(tw.world(), "IntroMenu", "Options"));
    tw.StepSeconds(0.5);
    ASSERT_EQ(Menu(tw.world())->menuId, MenuScript::kOptions);
    ASSERT_TRUE(Panel(tw.world())->isOpen());
}

// A key pressed and let go within one frame.
void Key(Input& input, SDL_Scancode key) {
    // Zeroed first, so fields not set here, such as the repeat flag, are 0. Only the scancode is
    // filled in; code reading the keycode instead would see no key.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = key;
    input.HandleEvent(e);
    // The same event is sent again with its type changed, so the scancode carries over. No frame
    // runs between the two, so the input code has to remember the press until the caller steps
    // one.
    e.type = SDL_KEYUP;
    input.HandleEvent(e);
}

// Unlike Key, this sends one half of a press, so a test can hold a button across a frame. The
// caller must send the release itself.
void Pad(Input& input, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    // The joystick instance id. The number is arbitrary, but it has to be the same for press and
    // release, or they would seem to come from two gamepads.
    e.cbutton.which = 7;
    e.cbutton.button = static_cast<Uint8>(button);
    input.HandleEvent(e);
}

TEST(OptionsPanel, TheMenuOpensItAndEveryControlChangesWhatItNames) {
    TestWorld tw;
    OpenFromTheMenu(tw);
    World& w = tw.world();
    GameOptions& options = *w.GetService<GameOptions>();
    Renderer& renderer = *w.GetService<Renderer>();
    Audio& audio = *w.GetService<Audio>();
    OptionsPanel& panel = *Panel(w);

    struct Case {
        const char* row;
        const char* button;
        std::function<int()> read;  // what the control names, as the game sees it
        int expected;
        const char* key;  // where it is kept
    };
    const Case cases[] = {
        {"Music", "Down", [&] { return static_cast<int>(std::lround(audio.categoryVolume(SoundCategory::Music) * 100)); }, 60, options_key::kMusicVolume},
        {"Effects", "Up", [&] { return static_cast<int>(std::lround(audio.categoryVolume(SoundCategory::Effects) * 100)); }, 90, options_key::kEffectsVolume},
        {"WindowSize", "Smaller", [&] { return renderer.screenSize().x; }, 1024, options_key::kWindowSize},
        {"Display", "Fullscreen", [&] { return renderer.fullscreen() ? 1 : 0; }, 1, options_key::kFullscreen},
        {"Display", "Windowed", [&] { return renderer.fullscreen() ? 1 : 0; }, 0, options_key::kFullscreen},
        {"LightQuality", "Low", [&] { return renderer.qualityLevel(); }, 0, options_key::kLightQuality},
        {"LightQuality", "Medium", [&] { return renderer.qualityLevel(); }, 1, options_key::kLightQuality},
        {"Difficulty", "Easy", [&] { return static_cast<int>(options.difficulty()); }, 1, options_key::kDifficulty},
        // The switches start on and a press turns them off, in the store the match reads.
        {"AimWithMouse", "Toggle", [&] { return w.settings.GetInt(options_key::kAimWithMouse, 1); }, 0, options_key::kAimWithMouse},
        {"DamageNumbers", "Toggle", [&] { return w.settings.GetInt(options_key::kDamageNumbers, 1); }, 0, options_key::kDamageNumbers},
        {"ScreenShake", "Toggle", [&] { return w.settings.GetInt(options_key::kScreenShake, 1); }, 0, options_key::kScreenShake},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + "/" + c.button);
        ASSERT_TRUE(ClickButton(w, c.row, c.button));
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_TRUE(w.settings.HasKey(c.key));
    }
    EXPECT_FALSE(options.aimWithMouse());
    EXPECT_FALSE(options.damageNumbers());
    EXPECT_FALSE(options.screenShake());
    EXPECT_EQ(FindUnder(w, "ScreenShake", "Toggle")->GetComponentInChildren<Label>()->text, "Off");
    EXPECT_EQ(FindUnder(w, "DamageNumbers", "Toggle")->GetComponentInChildren<Label>()->text, "Hidden");
    EXPECT_EQ(w.settings.GetInt(options_key::kMusicVolume), 60);
    EXPECT_EQ(w.settings.GetInt(options_key::kWindowSize), 0);
    EXPECT_EQ(w.settings.GetInt(options_key::kDifficulty), static_cast<int>(Difficulty::Easy));

    // The volume reaches the mixer at once, also for the music already playing.
    AudioSource* music = w.Find(object_name::kController)->GetComponent<AudioSource>();
    ASSERT_TRUE(music->isPlaying());
    int musicChannel = -1;
    for (int c = 0; c < Audio::kMusicChannels; ++c)
        if (audio.IsPlaying(c, audio.Clip("menu_music"))) musicChannel = c;
    ASSERT_GE(musicChannel, 0) << "the menu music plays on a music channel";
    EXPECT_EQ(audio.mixerVolume(musicChannel), static_cast<int>(std::lround(0.6 * MIX_MAX_VOLUME)));
    // A drag on the slider: the pointer at its right end is 100 %.
    Slider* slider = FindUnder(w, "Music", "Slider")->GetComponent<Slider>();
    slider->SetValue(20.0f);
    EXPECT_EQ(options.musicVolume(), 20);
    EXPECT_EQ(audio.mixerVolume(musicChannel), static_cast<int>(std::lround(0.2 * MIX_MAX_VOLUME)));

    // The frame rate overlay appears and goes.
    ASSERT_TRUE(ClickButton(w, "FrameRate", "Toggle"));
    tw.StepFrames(2);
    GameObject* overlay = w.Find("FPSDisplay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeSelf());
    ASSERT_TRUE(ClickButton(w, "FrameRate", "Toggle"));
    tw.StepFrames(2);
    EXPECT_FALSE(overlay->activeSelf());

    // The controls page lists the keys and goes back; Back closes the panel and shows the intro.
    ASSERT_TRUE(ClickButton(w, kPanel, "Controls"));
    EXPECT_TRUE(panel.showingControls());
    ASSERT_TRUE(ClickButton(w, "ControlsPage", "Back"));
    EXPECT_FALSE(panel.showingControls());
    ASSERT_TRUE(ClickButton(w, "MainPage", "Back"));
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(Menu(w)->menuId, MenuScript::kIntro);
    tw.StepSeconds(1.0);
    EXPECT_TRUE(ClickButton(w, "IntroMenu", "Options")) << "the intro answers again";
}

// The window size the row shows is the window's own while windowed (whatever the system made of
// it, or a size from the command line), and the size it will take while full screen.
TEST(OptionsPanel, TheWindowSizeShownIsTheWindowsOwn) {
    TestWorld tw;
    OpenFromTheMenu(tw);
    World& w = tw.world();
    Renderer& renderer = *w.GetService<Renderer>();
    auto shown = [&] { return FindUnder(w, "WindowSize", "Value")->GetComponent<Label>()->text; };
    ASSERT_TRUE(ClickButton(w, "Display", "Fullscreen"));
    tw.StepFrames(1);
    const WindowSize stored = GameOptions::kWindowSizes[static_cast<size_t>(w.GetService<GameOptions>()->windowSize())];
    EXPECT_EQ(shown(), std::to_string(stored.width) + " x " + std::to_string(stored.height));
    ASSERT_TRUE(ClickButton(w, "Display", "Windowed"));
    renderer.SetResolution(1500, 820, false);  // the system gave the window another size
    tw.StepFrames(1);
    EXPECT_EQ(shown(), "1500 x 820");
}

TEST(OptionsPanel, KeysAndTheGamepadMoveThroughItAndEscapeOrBCloseIt) {
    TestWorld tw;
    OpenFromTheMenu(tw);
    World& w = tw.world();
    Input& input = *w.GetService<Input>();
    OptionsPanel& panel = *Panel(w);
    GameOptions& options = *w.GetService<GameOptions>();

    Key(input, SDL_SCANCODE_DOWN);  // the first key shows the selection on the first control
    tw.StepFrames(1);
    const UiNavigation& nav = w.GetService<Ui>()->navigation();
    ASSERT_NE(nav.selected(), nullptr);
    EXPECT_EQ(nav.selected()->gameObject().name, "Slider") << "the music slider takes the keys";
    EXPECT_EQ(nav.selected()->gameObject().parent()->name, "Music");
    Key(input, SDL_SCANCODE_RIGHT);  // music up by a tenth
    tw.StepFrames(1);
    if (const char* keep = std::getenv("LF_SHOT")) {
        w.GetService<Renderer>()->RenderFrame();
        w.GetService<Renderer>()->CaptureScreenshot(std::filesystem::path(keep) / "options_keys.png");
    }
    Key(input, SDL_SCANCODE_RETURN);  // Enter leaves a slider as it is
    tw.StepFrames(1);
    EXPECT_EQ(options.musicVolume(), GameOptions::kDefaultMusicVolume + OptionsPanel::kVolumeStep);

    // The d-pad: down to the effects slider, one step down.
    Pad(input, SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    tw.StepFrames(1);
    Pad(input, SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    EXPECT_EQ(nav.selected()->gameObject().parent()->name, "Effects");
    Pad(input, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    tw.StepFrames(1);
    Pad(input, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    tw.StepFrames(1);
    EXPECT_EQ(options.effectsVolume(), GameOptions::kDefaultEffectsVolume - OptionsPanel::kVolumeStep);

    Key(input, SDL_SCANCODE_ESCAPE);
    tw.StepFrames(1);
    EXPECT_FALSE(panel.isOpen()) << "Escape closes it";
    EXPECT_EQ(Menu(w)->menuId, MenuScript::kIntro);

    tw.StepSeconds(1.0);
    ASSERT_TRUE(ClickButton(w, "IntroMenu", "Options"));
    tw.StepFrames(1);
    Pad(input, SDL_CONTROLLER_BUTTON_B, true);
    tw.StepFrames(1);
    EXPECT_FALSE(panel.isOpen()) << "B closes it";
    EXPECT_EQ(Menu(w)->menuId, MenuScript::kIntro);
    Pad(input, SDL_CONTROLLER_BUTTON_B, false);

    // Opened with the keys, it comes with its first control selected; leaving it by Escape gives
    // the intro its Options button back.
    tw.StepSeconds(1.0);
    for (int i = 0; i < 8 && !(nav.selected() && nav.selected()->gameObject().name == "Options"); ++i) {
        Key(input, SDL_SCANCODE_DOWN);
        tw.StepFrames(2);
    }
    ASSERT_TRUE(nav.selected() && nav.selected()->gameObject().name == "Options");
    Key(input, SDL_SCANCODE_RETURN);
    tw.StepSeconds(0.5);
    ASSERT_TRUE(panel.isOpen());
    ASSERT_NE(nav.selected(), nullptr) << "no extra key needed";
    EXPECT_EQ(nav.selected()->gameObject().parent()->name, "Music");
    Key(input, SDL_SCANCODE_ESCAPE);
    tw.StepSeconds(0.5);
    ASSERT_FALSE(panel.isOpen());
    ASSERT_NE(nav.selected(), nullptr);
    EXPECT_EQ(nav.selected()->gameObject().name, "Options") << "back where the player left the intro";
}

// Down from the top goes through every row in order, none skipped, down to Controls and Back, and
// Enter presses the one selected, at both window shapes a player meets most.
TEST(OptionsPanel, TheSwitchesAreReachedRowByRowWithTheKeys) {
    for (const glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(2400, 1080)}) {
        SCOPED_TRACE(size.x);
        TestWorld tw;
        tw->GetService<Renderer>()->SetResolution(size.x, size.y, false);
        OpenFromTheMenu(tw);
        World& w = tw.world();
        Input& input = *w.GetService<Input>();
        const UiNavigation& nav = w.GetService<Ui>()->navigation();
        std::vector<std::string> rows;  // the row of each control Down selected, in order
        for (int press = 0; press < 16; ++press) {
            Key(input, SDL_SCANCODE_DOWN);
            tw.StepFrames(1);
            ASSERT_NE(nav.selected(), nullptr);
            if (press == 0) {
                // The music slider has the gold frame round it, clear of the effects row.
                Renderer& renderer = *w.GetService<Renderer>();
                renderer.RenderFrame();
                const auto* rt = nav.selected()->gameObject().GetComponent<RectTransform>();
                const Ui& ui = *w.GetService<Ui>();
                const glm::vec2 top =
                    ui.CanvasToScreen({rt->canvasRect().center().x, rt->canvasRect().max.y}, rt->rootCanvas());
                bool gold = false;  // the frame lies a few pixels above its top edge, more at a larger scale
                for (int dy = 1; dy <= 16 && !gold; ++dy) {
                    const Color32 c = renderer.ReadPixel(static_cast<int>(top.x), static_cast<int>(top.y) - dy);
                    gold = c.r > 190 && c.g > 160 && c.b < 150;
                }
                EXPECT_TRUE(gold) << "the selection frame above the slider";
                KeepPictures(tw, "options_slider_selected");
            }
            const GameObject* parent = nav.selected()->gameObject().parent();
            rows.push_back(parent != nullptr ? parent->name : "");
            if (rows.back() == "MainPage") break;  // the bottom row: Controls and Back
        }
        const std::vector<std::string> expected = {"Music", "Effects", "Display", "WindowSize", "LightQuality",
                                                   "FrameRate", "Difficulty", "AimWithMouse", "DamageNumbers",
                                                   "ScreenShake", "PlayerName", "MainPage"};
        EXPECT_EQ(rows, expected) << "every row once, in order";
        // Up once from the bottom row is the name; Enter there takes typing, Enter again keeps
        // the name without its end spaces.
        Key(input, SDL_SCANCODE_UP);
        tw.StepFrames(1);
        ASSERT_NE(nav.selected(), nullptr);
        ASSERT_EQ(nav.selected()->gameObject().parent()->name, "PlayerName");
        Key(input, SDL_SCANCODE_RETURN);
        tw.StepFrames(1);
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        std::snprintf(typed.text.text, sizeof typed.text.text, "%s", " Ana\xC3\xAFs ");
        input.HandleEvent(typed);
        tw.StepFrames(1);
        SDL_Event enter{};  // as a keyboard sends it: the key and its symbol
        enter.type = SDL_KEYDOWN;
        enter.key.keysym.scancode = SDL_SCANCODE_RETURN;
        enter.key.keysym.sym = SDLK_RETURN;
        input.HandleEvent(enter);
        enter.type = SDL_KEYUP;
        input.HandleEvent(enter);
        tw.StepFrames(1);
        EXPECT_EQ(w.GetService<GameOptions>()->playerName(), "Ana\xC3\xAFs");
        EXPECT_EQ(w.settings.GetString(options_key::kPlayerName), "Ana\xC3\xAFs");
        EXPECT_EQ(FindUnder(w, "PlayerName", "Field")->GetComponent<InputField>()->text, "Ana\xC3\xAFs");
        // Up again is the last switch; Enter turns it off.
        Key(input, SDL_SCANCODE_UP);
        tw.StepFrames(1);
        ASSERT_NE(nav.selected(), nullptr);
        ASSERT_EQ(nav.selected()->gameObject().parent()->name, "ScreenShake");
        Key(input, SDL_SCANCODE_RETURN);
        tw.StepFrames(1);
        EXPECT_FALSE(w.GetService<GameOptions>()->screenShake());
    }
}

// In a match the pause popup opens the panel; Escape then closes the panel, not the pause.
TEST(OptionsPanel, ThePausePopupOpensItAndEscapeLeavesThePauseOn) {
    TestWorld tw;
    World& w = tw.world();
    RegisterGame(w, ProgramOptions{});
    tw.BuildScene([](World& world) { BuildMatchScene(world); });
    auto* hud = w.Find(object_name::kInputManager)->GetComponent<InputManager>();
    hud->flow.Realstarted = true;
    tw.StepSeconds(1.0);
    hud->Pause();
    tw.StepSeconds(0.5);
    ASSERT_TRUE(hud->paused());
    if (const char* keep = std::getenv("LF_SHOT")) {
        if (GameObject* fade = w.Find("Blackness")) fade->SetActive(false);  // the skipped start's cover
        w.GetService<Renderer>()->RenderFrame();
        w.GetService<Renderer>()->CaptureScreenshot(std::filesystem::path(keep) / "pause_popup.png");
    }
    ASSERT_TRUE(ClickButton(w, hud_object::kPausePopup, "Options"));
    OptionsPanel* panel = Panel(w);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isOpen());
    ASSERT_TRUE(ClickButton(w, "LightQuality", "Medium"));
    EXPECT_EQ(w.GetService<Renderer>()->qualityLevel(), 1) << "applied at once, in the match";
    if (const char* keep = std::getenv("LF_SHOT")) {
        w.GetService<Renderer>()->RenderFrame();
        w.GetService<Renderer>()->CaptureScreenshot(std::filesystem::path(keep) / "options_in_match.png");
    }
    Key(*w.GetService<Input>(), SDL_SCANCODE_ESCAPE);
    tw.StepFrames(1);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_TRUE(hud->paused()) << "Escape went back to the pause popup";
    Key(*w.GetService<Input>(), SDL_SCANCODE_ESCAPE);
    tw.StepFrames(1);
    EXPECT_FALSE(hud->paused()) << "and the next Escape resumes";
}

// The selection panel shows the difficulty beside Play; it is the Options panel's: a change on
// either shows on the other, and the match's zombies follow it.
TEST(OptionsPanel, TheSelectionShowsTheSameDifficultyBesidePlay) {
    TestWorld tw;
    ReachIntro(tw);
    World& w = tw.world();
    GameOptions& options = *w.GetService<GameOptions>();
    auto caption = [&] { return FindUnder(w, "SelectionMenu", "Difficulty")->GetComponentInChildren<Label>()->text; };
    ASSERT_TRUE(ClickButton(w, "IntroMenu", "SinglePlayer"));
    tw.StepSeconds(0.6);
    EXPECT_EQ(caption(), "Normal");
    ASSERT_TRUE(ClickButton(w, "SelectionMenu", "Difficulty"));
    tw.StepFrames(1);
    EXPECT_EQ(caption(), "Easy");
    EXPECT_EQ(options.difficulty(), Difficulty::Easy);
    EXPECT_EQ(w.settings.GetInt(options_key::kDifficulty), static_cast<int>(Difficulty::Easy));
    for (const glm::ivec2 size : {glm::ivec2(2400, 1080), glm::ivec2(1280, 720)}) {
        Renderer& renderer = *w.GetService<Renderer>();
        renderer.SetResolution(size.x, size.y, false);
        tw.StepFrames(1);
        // Beside Play, inside the panel, apart from Back and Play.
        auto rect = [&](const char* name) { return FindUnder(w, "SelectionMenu", name)->GetComponent<RectTransform>()->canvasRect(); };
        const UiRect d = rect("Difficulty"), play = rect("Play"), back = rect("Back");
        const UiRect panel = w.Find("SelectionMenu")->GetComponent<RectTransform>()->canvasRect();
        EXPECT_GT(d.min.x, back.max.x);
        EXPECT_LT(d.max.x, play.min.x);
        EXPECT_GE(d.min.y, panel.min.y);
        EXPECT_LT(d.min.y, play.max.y);
        if (const char* keep = std::getenv("LF_SHOT")) {
            renderer.RenderFrame();
            renderer.CaptureScreenshot(std::filesystem::path(keep) / ("selection_difficulty_" + std::to_string(size.x) + ".png"));
        }
    }

    // The Options panel shows Easy chosen; Normal there shows on the selection again.
    ASSERT_TRUE(ClickButton(w, "SelectionMenu", "Back"));
    tw.StepSeconds(0.6);
    ASSERT_TRUE(ClickButton(w, "IntroMenu", "Options"));
    tw.StepFrames(1);
    EXPECT_EQ(Panel(w)->easyChoice->color, OptionsPanel::kChosen);
    ASSERT_TRUE(ClickButton(w, "Difficulty", "Normal"));
    ASSERT_TRUE(ClickButton(w, "MainPage", "Back"));
    tw.StepSeconds(0.6);
    ASSERT_TRUE(ClickButton(w, "IntroMenu", "SinglePlayer"));
    tw.StepSeconds(0.6);
    EXPECT_EQ(caption(), "Normal");
}

// The controls page lists every action of the README's table of controls.
TEST(OptionsPanel, TheControlsPageListsTheReadmesTable) {
    std::ifstream readme(std::filesystem::path(LF_SOURCE_DIR) / "README.md");
    ASSERT_TRUE(readme);
    std::vector<std::string> actions;
    bool inTable = false;
    for (std::string line; std::getline(readme, line);) {
        // rfind with position 0 can match only at the start of the line, so this is a starts-with
        // test. The heading must stay exactly as written here for the table to be found.
        if (line.rfind("| Action | Keyboard | Gamepad |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable) continue;
        // The first line that does not begin with a bar ends the table, so later tables in the
        // README are not read.
        if (line.rfind("|", 0) != 0) break;
        if (line.rfind("|---", 0) == 0) continue;
        // The name starts after "| ", at index 2, and ends before the next " |". For a row such as
        // "| Jump | Space | A |" the find gives 6 and the substring is 4 characters long, "Jump".
        const size_t end = line.find(" |", 2);
        actions.push_back(line.substr(2, end - 2));
    }
    // Without this, a changed heading would leave the list empty and the loop below would pass
    // without checking anything.
    ASSERT_GE(actions.size(), 5u);
    TestWorld tw;
    OpenFromTheMenu(tw);
    std::vector<std::string> shown;
    for (GameObject* o : tw->allObjects())
        if (o->name == "Action")
            if (auto* l = o->GetComponent<Label>()) shown.push_back(l->text);
    // The check goes one way: each README action must be on the page, but an extra label there
    // does not fail.
    for (const std::string& a : actions) {
        SCOPED_TRACE(a);
        EXPECT_NE(std::find(shown.begin(), shown.end(), a), shown.end());
    }
}

// The panel inside the canvas at each window shape, and pictures of it.
TEST(OptionsPanel, FitsTheWindowAtThreeShapes) {
    struct Shape {
        int width, height;
    };
    for (const Shape s : {Shape{1024, 768}, Shape{1280, 720}, Shape{2400, 1080}}) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        TestWorld tw;
        Renderer& renderer = *tw->GetService<Renderer>();
        renderer.SetResolution(s.width, s.height, false);
        OpenFromTheMenu(tw);
        World& w = tw.world();
        GameObject* frame = FindUnder(w, kPanel, "Panel");
        auto* rt = frame->GetComponent<RectTransform>();
        const UiRect r = rt->canvasRect();
        const glm::vec2 canvas = rt->rootCanvas()->size();
        EXPECT_GE(r.min.x, 0.0f);
        EXPECT_GE(r.min.y, 0.0f);
        EXPECT_LE(r.max.x, canvas.x);
        EXPECT_LE(r.max.y, canvas.y);
        // Every row's controls lie inside the frame and clear of the next row.
        const char* rows[] = {"Music", "Effects", "Display", "WindowSize", "LightQuality", "FrameRate",
                              "Difficulty", "AimWithMouse", "DamageNumbers", "ScreenShake", "PlayerName"};
        float above = r.max.y;
        for (const char* row : rows) {
            SCOPED_TRACE(row);
            GameObject* o = FindUnder(w, "MainPage", row);
            ASSERT_NE(o, nullptr);
            float top = -1e9f, bottom = 1e9f;
            for (GameObject* c : o->children())
                if (auto* crt = c->GetComponent<RectTransform>()) {
                    top = std::max(top, crt->canvasRect().max.y);
                    bottom = std::min(bottom, crt->canvasRect().min.y);
                }
            EXPECT_LE(top, above);
            EXPECT_GE(bottom, r.min.y);
            above = bottom;
        }
        const UiRect back = FindUnder(w, "MainPage", "Back")->GetComponent<RectTransform>()->canvasRect();
        EXPECT_GE(above, back.max.y) << "the last row clear of Controls and Back";
        renderer.RenderFrame();
        if (const char* keep = std::getenv("LF_SHOT")) {
            renderer.CaptureScreenshot(std::filesystem::path(keep) / ("options_" + std::to_string(s.width) + ".png"));
            ClickButton(w, kPanel, "Controls");
            renderer.RenderFrame();
            renderer.CaptureScreenshot(std::filesystem::path(keep) / ("controls_" + std::to_string(s.width) + ".png"));
        }
    }
}

// Options chosen in the panel are there when the real program starts again on the same data
// folder; a value damaged out of range is clamped with one warning, once.
TEST(OptionsPanel, OptionsSurviveARestartOfTheRealProgram) {
    TempDir data;
    {
        TestWorld tw(data.path(), 1);
        OpenFromTheMenu(tw);
        World& w = tw.world();
        ASSERT_TRUE(ClickButton(w, "LightQuality", "Low"));
        ASSERT_TRUE(ClickButton(w, "FrameRate", "Toggle"));
        ASSERT_TRUE(ClickButton(w, "Difficulty", "Easy"));
        ASSERT_TRUE(ClickButton(w, "ScreenShake", "Toggle"));
    }
    auto stored = [&] {
        std::ifstream in(data.path() / "settings.json");
        return nlohmann::json::parse(in, nullptr, false);
    };
    {
        nlohmann::json s = stored();
        ASSERT_FALSE(s.is_discarded());
        s[options_key::kMusicVolume] = 250;  // damaged by hand
        std::ofstream(data.path() / "settings.json") << s.dump();
    }
    const std::string args = "--headless --frames 30 --data-dir '" + data.path().string() + "'";
    const ProgramRun first = RunProgramBinary(LF_PROGRAM_PATH, args);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_NE(first.output.find("Options.MusicVolume = 250 is out of range"), std::string::npos) << first.output;
    const std::string shot = (data.path() / "second.png").string();
    const ProgramRun second = RunProgramBinary(LF_PROGRAM_PATH, args + " --screenshot '" + shot + "'");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(second.output.find("out of range"), std::string::npos) << "clamped once, kept clamped";

    const nlohmann::json s = stored();
    EXPECT_EQ(s.value(options_key::kMusicVolume, -1), GameOptions::kMaxVolume);
    EXPECT_EQ(s.value(options_key::kLightQuality, -1), 0);
    EXPECT_EQ(s.value(options_key::kShowFps, -1), 1);
    EXPECT_EQ(s.value(options_key::kDifficulty, -1), 1);

    // And the game reads them at start: the same folder again, as the program's next run.
    TestWorld again(data.path(), 1);
    LaunchGame(again);
    again.StepFrames(2);
    EXPECT_EQ(again->GetService<Renderer>()->qualityLevel(), 0);
    EXPECT_EQ(again->GetService<GameOptions>()->difficulty(), Difficulty::Easy);
    EXPECT_EQ(again->GetService<GameOptions>()->musicVolume(), GameOptions::kMaxVolume);
    EXPECT_FALSE(again->GetService<GameOptions>()->screenShake());
    EXPECT_TRUE(again->GetService<GameOptions>()->damageNumbers()) << "absent: on";
    ASSERT_NE(again->Find("FPSDisplay"), nullptr) << "the frame rate shows from the start";
    EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace lf::testing
