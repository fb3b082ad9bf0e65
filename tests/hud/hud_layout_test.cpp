// The HUD's layout in the real match scene on every window shape, from 4:3 (1024 x 768) through
// 16:9 to wide phones (2400 x 1080, 2960 x 1440): nothing overlaps, everything lies on screen,
// and pictures of the first pick's panel are rendered (LF_SHOT=<folder> keeps them).
#include <cstdlib>
#include <filesystem>

#include "game/game.h"
#include "hud_fixture.h"
#include "platform/program.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui.h"
#include "shared/names.h"

namespace lf::testing {
namespace {

UiRect RectOf(const Ref<GameObject>& o) { return o->GetComponent<RectTransform>()->canvasRect(); }
bool Overlap(const UiRect& a, const UiRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(HudLayout, NothingOverlapsOnAnyWindowShape) {
    TestWorld tw;
    World& w = tw.world();
    w.settings.SetInt(settings_key::kCharacter, static_cast<int>(Character::Mage));
    RegisterGame(w, ProgramOptions{});
    ASSERT_TRUE(w.scenes.LoadScene(scene_name::kMatch));
    tw.StepFrames(1);
    auto* hud = w.Find(object_name::kInputManager)->GetComponent<InputManager>();
    Renderer& renderer = *w.GetService<Renderer>();
    const char* keep = std::getenv("LF_SHOT");
    const auto shot = [&](const char* name, glm::ivec2 size) {
        const std::filesystem::path dir = keep != nullptr ? std::filesystem::path(keep) : tw.dataDir();
        EXPECT_TRUE(renderer.CaptureScreenshot(dir / (std::string(name) + "_" + std::to_string(size.x) + ".png")));
    };
    tw.StepSeconds(1.5);  // the first pick's panel is open and shown in full
    for (glm::ivec2 size : {glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(1920, 1080),
                            glm::ivec2(2400, 1080), glm::ivec2(2960, 1440)}) {
        SCOPED_TRACE(size.x);
        ASSERT_TRUE(renderer.SetResolution(size.x, size.y, false));
        tw.StepFrames(1);
        shot("hud_panel", size);
        EXPECT_FLOAT_EQ(hud->panel.levelUPMenu->GetComponent<CanvasGroup>()->alpha, 1.0f) << "shown in full";
        const glm::vec2 canvas = hud->panel.levelUPMenu->GetComponent<RectTransform>()->rootCanvas()->size();
        const UiRect screen{{0, 0}, canvas};
        const auto inside = [&](const UiRect& r, const UiRect& outer) {
            return r.min.x >= outer.min.x && r.min.y >= outer.min.y && r.max.x <= outer.max.x && r.max.y <= outer.max.y;
        };
        // The panel's parts within the panel and apart.
        const UiRect panel = RectOf(hud->panel.levelUPMenu);
        EXPECT_TRUE(inside(panel, screen));
        const Ref<GameObject> parts[] = {hud->panel.Level1Mage, Ref<GameObject>(hud->panel.DescriptionText->parent()),
                                         hud->panel.LevelItButton, hud->panel.ExitLevelUpButton, hud->panel.PassiveActiveText,
                                         hud->panel.CurrentLevelText};
        for (size_t i = 0; i < std::size(parts); ++i) {
            EXPECT_TRUE(inside(RectOf(parts[i]), panel)) << parts[i]->name;
            for (size_t j = i + 1; j < std::size(parts); ++j)
                EXPECT_FALSE(Overlap(RectOf(parts[i]), RectOf(parts[j]))) << parts[i]->name << " / " << parts[j]->name;
        }
        // The playing controls on screen and apart (buttons of one slot share it, one is shown).
        const Ref<GameObject> controls[] = {hud->healthBar, hud->expBar,   hud->buttons.levelUPButton,  hud->flow.ExitButton,
                                            hud->buttons.botonBasicMage, hud->buttons.botonSpell1Mage, hud->buttons.botonSpell2Mage,
                                            hud->buttons.botonArreglar, hud->TextBox};
        for (size_t i = 0; i < std::size(controls); ++i) {
            EXPECT_TRUE(inside(RectOf(controls[i]), screen)) << controls[i]->name;
            for (size_t j = i + 1; j < std::size(controls); ++j)
                EXPECT_FALSE(Overlap(RectOf(controls[i]), RectOf(controls[j])))
                    << controls[i]->name << " / " << controls[j]->name;
        }
        // The round labels of the top row lie on screen, apart from each other (each is wide
        // enough for its longest text) and clear of the bars and the pause button.
        UiRect row[3];
        int n = 0;
        for (const char* label : {"RoundText", "KillsText", "ZombiesAliveText"}) {
            GameObject* o = nullptr;  // hidden with the top bars until round 1: not findable by name
            for (GameObject* any : w.allObjects())
                if (any->name == label) o = any;
            ASSERT_NE(o, nullptr) << label;
            const UiRect r = o->GetComponent<RectTransform>()->canvasRect();
            EXPECT_TRUE(inside(r, screen)) << label;
            EXPECT_GE(r.size().x, 280.0f) << label << ": room for \"Zombies Alive: 100\"";
            for (const Ref<GameObject>& c : {hud->healthBar, hud->flow.ExitButton, hud->buttons.levelUPButton}) {
                EXPECT_FALSE(Overlap(r, RectOf(c))) << label;
            }
            for (int i = 0; i < n; ++i) EXPECT_FALSE(Overlap(r, row[i])) << label;
            row[n++] = r;
        }
    }
}

}  // namespace
}  // namespace lf::testing
