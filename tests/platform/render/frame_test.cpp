// The frame as a whole: flat sprites turning with their object, several cameras, blur, light map
// paths, resolution, and screenshots into the data folder.

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "platform/render/blur_effect.h"
#include "render_scene.h"

namespace lf::testing {
namespace {

class FrameTest : public RenderScene {};

TEST_F(FrameTest, FlatSpriteTurnsWithItsYawLikeTheObjectDoes) {
    // The arrow's head is wider than its shaft, and it points to the picture's top: world +Z at
    // yaw 0, world +X at yaw 90. Count lit pixels across the arrow just before and after its
    // middle, along the way it should point.
    auto litAcross = [&](glm::vec2 at, glm::vec2 along) {
        int n = 0;
        for (float t = -1.0f; t <= 1.0f; t += 0.02f)
            if (Brightness(PixelAtWorld(at.x + along.x * t, at.y + along.y * t)) > 100) ++n;
        return n;
    };
    SpriteRenderer& arrow = Sprite("engine/arrow", 0, 0, {2, 2});
    renderer->RenderFrame();
    EXPECT_GT(litAcross({0, 0.2f}, {1, 0}), litAcross({0, -0.2f}, {1, 0}) + 15);
    arrow.transform().SetLocalEulerAngles({90, 90, 0});
    renderer->RenderFrame();
    Keep("arrow_yaw90");
    EXPECT_GT(litAcross({0.2f, 0}, {0, 1}), litAcross({-0.2f, 0}, {0, 1}) + 15);
}

TEST_F(FrameTest, OnlyEnabledCamerasDrawEachInsideItsViewport) {
    Sprite("engine/solid", 0, 0, {1, 1}, Color::Hex(0xFF0000FF));
    GameObject& mapObject = tw->CreateObject("Map Camera");
    mapObject.transform().localPosition = {0, 10, 0};
    Camera& map = mapObject.AddComponent<Camera>();
    map.isMain = false;
    map.depth = 1;
    map.orthographicSize = 20;
    map.viewport = {0.75f, 0.0f, 0.25f, 0.25f};  // top-right corner
    map.backgroundColor = Color::Hex(0x204020FF);
    renderer->RenderFrame();
    // The map camera's corner shows its own background and, small, the sprite at its centre.
    EXPECT_EQ(renderer->ReadPixel(1000, 20), (Color32{0x20, 0x40, 0x20, 255}));
    EXPECT_GT(renderer->ReadPixel(1120, 90).r, 200);
    map.SetEnabled(false);
    renderer->RenderFrame();
    EXPECT_EQ(Brightness(renderer->ReadPixel(1000, 20)), 0);
    camera->SetEnabled(false);
    renderer->RenderFrame();
    EXPECT_EQ(renderer->ReadPixel(640, 360).r, 0);  // no camera: nothing drawn
}

TEST_F(FrameTest, BlurSoftensTheMainCameraWhileEnabled) {
    Sprite("engine/solid", 0, 0, {2, 2}, Color::White());
    BlurEffect& blur = camera->gameObject().AddComponent<BlurEffect>();
    blur.SetEnabled(false);
    renderer->RenderFrame();
    // Sharp edge: full white one pixel inside, black one pixel outside (x = 640 +- 72).
    EXPECT_EQ(Brightness(renderer->ReadPixel(640 + 70, 360)), 255);
    EXPECT_EQ(Brightness(renderer->ReadPixel(640 + 74, 360)), 0);
    blur.SetEnabled(true);
    renderer->RenderFrame();
    Keep("blur");
    const int inside = Brightness(renderer->ReadPixel(640 + 66, 360));
    const int outside = Brightness(renderer->ReadPixel(640 + 80, 360));
    EXPECT_LT(inside, 250);
    EXPECT_GT(outside, 5);
    EXPECT_GT(Brightness(renderer->ReadPixel(640, 360)), 200);  // the middle stays bright
}

TEST_F(FrameTest, BothLightMapPathsLightTheSamePlaces) {
    Sprite("engine/solid", 0, 0, {20, 12}, Color::Hex(0xC0C0C0FF));
    renderer->ambientLight = Color{0.1f, 0.1f, 0.1f, 1};
    Light(-2, 0, 2.0f, {255, 200, 120, 0});
    Light(2.5f, 1, 1.5f, {120, 160, 255, 0});
    for (int quality = 0; quality <= 2; ++quality) {
        renderer->SetQualityLevel(quality);
        renderer->lightMapOnCpu = true;
        renderer->RenderFrame();
        if (quality == 2) Keep("two_lights");
        const Color32 cpuA = PixelAtWorld(-2, 0), cpuB = PixelAtWorld(2.5f, 1.5f), cpuDark = PixelAtWorld(0, -4);
        renderer->lightMapOnCpu = false;  // SDL_RenderGeometry into a target texture
        renderer->RenderFrame();
        const Color32 gpuA = PixelAtWorld(-2, 0), gpuB = PixelAtWorld(2.5f, 1.5f), gpuDark = PixelAtWorld(0, -4);
        EXPECT_NEAR(cpuA.r, gpuA.r, 12) << quality;
        EXPECT_NEAR(cpuA.b, gpuA.b, 12) << quality;
        EXPECT_NEAR(cpuB.b, gpuB.b, 12) << quality;
        EXPECT_NEAR(cpuDark.r, gpuDark.r, 2) << quality;  // ambient only (rounding differs)
        EXPECT_GT(cpuA.r, cpuA.b + 40);  // warm light
        EXPECT_GT(cpuB.b, cpuB.r + 15);  // cold light
    }
}

TEST_F(FrameTest, ScreenshotLandsInTheDataFolderAndShowsTheFrame) {
    Sprite("engine/solid", 0, 0, {2, 2}, Color::Hex(0x40C040FF));
    ASSERT_TRUE(renderer->CaptureScreenshot("Game1.png"));
    const auto file = tw.dataDir() / "Game1.png";
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 1280);
    EXPECT_EQ(png->h, 720);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32 centre = static_cast<const Uint32*>(rgba->pixels)[360 * (rgba->pitch / 4) + 640];
    EXPECT_EQ(centre & 0xFFFFFFu, 0x40C040u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);
    EXPECT_FALSE(std::filesystem::exists(tw.dataDir() / "Game1.png.part"));
}

TEST_F(FrameTest, ScreenshotNamesThatLeaveTheDataFolderOrCannotBeWrittenFail) {
    EXPECT_FALSE(renderer->CaptureScreenshot("../escape.png"));
    EXPECT_FALSE(std::filesystem::exists(tw.dataDir().parent_path() / "escape.png"));
    EXPECT_TRUE(tw.LogContains("leaves the data folder"));
    EXPECT_FALSE(renderer->CaptureScreenshot(tw.dataDir() / "no-such-folder" / "x.png"));
    EXPECT_TRUE(tw.LogContains("could not be saved"));
}

TEST_F(FrameTest, ResolutionChangesThePictureAndKeepsCamerasAndInterfaceInIt) {
    Sprite("engine/solid", 0, 0, {1, 1}, Color::White());
    Sprite("engine/solid", 3, 0, {2, 2}, Color::White());
    renderer->ambientLight = Color{0.1f, 0.1f, 0.1f, 1};
    Light(3, 0, 1.5f);
    Light(0, 0, 1.5f);
    renderer->RenderFrame();  // textures and light material made for the old picture
    EXPECT_EQ(renderer->screenSize(), glm::ivec2(1280, 720));
    EXPECT_EQ(renderer->displaySize(), glm::ivec2(1280, 720));  // headless: the picture
    ASSERT_TRUE(renderer->SetResolution(1024, 576, true));
    EXPECT_EQ(renderer->screenSize(), glm::ivec2(1024, 576));
    renderer->RenderFrame();
    // Same view: the camera still shows 10 units of height, centred.
    EXPECT_EQ(camera->WorldToScreenPoint({0, 0, 0}), glm::vec2(512, 288));
    EXPECT_FLOAT_EQ(camera->pixelsPerUnit(), 57.6f);
    EXPECT_EQ(Brightness(renderer->ReadPixel(512, 288)), 255);
    EXPECT_LT(Brightness(renderer->ReadPixel(512 + 35, 288)), 40);
    EXPECT_GT(Brightness(PixelAtWorld(3, 0)), 200);  // the light still lights its floor
}

TEST_F(FrameTest, QualityIsClampedAndWarmupPreparesTheLightMaterial) {
    renderer->SetQualityLevel(7);
    EXPECT_EQ(renderer->qualityLevel(), 2);
    renderer->SetQualityLevel(-1);
    EXPECT_EQ(renderer->qualityLevel(), 0);
    renderer->WarmupShaders();
    EXPECT_TRUE(tw.LogContains("Renderer warmed up"));
    EXPECT_NE(renderer->LoadMaterial("RadialLight"), nullptr);
}

TEST_F(FrameTest, HeadlessWorldsDrawOnlyWhenAsked) {
    Sprite("engine/solid", 0, 0, {1, 1}, Color::White());
    tw.StepFrames(3);
    EXPECT_EQ(Brightness(renderer->ReadPixel(640, 360)), 0);
    renderer->drawEveryFrame = true;
    tw.StepFrames(1);
    EXPECT_EQ(Brightness(renderer->ReadPixel(640, 360)), 255);
}

}  // namespace
}  // namespace lf::testing
