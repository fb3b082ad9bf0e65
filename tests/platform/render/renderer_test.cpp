// What a player sees: sprites where the world says, tinted; darkness lifted only under lights.

#include <gtest/gtest.h>

#include "render_scene.h"

namespace lf::testing {
namespace {

class RendererTest : public RenderScene {};

TEST_F(RendererTest, SpriteAppearsAtItsWorldPositionTinted) {
    Sprite("engine/solid", 2, 1, {1, 1}, Color::Hex(0xC03030FF));
    Sprite("engine/solid", -3, -2, {2, 1}, Color{0.2f, 0.4f, 1.0f, 0.5f});
    renderer->RenderFrame();
    Keep("sprite_tinted");

    // 72 pixels per unit around the centre (640, 360): world (2, 1) is pixel (784, 288).
    EXPECT_EQ(camera->WorldToScreenPoint({2, 0, 1}), glm::vec2(784, 288));
    const Color32 red = renderer->ReadPixel(784, 288);
    EXPECT_NEAR(red.r, 0xC0, 2);
    EXPECT_NEAR(red.g, 0x30, 2);
    EXPECT_NEAR(red.b, 0x30, 2);
    // Just outside its half-unit edge: background.
    EXPECT_EQ(Brightness(renderer->ReadPixel(784 + 40, 288)), 0);
    EXPECT_EQ(Brightness(renderer->ReadPixel(784, 288 - 40)), 0);
    // Half-transparent blue over black: half its colour. It is 2 wide, 1 high.
    const Color32 blue = PixelAtWorld(-3.9f, -2);
    EXPECT_NEAR(blue.b, 128, 3);
    EXPECT_NEAR(blue.g, 51, 3);
    EXPECT_EQ(Brightness(PixelAtWorld(-3, -2.6f)), 0);
}

TEST_F(RendererTest, HigherSortingOrderDrawsOnTopWhateverTheCreationOrder) {
    Sprite("engine/solid", 0, 0, {2, 2}, Color::Hex(0x00FF00FF)).sortingOrder = 5;
    Sprite("engine/solid", 0, 0, {2, 2}, Color::Hex(0xFF0000FF)).sortingOrder = 1;
    renderer->RenderFrame();
    const Color32 c = PixelAtWorld(0, 0);
    EXPECT_GT(c.g, 250);
    EXPECT_LT(c.r, 5);
}

TEST_F(RendererTest, DarkSceneIsBrightenedOnlyWhereALightMeshLies) {
    // A grey floor across the view, darkness, and one light of radius 2 at (-3, 0).
    Sprite("engine/solid", 0, 0, {20, 12}, Color::Hex(0xB0B0B0FF));
    renderer->ambientLight = Color{0.1f, 0.1f, 0.12f, 1};
    Light(-3, 0, 2.0f);
    renderer->RenderFrame();
    Keep("light_map");

    const int lit = Brightness(PixelAtWorld(-3, 0));
    const int edge = Brightness(PixelAtWorld(-3 + 1.2f, 0));
    const int dark = Brightness(PixelAtWorld(3, 0));
    const int justOutside = Brightness(PixelAtWorld(-3 + 2.2f, 0));
    EXPECT_GT(lit, 160);             // the floor's own grey, fully lit
    EXPECT_GT(edge, dark + 10);      // falling off towards the rim
    EXPECT_LT(edge, lit);
    EXPECT_LT(dark, 25);             // ambient only: 0.1 of the grey
    EXPECT_EQ(justOutside, dark);    // nothing outside the mesh
    EXPECT_EQ(renderer->stats().lights, 1);
}

TEST_F(RendererTest, LightOutsideEveryCameraIsNotVisibleAndNotDrawn) {
    renderer->ambientLight = Color{0.1f, 0.1f, 0.1f, 1};
    MeshRenderer& inView = Light(0, 0, 1);
    MeshRenderer& far = Light(40, 0, 1);
    EXPECT_TRUE(inView.isVisible());
    EXPECT_FALSE(far.isVisible());
    renderer->RenderFrame();
    EXPECT_EQ(renderer->stats().lights, 1);
    // A second camera over the far light makes it visible; a disabled one does not.
    GameObject& mapCam = tw->CreateObject("Map Camera");
    mapCam.transform().localPosition = {40, 10, 0};
    Camera& second = mapCam.AddComponent<Camera>();
    second.isMain = false;
    second.viewport = {0.75f, 0, 0.25f, 0.25f};
    EXPECT_TRUE(far.isVisible());
    EXPECT_EQ(renderer->mainCamera(), camera);
    second.SetEnabled(false);
    EXPECT_FALSE(far.isVisible());
    inView.SetEnabled(false);
    EXPECT_FALSE(inView.isVisible());
}

TEST_F(RendererTest, WorldAndScreenPointsRoundTripAndFollowTheCamera) {
    camera->transform().localPosition = {10, 10, -4};
    camera->orthographicSize = 8;
    const glm::vec3 w{13.5f, 0, -1.25f};
    const glm::vec2 s = camera->WorldToScreenPoint(w);
    EXPECT_GT(s.x, 640);  // world +X is screen right
    EXPECT_LT(s.y, 360);  // world +Z is screen up
    const glm::vec3 back = camera->ScreenToWorldPoint(s);
    EXPECT_NEAR(back.x, w.x, 1e-4);
    EXPECT_NEAR(back.z, w.z, 1e-4);
    EXPECT_EQ(camera->ScreenToWorldPoint({640, 360}), glm::vec3(10, 0, -4));
}

}  // namespace
}  // namespace lf::testing
