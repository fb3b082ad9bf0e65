// A small match-like scene with the game's own art: floor, walls, a door, a window, heroes,
// zombies, torches in the dark and a few interface elements. It checks what a player would see
// at a few places, and is kept as a picture (LF_TEST_PICTURES) to be looked at by eye.

#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "render_scene.h"

namespace lf::testing {
namespace {

class ShowcaseTest : public RenderScene {};

TEST_F(ShowcaseTest, DarkCastleRoomLitByTorchesWithHeroesZombiesAndInterface) {
    camera->orthographicSize = 5;
    renderer->ambientLight = Color::Hex(0x181824FF);
    for (int x = -9; x <= 9; ++x)
        for (int z = -5; z <= 5; ++z)
            Sprite((x + z) % 2 == 0 ? "floor_flagstone" : "floor_flagstone_b", static_cast<float>(x), static_cast<float>(z));
    for (int x = -9; x <= 9; ++x) {
        if (x != 0) Sprite("wall_stone", static_cast<float>(x), 4.5f).sortingOrder = 1;
        Sprite(x == 5 ? "window_boards" : "wall_stone", static_cast<float>(x), -4.5f).sortingOrder = 1;
    }
    Sprite("door_wood", 0, 4.5f, {1, 1}).sortingOrder = 1;
    Sprite("rug_red", -3, 0, {2, 3});
    Sprite("brazier", -3, 0).sortingOrder = 2;
    Sprite("hero_mage_idle", -1, -1).sortingOrder = 3;
    Sprite("hero_archer_idle", 0.5f, -1.5f, {1, 1}, Color::White(), 30).sortingOrder = 3;
    Sprite("hero_warrior_idle", 1.5f, -0.5f, {1, 1}, Color::White(), -20).sortingOrder = 3;
    const char* zombies[] = {"zombie_1", "zombie_2", "zombie_3", "zombie_4"};
    for (int i = 0; i < 6; ++i)
        Sprite(zombies[i % 4], 3.0f + static_cast<float>(i % 3) * 1.1f, 1.0f + static_cast<float>(i / 3) * 1.4f,
               {1, 1}, i == 2 ? Color::Hex(0xFF8080FF) : Color::White(), 180.0f + static_cast<float>(i) * 25.0f)
            .sortingOrder = 3;
    Sprite("torch", -6, 3.9f).sortingOrder = 2;
    Sprite("torch", 6, 3.9f).sortingOrder = 2;
    Light(-6, 3.4f, 3.5f, {255, 190, 110, 0});
    Light(6, 3.4f, 3.5f, {255, 190, 110, 0});
    Light(-3, 0, 2.5f, {255, 150, 70, 0});
    Light(0.3f, -1, 3.0f, {150, 170, 255, 0});  // the heroes' own light

    GameObject& embers = tw->CreateObject("Embers");
    embers.transform().localPosition = {-3, 0, 0};
    embers.transform().SetLocalEulerAngles({90, 0, 0});
    auto& ps = embers.AddComponent<ParticleSystem>();
    ps.sprite = "particle_ember";
    ps.rateOverTime = 30;
    ps.startSpeedMin = 0.3f;
    ps.startSpeedMax = 0.8f;
    ps.startSizeMin = 0.1f;
    ps.startSizeMax = 0.2f;
    ps.sortingOrder = 4;
    ps.colorOverLifetimeEnd = Color{1, 0.4f, 0.1f, 0};
    tw.StepSeconds(1.0);

    struct Hud : RenderPass {
        void DrawPass(Painter& p, RenderStage) override {
            p.FillRect({20, 20, 300, 22}, Color::Hex(0x1A1614E0));
            p.FillRect({23, 23, 294 * 0.65f, 16}, Color::Hex(0xB8322AFF));
            p.FillRect({20, 46, 300, 12}, Color::Hex(0x1A1614E0));
            p.FillRect({23, 48, 294 * 0.3f, 8}, Color::Hex(0x4A9A5AFF));
            p.DrawText("Round 4", {0, 12, 1280, 40}, TextStyle{30, Color::Hex(0xE8D9B0FF), TextAlign::MiddleCenter, false, true});
            p.DrawText("Zombies: 6", {1080, 20, 180, 30}, TextStyle{20, Color::Hex(0xE8D9B0FF), TextAlign::UpperRight});
        }
    } hud;
    renderer->AddPass(&hud, RenderStage::Interface);
    renderer->RenderFrame();
    Keep("showcase");
    renderer->RemovePass(&hud);

    // Under a torch the floor shows; far from every light it is near black; the interface is
    // drawn in its own colours, unlit.
    EXPECT_GT(Brightness(PixelAtWorld(-6, 2.5f)), 3 * Brightness(PixelAtWorld(-8.5f, -3.5f)));
    EXPECT_LT(Brightness(PixelAtWorld(-8.5f, -3.5f)), 30);
    EXPECT_EQ(renderer->ReadPixel(25, 30), (Color32{0xB8, 0x32, 0x2A, 255}));
    EXPECT_GT(renderer->stats().particles, 5);
    EXPECT_EQ(renderer->stats().lights, 4);
    for (const auto& line : tw->log.lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace lf::testing
