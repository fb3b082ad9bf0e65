// Asset loading: SVG sprites rasterised once per size step, and missing or broken files reported
// once by name without stopping anything.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/render/asset_cache.h"
#include "render_scene.h"

namespace lf::testing {
namespace {

// Checks the asset cache through a renderer drawing a test scene: how often it makes rasters and
// how it reports files it cannot use. Tests that need bad files call UseOwnAssets, which fills dir
// and points the renderer at it; failures are then counted in the test world's log by
// ErrorsNaming. Drawing or loading is repeated on purpose, since only a second attempt can show
// that a raster is reused or an error is not logged again.
class AssetsTest : public RenderScene {
protected:
    // An asset folder of our own with a good sprite, a broken one and a broken material.
    void UseOwnAssets() {
        namespace fs = std::filesystem;
        fs::create_directories(dir.path() / "sprites");
        fs::create_directories(dir.path() / "materials");
        fs::copy_file(fs::path(LF_ASSET_DIR) / "sprites/engine/solid.svg", dir.path() / "sprites/good.svg");
        std::ofstream(dir.path() / "sprites/garbage.svg") << "this is not a picture";
        // Begins like an SVG but stops inside its opening tag, unlike the file above, which never
        // was one.
        std::ofstream(dir.path() / "sprites/cut.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"";
        std::ofstream(dir.path() / "materials/Broken.json") << "{ \"blend\": ";
        std::ofstream(dir.path() / "materials/BadBlend.json") << "{ \"blend\": \"sideways\" }";
        renderer->assets().SetAssetDir(dir.path());
    }
    // Matches part of the text, so passing a file's full path counts the errors about that file
    // alone; warnings are skipped.
    int ErrorsNaming(const std::string& text) {
        int n = 0;
        for (const auto& line : tw->log.lines())
            if (line.level == LogLevel::Error && line.text.find(text) != std::string::npos) ++n;
        return n;
    }
    TempDir dir;
};

TEST_F(AssetsTest, SizeStepsRoundUpToAFewSizesPerOctave) {
    // From 65 to 128 the steps are 8 apart, so 65 gives 72 and 100 gives 104; above 128 the gap
    // doubles and 129 gives 144. Results stay between 4 and 4096, even for 1 or 5000.
    const struct {
        int in, out;
    } cases[] = {{1, 4}, {5, 5}, {8, 8}, {9, 9}, {17, 18}, {64, 64}, {65, 72}, {100, 104}, {129, 144}, {5000, 4096}};
    for (const auto& c : cases) EXPECT_EQ(AssetCache::SizeStep(c.in), c.out) << c.in;
    // Every size from 65 to 128 lands on one of 8 steps.
    std::set<int> steps;
    for (int px = 65; px <= 128; ++px) steps.insert(AssetCache::SizeStep(px));
    EXPECT_EQ(steps.size(), 8u);
}

TEST_F(AssetsTest, SpritesAreRasterisedOncePerSizeNotPerFrame) {
    Sprite("engine/square", 0, 0, {1, 1});
    Sprite("engine/square", 2, 0, {1, 1});  // same picture, same size: shares the raster
    Sprite("engine/circle", -2, 0, {1.5f, 1.5f});
    renderer->RenderFrame();
    const int first = renderer->assets().rasterCount();
    EXPECT_EQ(first, 2);
    for (int i = 0; i < 5; ++i) renderer->RenderFrame();
    EXPECT_EQ(renderer->assets().rasterCount(), first);
    // Zooming out changes the size on screen: one more raster per picture, once.
    camera->orthographicSize = 7;
    // The first frame at the new zoom makes the two rasters and the second must reuse them: the
    // count goes from 2 to 4, not 6.
    renderer->RenderFrame();
    renderer->RenderFrame();
    EXPECT_EQ(renderer->assets().rasterCount(), first + 2);
}

TEST_F(AssetsTest, MissingOrBrokenSpriteIsOneErrorNamingTheFileAndDrawsNothing) {
    UseOwnAssets();
    Sprite("good", 0, 0, {1, 1}, Color::White());
    Sprite("missing", 2, 0);
    Sprite("garbage", -2, 0);
    Sprite("cut", 0, 2);
    // Three frames ask for each bad sprite again, so an error logged per frame would be counted 3
    // times.
    for (int i = 0; i < 3; ++i) renderer->RenderFrame();
    EXPECT_EQ(ErrorsNaming((dir.path() / "sprites/missing.svg").string()), 1);
    EXPECT_EQ(ErrorsNaming((dir.path() / "sprites/garbage.svg").string()), 1);
    EXPECT_EQ(ErrorsNaming((dir.path() / "sprites/cut.svg").string()), 1);
    EXPECT_TRUE(tw.LogContains("Missing sprite file"));
    EXPECT_TRUE(tw.LogContains("Broken sprite file"));
    // The good one still draws; the broken ones leave the background.
    EXPECT_EQ(Brightness(PixelAtWorld(0, 0)), 255);
    EXPECT_EQ(Brightness(PixelAtWorld(2, 0)), 0);
    EXPECT_FALSE(renderer->assets().HasSprite("garbage"));
    EXPECT_TRUE(renderer->assets().HasSprite("good"));
}

TEST_F(AssetsTest, SpriteNamesCannotLeaveTheSpriteFolder) {
    UseOwnAssets();
    // The form of the name is what counts: "good/../good" would end at an existing sprite and is
    // still refused.
    for (const char* name : {"../materials/Broken", "/etc/passwd", "a//b", "good/../good", ""})
        EXPECT_EQ(renderer->assets().Sprite(name, 32, 32), nullptr) << name;
    EXPECT_TRUE(tw.LogContains("is not a file name under"));
}

TEST_F(AssetsTest, MaterialsLoadByNameAndBadOnesAreReportedOnce) {
    auto light = renderer->LoadMaterial("RadialLight");
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->lightMap);
    EXPECT_EQ(light->blend, BlendMode::Additive);
    EXPECT_EQ(light->texture, "@radial");
    EXPECT_EQ(renderer->LoadMaterial("RadialLight"), light);  // shared

    UseOwnAssets();
    // The two rounds cover bad JSON, valid JSON with an unknown blend and a file that does not
    // exist; a second failed load must not log again.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(renderer->LoadMaterial("Broken"), nullptr);
        EXPECT_EQ(renderer->LoadMaterial("BadBlend"), nullptr);
        EXPECT_EQ(renderer->LoadMaterial("Nowhere"), nullptr);
    }
    EXPECT_EQ(ErrorsNaming((dir.path() / "materials/Broken.json").string()), 1);
    EXPECT_EQ(ErrorsNaming((dir.path() / "materials/BadBlend.json").string()), 1);
    EXPECT_EQ(ErrorsNaming((dir.path() / "materials/Nowhere.json").string()), 1);
}

TEST_F(AssetsTest, DejaVuIsFoundAndAMissingFontIsOneError) {
    std::string error;
    const auto path = FindFontFile(kFontRegular, renderer->assets().assetDir(), error);
    EXPECT_TRUE(std::filesystem::exists(path)) << error;
    EXPECT_NE(renderer->assets().GetFont(20), nullptr);
    EXPECT_NE(renderer->assets().GetFont(20, true), nullptr);

    // A failed search returns an empty path and puts the reason, with the face's name, into error.
    EXPECT_TRUE(FindFontFile("NoSuchFace.ttf", renderer->assets().assetDir(), error).empty());
    EXPECT_NE(error.find("NoSuchFace.ttf"), std::string::npos);
}

}  // namespace
}  // namespace lf::testing
