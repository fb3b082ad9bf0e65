// The interface's drawing API: rectangles, text with its measured size, clips, and the interface
// pass drawn above the darkness.

#include <gtest/gtest.h>

#include <functional>

#include "render_scene.h"

namespace lf::testing {
namespace {

// A pass that runs a function: each test draws what it needs.
class FnPass : public RenderPass {
public:
    std::function<void(Painter&, RenderStage)> fn;
    void DrawPass(Painter& p, RenderStage s) override { fn(p, s); }
};

class PainterTest : public RenderScene {
protected:
    void TearDown() override { renderer->RemovePass(&pass); }
    FnPass pass;
};

TEST_F(PainterTest, InterfaceIsDrawnAboveTheLightMapUnlit) {
    renderer->ambientLight = Color{0.05f, 0.05f, 0.05f, 1};
    Sprite("engine/solid", 0, 0, {20, 12}, Color::White());
    pass.fn = [](Painter& p, RenderStage) { p.FillRect({100, 100, 50, 40}, Color::Hex(0x3080F0FF)); };
    renderer->AddPass(&pass, RenderStage::Interface);
    renderer->RenderFrame();
    const Color32 ui = renderer->ReadPixel(120, 120);
    EXPECT_EQ(ui, (Color32{0x30, 0x80, 0xF0, 255}));
    EXPECT_LT(Brightness(renderer->ReadPixel(300, 300)), 20);  // the world stays dark
}

TEST_F(PainterTest, RotatedRectangleTurnsCounterClockwiseOnScreen) {
    // A 200 x 20 bar pointing right, turned 90 degrees about its left end, points up.
    pass.fn = [](Painter& p, RenderStage) { p.FillRect({540, 350, 200, 20}, Color::White(), 90, {0, 0.5f}); };
    renderer->AddPass(&pass, RenderStage::Interface);
    renderer->RenderFrame();
    EXPECT_EQ(Brightness(renderer->ReadPixel(540, 260)), 255);
    EXPECT_EQ(Brightness(renderer->ReadPixel(540, 460)), 0);
    EXPECT_EQ(Brightness(renderer->ReadPixel(640, 360)), 0);
}

TEST_F(PainterTest, TextIsMeasuredAlignedAndWrapped) {
    Painter& p = renderer->painter();
    TextStyle style;
    style.fontSize = 24;
    const glm::vec2 one = p.MeasureText("Round 12", style);
    EXPECT_GT(one.x, 60);
    EXPECT_LT(one.x, 140);
    EXPECT_GE(one.y, 24);
    const glm::vec2 two = p.MeasureText("Round 12\nKills 3", style);
    EXPECT_GT(two.y, one.y * 1.7f);
    // Wrapping at 120 pixels breaks at spaces, never making a line wider than the box (unless
    // one word alone is).
    const glm::vec2 wrapped = p.MeasureText("the zombies are coming from the north gate", style, 120);
    EXPECT_LE(wrapped.x, 120);
    EXPECT_GT(wrapped.y, one.y * 3);

    // Right-aligned white text inside a box: ink only in the right part of the box.
    style.color = Color::White();
    style.alignment = TextAlign::MiddleRight;
    pass.fn = [&](Painter& painter, RenderStage) { painter.DrawText("IIII", {100, 100, 400, 50}, style); };
    renderer->AddPass(&pass, RenderStage::Interface);
    renderer->RenderFrame();
    int inkLeft = 0, inkRight = 0;
    for (int x = 100; x < 500; ++x)
        for (int y = 100; y < 150; ++y)
            if (Brightness(renderer->ReadPixel(x, y)) > 128) (x < 400 ? inkLeft : inkRight)++;
    EXPECT_EQ(inkLeft, 0);
    EXPECT_GT(inkRight, 50);
}

TEST_F(PainterTest, ClipRectanglesNestAndCutDrawing) {
    pass.fn = [](Painter& p, RenderStage) {
        p.PushClip({0, 0, 300, 300});
        p.PushClip({200, 200, 400, 400});  // intersected: 200..300
        p.FillRect({0, 0, 1280, 720}, Color::White());
        p.PopClip();
        p.PopClip();
        p.FillRect({1000, 600, 10, 10}, Color::White());  // unclipped again
    };
    renderer->AddPass(&pass, RenderStage::Interface);
    renderer->RenderFrame();
    EXPECT_EQ(Brightness(renderer->ReadPixel(250, 250)), 255);
    EXPECT_EQ(Brightness(renderer->ReadPixel(150, 150)), 0);
    EXPECT_EQ(Brightness(renderer->ReadPixel(350, 350)), 0);
    EXPECT_EQ(Brightness(renderer->ReadPixel(1005, 605)), 255);
}

TEST_F(PainterTest, SpriteSubRectangleShowsOnlyThatPart) {
    // The left half of the arrow (its point is at the top centre) drawn into a 100 x 100 box.
    pass.fn = [](Painter& p, RenderStage) {
        p.DrawSprite("engine/arrow", {100, 100, 100, 100}, Color::White(), {0, 0, 0.5f, 1});
    };
    renderer->AddPass(&pass, RenderStage::Interface);
    renderer->RenderFrame();
    // The arrow's shaft (x 22..42 of 64) fills the box's right edge near the bottom.
    EXPECT_GT(Brightness(renderer->ReadPixel(195, 180)), 100);
    EXPECT_EQ(Brightness(renderer->ReadPixel(105, 180)), 0);
}

// Large turned pictures reaching past the screen's edges, half transparent over black: the software
// rasteriser once overflowed on such triangles and read far outside the texture (a crash). Every
// pixel inside is the same half grey: the pieces the painter cuts them into neither overlap nor
// leave gaps.
TEST_F(PainterTest, LargeTurnedPicturesAcrossTheEdgesAreWholeAndEven) {
    struct Case {
        const char* what;
        Rect rect;
        float rotation;
        Rect uv;
        bool mesh = false;  // drawn as two triangles of a mesh instead of a picture
    } cases[] = {
        {"a wall turned a quarter", {-160, 200, 1600, 320}, 90, {0, 0, 1, 1}},
        {"the same, mirrored", {-160, 200, 1600, 320}, 270, {1, 0, -1, 1}},
        {"a hair off a quarter turn", {-160, 200, 1600, 320}, 90.004f, {0, 0, 1, 1}},
        {"a wide floor turned at a slant", {-400, -300, 2000, 1300}, 33, {0, 0, 1, 1}},
        {"a mesh turned at a slant", {-400, -300, 2000, 1300}, 33, {0, 0, 1, 1}, true},
    };
    const Color half{1, 1, 1, 0.5f};
    for (const Case& c : cases) {
        pass.fn = [&](Painter& p, RenderStage) {
            if (!c.mesh) return p.DrawSprite("engine/solid", c.rect, half, c.uv, c.rotation);
            const Texture* t = p.assets().Sprite("engine/solid", 2048, 2048);
            const float rad = glm::radians(c.rotation), cs = std::cos(rad), sn = std::sin(rad);
            const glm::vec2 centre{c.rect.x + c.rect.w * 0.5f, c.rect.y + c.rect.h * 0.5f};
            Vertex2D v[4];
            for (int i = 0; i < 4; ++i) {
                const glm::vec2 d{(i == 1 || i == 2 ? 0.5f : -0.5f) * c.rect.w, (i >= 2 ? 0.5f : -0.5f) * c.rect.h};
                v[i].position = centre + glm::vec2(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
                v[i].color = ToColor32(half);
                v[i].uv = {i == 1 || i == 2 ? 1.0f : 0.0f, i >= 2 ? 1.0f : 0.0f};
            }
            static constexpr int kTriangles[6] = {0, 1, 2, 2, 3, 0};
            p.DrawGeometry(t, v, kTriangles);
        };
        renderer->AddPass(&pass, RenderStage::Interface);
        renderer->RenderFrame();
        renderer->RemovePass(&pass);
        // Screen pixels well inside and well outside the turned rectangle.
        const glm::vec2 centre{c.rect.x + c.rect.w * 0.5f, c.rect.y + c.rect.h * 0.5f};
        const float rad = glm::radians(c.rotation), cs = std::cos(rad), sn = std::sin(rad);
        int inside = 0, wrongInside = 0, wrongOutside = 0;
        for (int y = 0; y < 720; y += 7)
            for (int x = 0; x < 1280; x += 7) {
                const glm::vec2 d = glm::vec2(x + 0.5f, y + 0.5f) - centre;
                // Back into the rectangle's own frame (the painter turns counter-clockwise on screen).
                const float lx = d.x * cs - d.y * sn, ly = d.x * sn + d.y * cs;
                const float ex = c.rect.w * 0.5f - std::fabs(lx), ey = c.rect.h * 0.5f - std::fabs(ly);
                const int b = Brightness(renderer->ReadPixel(x, y));
                if (ex > 2 && ey > 2) {
                    ++inside;
                    if (std::abs(b - 128) > 2) ++wrongInside;
                } else if (ex < -2 || ey < -2) {
                    if (b != 0) ++wrongOutside;
                }
            }
        EXPECT_GT(inside, 2000) << c.what;
        EXPECT_EQ(wrongInside, 0) << c.what;
        EXPECT_EQ(wrongOutside, 0) << c.what;
    }
}

}  // namespace
}  // namespace lf::testing
