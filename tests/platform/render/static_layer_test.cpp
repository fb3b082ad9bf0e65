// The map's fixed art through one composed picture: the same frame as the sprites drawn one by
// one, composed again only when what it shows changes.

#include <gtest/gtest.h>

#include <vector>

#include "render_scene.h"

namespace lf::testing {
namespace {

class StaticLayerTest : public RenderScene {
protected:
    // A floor of two kinds of tiles a hair larger than their grid (as the map lays them), candles
    // over it, and a crate that is not fixed art.
    void SetUp() override {
        RenderScene::SetUp();
        camera->backgroundColor = Color::Hex(0x203040FF);
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 16; ++col) {
                SpriteRenderer& tile = Sprite((row + col) % 3 == 0 ? "floor_grass" : "floor_flagstone",
                                              static_cast<float>(col) - 7.5f, static_cast<float>(row) - 5.5f,
                                              {1.02f, 1.02f});
                tile.sortingOrder = -100;
                tile.isStatic = true;
                tiles.push_back(&tile);
            }
        for (float x : {-4.3f, 0.6f, 3.2f}) {
            SpriteRenderer& decor = Sprite("candles", x, 1.3f, {0.8f, 0.8f});
            decor.sortingOrder = -50;
            decor.isStatic = true;
        }
        Sprite("crate", 1.0f, -1.0f, {1.2f, 1.2f}).sortingOrder = 5;
    }

    std::vector<Color32> Frame(bool composed) {
        renderer->composeStaticLayer = composed;
        renderer->RenderFrame();
        const glm::ivec2 size = renderer->screenSize();
        std::vector<Color32> out;
        out.reserve(static_cast<size_t>(size.x * size.y));
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) out.push_back(renderer->ReadPixel(x, y));
        return out;
    }

    // Pixels of `picture` unlike those of `reference`. With `within` > 0 a pixel may match any of
    // the reference's within that many pixels of its place. Not counted: the first row and column
    // of tiles, cut by the view's top and left edges (the one-by-one drawing rounds their negative
    // places towards zero, the picture down) and, with `seams`, pixels within two of a seam where
    // neighbouring tiles overlap (a pixel more or less of either may show there).
    int Unlike(const std::vector<Color32>& picture, const std::vector<Color32>& reference, int within, bool seams) {
        const glm::ivec2 size = renderer->screenSize();
        const float edge = 1.02f * camera->pixelsPerUnit() + 1.0f;
        const float seam = 2.0f / camera->pixelsPerUnit();
        auto same = [](Color32 a, Color32 b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
        int unlike = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                if (static_cast<float>(x) < edge || static_cast<float>(y) < edge) continue;
                if (seams) {
                    const glm::vec3 w = camera->ScreenToWorldPoint({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f});
                    // The tiles' edges lie on whole units.
                    if (std::fabs(w.x - std::round(w.x)) < seam || std::fabs(w.z - std::round(w.z)) < seam) continue;
                }
                const Color32 p = picture[static_cast<size_t>(y * size.x + x)];
                bool found = false;
                for (int dy = -within; dy <= within && !found; ++dy)
                    for (int dx = -within; dx <= within && !found; ++dx) {
                        const int rx = x + dx, ry = y + dy;
                        found = rx >= 0 && ry >= 0 && rx < size.x && ry < size.y &&
                                same(p, reference[static_cast<size_t>(ry * size.x + rx)]);
                    }
                unlike += found ? 0 : 1;
            }
        return unlike;
    }

    int ComposesOfOneFrame() {
        renderer->composeStaticLayer = true;
        renderer->RenderFrame();
        return renderer->stats().staticComposes;
    }

    std::vector<SpriteRenderer*> tiles;
};

TEST_F(StaticLayerTest, TheComposedFrameIsTheTileByTileOne) {
    camera->transform().localPosition = {0.31f, 10, -0.17f};  // off the pixel grid
    const std::vector<Color32> oneByOne = Frame(false);
    const std::vector<Color32> composed = Frame(true);
    Keep("static_layer_composed");
    EXPECT_EQ(renderer->stats().staticComposes, 1);
    EXPECT_EQ(renderer->stats().staticSprites, static_cast<int>(tiles.size()) + 3);
    EXPECT_EQ(renderer->stats().sprites, 1) << "the crate alone drawn by itself";
    EXPECT_EQ(Unlike(composed, oneByOne, 0, false), 0)
        << "in the frame it is composed, every sprite lands on its own pixels";

    // The camera follows on by fractions of a pixel: the picture moves with it to whole pixels.
    for (const glm::vec3 step : {glm::vec3(0.0137f, 0, 0.0071f), glm::vec3(-0.4f, 0, 0.26f)}) {
        camera->transform().localPosition += step;
        const std::vector<Color32> moved = Frame(true);
        EXPECT_EQ(renderer->stats().staticComposes, 0);
        // Away from the seams every pixel is within one of where it was drawn, but for the rim of
        // the crate, blended over a floor that may sit a pixel off: a few hundred at most.
        EXPECT_LT(Unlike(moved, Frame(false), 1, true), static_cast<int>(moved.size()) / 1000);
    }
}

TEST_F(StaticLayerTest, ComposedAgainOnlyWhenWhatItShowsChanges) {
    EXPECT_EQ(ComposesOfOneFrame(), 1);
    EXPECT_EQ(ComposesOfOneFrame(), 0) << "nothing changed";
    camera->transform().localPosition += glm::vec3(0.5f, 0, 0.3f);
    EXPECT_EQ(ComposesOfOneFrame(), 0) << "a step, inside the picture's margin";
    camera->transform().localPosition += glm::vec3(4.0f, 0, 0);
    EXPECT_EQ(ComposesOfOneFrame(), 1) << "the view left the picture";
    // A zoom where no picture is a whole number of pixels wide: at such a size float rounding
    // alone flips a picture between two sizes from frame to frame, drawn one by one or not.
    camera->orthographicSize = 4.6f;
    EXPECT_EQ(ComposesOfOneFrame(), 1) << "a zoom";
    tiles[40]->MarkChanged();
    EXPECT_EQ(ComposesOfOneFrame(), 1) << "an edit announced";
    camera->backgroundColor = Color::Hex(0x000000FF);
    EXPECT_EQ(ComposesOfOneFrame(), 1) << "another background";
    EXPECT_EQ(ComposesOfOneFrame(), 0);

    // A tile switched off leaves its place to what is beneath, as drawn one by one.
    tiles[100]->SetEnabled(false);
    const std::vector<Color32> composed = Frame(true);
    EXPECT_EQ(renderer->stats().staticComposes, 1);
    EXPECT_EQ(Unlike(composed, Frame(false), 0, false), 0);
}

TEST_F(StaticLayerTest, ASpriteThatMovesBeneathTheFixedArtKeepsItDrawnOneByOne) {
    Sprite("barrel", -2.0f, 0.5f, {1.5f, 1.5f}).sortingOrder = -200;
    const std::vector<Color32> composed = Frame(true);
    EXPECT_EQ(renderer->stats().staticSprites, 0);
    EXPECT_EQ(renderer->stats().staticComposes, 0);
    const std::vector<Color32> oneByOne = Frame(false);
    EXPECT_TRUE(composed == oneByOne);
}

}  // namespace
}  // namespace lf::testing
