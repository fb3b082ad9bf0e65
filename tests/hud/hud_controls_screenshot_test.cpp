// The match HUD as a player sees it, rendered offscreen from the real match scene on every window
// shape from 4:3 to the widest phones, and read at known pixels: a cooling action button
// keeps its shape and shows its countdown inside itself on a dark disc, keyboard hints appear
// only after a key is pressed, and the level-up button is large, by the right thumb and pulsing.
// LF_SHOT=<folder> keeps the pictures.

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/game.h"
#include "hud/botonconcd.h"
#include "hud_fixture.h"
#include "platform/input/input.h"
#include "platform/program.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

int Brightness(const Color32& c) { return (c.r + c.g + c.b) / 3; }
int Distance(const Color32& a, const Color32& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A control's square on the screen, in window pixels (y down).
struct ScreenBox {
    glm::vec2 centre;
    float size;  // width
};

class HudControlShots : public ::testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        w.settings.SetInt(settings_key::kCharacter, static_cast<int>(Character::Mage));
        RegisterGame(w, ProgramOptions{});
        ASSERT_TRUE(w.scenes.LoadScene(scene_name::kMatch));
        tw.StepFrames(1);
        renderer = w.GetService<Renderer>();
        ASSERT_TRUE(renderer->SetResolution(GetParam().x, GetParam().y, false));
        hud = w.Find(object_name::kInputManager)->GetComponent<InputManager>();
        // The first pick as a player makes it: the panel's skill, "Level it!", the close button.
        tw.StepSeconds(1.5);
        hud->SkillInfoPressed(0);
        hud->panel.LevelItButton->GetComponent<Button>()->Click();
        hud->panel.ExitLevelUpButton->GetComponent<Button>()->Click();
        tw.StepSeconds(0.6);
        ASSERT_TRUE(hud->flow.started);
        ASSERT_TRUE(hud->buttons.botonBasicMage->activeInHierarchy());
    }

    ScreenBox Box(const Ref<GameObject>& o) {
        auto* rect = o->GetComponent<RectTransform>();
        const UiRect r = rect->canvasRect();
        const Canvas* canvas = rect->rootCanvas();
        Ui& ui = *w.GetService<Ui>();
        const glm::vec2 a = ui.CanvasToScreen(r.min, canvas), b = ui.CanvasToScreen(r.max, canvas);
        return {(a + b) * 0.5f, std::abs(b.x - a.x)};
    }
    Color32 At(glm::vec2 p) { return renderer->ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
    void Draw(const std::string& name) {
        renderer->RenderFrame();
        if (const char* keep = std::getenv("LF_SHOT"))
            renderer->CaptureScreenshot(std::filesystem::path(keep) / (name + "_" + std::to_string(GetParam().x) + ".png"));
    }
    void Press(Input::Device device) {
        Input& input = *w.GetService<Input>();
        SDL_Event e{};
        if (device == Input::Device::Keyboard) {
            e.type = SDL_KEYDOWN;
            e.key.keysym.scancode = SDL_SCANCODE_F9;  // bound to nothing
            input.HandleEvent(e);
            e.type = SDL_KEYUP;
        } else {
            e.type = SDL_FINGERDOWN;
            e.tfinger.touchId = 7;
            e.tfinger.fingerId = 1;
            e.tfinger.x = 0.5f;  // the middle of the map: no control there
            e.tfinger.y = 0.5f;
            input.HandleEvent(e);
            e.type = SDL_FINGERUP;
        }
        input.HandleEvent(e);
        tw.StepFrames(1);
    }

    TestWorld tw;
    World& w = tw.world();
    Renderer* renderer = nullptr;
    InputManager* hud = nullptr;
};

TEST_P(HudControlShots, CoolingButtonKeepsItsShapeAndItsCountdownInside) {
    GameObject& button = *hud->buttons.botonBasicMage;
    auto* cd = button.GetComponent<botonconcd>();
    const ScreenBox box = Box(hud->buttons.botonBasicMage);
    const glm::vec2 rim = box.centre - glm::vec2(box.size * 0.39f, 0.0f);  // the bronze rim, left

    button.SetActive(false);
    Draw("hud_no_button");
    const Color32 behind = At(rim);
    button.SetActive(true);
    cd->PonerEnCd(14.41f);  // nothing refilled yet: only the back shows
    tw.StepFrames(1);
    Draw("hud_cooling");
    const Color32 cooling = At(rim);
    EXPECT_GT(Distance(cooling, behind), 40) << "the cooling button's rim still shows over the map";
    EXPECT_GT(cooling.r, cooling.b + 15) << "in dim bronze";
    EXPECT_LT(Brightness(At(box.centre + glm::vec2(0.0f, box.size * 0.26f))), 70)
        << "a dark disc behind the countdown";
    // The digits ("14.41") are white and lie inside the disc, not across the button's edge.
    int white = 0;
    for (int x = static_cast<int>(box.centre.x - box.size); x <= static_cast<int>(box.centre.x + box.size); ++x) {
        const Color32 c = At({static_cast<float>(x), box.centre.y});
        if (c.r < 225 || c.g < 225 || c.b < 225) continue;
        ++white;
        EXPECT_LT(std::abs(x - box.centre.x), box.size * 0.35f) << "a digit outside the disc at x " << x;
    }
    EXPECT_GT(white, 5) << "the countdown is drawn";

    tw.StepSeconds(15.0);
    Draw("hud_ready");
    EXPECT_TRUE(button.GetComponent<Button>()->interactable);
    EXPECT_GT(Brightness(At(rim)), 60) << "the full face's bronze rim";
}

TEST_P(HudControlShots, KeyboardHintsAppearOnlyAfterAKeyIsPressed) {
    const ScreenBox box = Box(hud->buttons.botonBasicMage);
    const float unit = box.size / 170.0f;  // window pixels per canvas unit
    const glm::vec2 hint = box.centre + glm::vec2(0.0f, box.size * 0.5f - 4.0f * unit);
    // The hint's area, pixel by pixel, to compare pictures.
    const auto area = [&] {
        std::vector<Color32> pixels;
        for (int dx = -40; dx <= 40; ++dx)
            for (int dy = -8; dy <= 8; ++dy) pixels.push_back(At(hint + glm::vec2(dx, dy) * unit));
        return pixels;
    };
    const auto changed = [](const std::vector<Color32>& a, const std::vector<Color32>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += Distance(a[i], b[i]) > 60;
        return n;
    };
    const auto* label = hud->buttons.botonBasicMage->FindChild("Key")->GetComponent<Label>();
    ASSERT_EQ(label->text, "Space");

    Draw("hud_hint_none");
    EXPECT_FALSE(label->enabled()) << "no key pressed yet: a touch player sees no keys";
    const std::vector<Color32> none = area();
    Press(Input::Device::Keyboard);
    Draw("hud_hint_keyboard");
    EXPECT_TRUE(label->enabled());
    EXPECT_GT(changed(none, area()), 20) << "\"Space\" is drawn under the button";
    Press(Input::Device::Touch);
    Draw("hud_hint_touch");
    EXPECT_FALSE(label->enabled()) << "a touch hides the keys again";
    EXPECT_EQ(changed(none, area()), 0);
}

TEST_P(HudControlShots, LevelUpButtonIsLargeByTheRightThumbAndPulses) {
    hud->ActivarLevelUP(2);
    GameObject& button = *hud->buttons.levelUPButton;
    ASSERT_TRUE(button.activeInHierarchy());
    const auto* rect = button.GetComponent<RectTransform>();
    EXPECT_GE(rect->canvasRect().size().x, 100.0f) << "canvas units";
    const glm::vec2 screen = GetParam();
    const ScreenBox box = Box(hud->buttons.levelUPButton);
    EXPECT_GT(box.centre.x, screen.x * 0.6f) << "on the right, where the action buttons are";
    EXPECT_GT(box.centre.y, screen.y * 0.25f) << "below the top row";
    EXPECT_LT(box.centre.x + box.size * 0.6f, screen.x);
    EXPECT_LT(box.centre.y + box.size * 0.6f, screen.y);

    // A pulse: the button grows and shrinks and its gold glow brightens and fades.
    float smallest = 10.0f, largest = 0.0f;
    int dimmest = 1000, brightest = 0;
    for (int i = 0; i < 12; ++i) {
        tw.StepSeconds(0.08);
        Draw("hud_levelup");
        const float s = button.transform().localScale.x;
        smallest = std::min(smallest, s);
        largest = std::max(largest, s);
        const Color32 glow = At(box.centre + glm::vec2(box.size * 0.3f, 0.0f));  // beside the icon
        dimmest = std::min(dimmest, static_cast<int>(glow.r));
        brightest = std::max(brightest, static_cast<int>(glow.r));
    }
    EXPECT_GT(largest - smallest, 0.06f);
    EXPECT_GT(brightest - dimmest, 40) << "the glow";
    hud->DesactivarLevelUP();
    EXPECT_FALSE(button.activeInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Windows, HudControlShots,
                         ::testing::Values(glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(1920, 1080),
                                           glm::ivec2(2400, 1080), glm::ivec2(2960, 1440)),
                         [](const auto& info) { return std::to_string(info.param.x) + "x" + std::to_string(info.param.y); });

}  // namespace
}  // namespace lf::testing
