// The interface's drawing API: rectangles, text with its measured size, clips, and the interface
// pass drawn above the darkness.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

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

TEST_F(PainterTest, ScaledPicturesLookAsSdlsOwnScaledCopy) {
    // The painter hands the software renderer a copy already stretched to the drawn size: the
    // pixels must be those SDL's own scaled copy of the picture gives, tinted and blended alike,
    // for a sprite and for an interface picture drawn as one quad.
    const Texture* tex = renderer->assets().Sprite("engine/circle", 50, 37);
    ASSERT_NE(tex, nullptr);
    ASSERT_NE(tex->width, 50);  // drawn scaled
    const Color tint = Color::Hex(0xD08040C0);
    const Rect ours{100, 100, 50, 37}, ui{100, 300, 50, 37};
    const int refX = 400;
    pass.fn = [&](Painter& p, RenderStage) {
        for (const Rect& r : {ours, ui}) {
            p.FillRect({r.x - 10, r.y - 10, 80, 60}, Color::Hex(0x406080FF));
            p.FillRect({r.x - 10 + refX, r.y - 10, 80, 60}, Color::Hex(0x406080FF));
        }
        p.DrawTexture(tex, ours, tint);
        const Color32 c = ToColor32(tint);
        const Vertex2D quad[4] = {{{ui.x, ui.y}, c, {0, 0}}, {{ui.x + ui.w, ui.y}, c, {1, 0}},
                                  {{ui.x + ui.w, ui.y + ui.h}, c, {1, 1}}, {{ui.x, ui.y + ui.h}, c, {0, 1}}};
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        p.DrawGeometry(tex, quad, kQuad);
        p.Flush();
        SDL_SetTextureColorMod(tex->sdl, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(tex->sdl, c.a);
        SDL_SetTextureBlendMode(tex->sdl, SDL_BLENDMODE_BLEND);
        for (const Rect& r : {ours, ui}) {
            const SDL_FRect dst{r.x + refX, r.y, r.w, r.h};
            SDL_RenderCopyF(p.sdl(), tex->sdl, nullptr, &dst);
        }
        SDL_SetTextureColorMod(tex->sdl, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex->sdl, 255);
    };
    renderer->AddPass(&pass, RenderStage::Interface);
    // The first frame draws the copy tinted; from the second on the tint comes multiplied into a
    // copy drawn untinted, through SDL's untinted blend, whose rounding differs by a level or two.
    for (const int levels : {0, 2}) {
        renderer->RenderFrame();
        for (const Rect& r : {ours, ui}) {
            int differing = 0, lit = 0;
            for (int y = static_cast<int>(r.y) - 5; y < static_cast<int>(r.y + r.h) + 5; ++y)
                for (int x = static_cast<int>(r.x) - 5; x < static_cast<int>(r.x + r.w) + 5; ++x) {
                    const Color32 a = renderer->ReadPixel(x, y), b = renderer->ReadPixel(x + refX, y);
                    const int most = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    differing += most > levels ? 1 : 0;
                    lit += a == Color32{0x40, 0x60, 0x80, 255} ? 0 : 1;
                }
            EXPECT_EQ(differing, 0) << "at y " << r.y << ", frame " << (levels == 0 ? 1 : 2);
            EXPECT_GT(lit, 500) << "at y " << r.y;  // the picture was drawn
        }
    }
}

// A tint is multiplied into a copy only once it has been asked for in two frames running: a fade,
// a new tint every frame, makes no copy a frame.
TEST_F(PainterTest, OnlyATintKeptFrameAfterFrameGetsACopyOfItsOwn) {
    AssetCache& assets = renderer->assets();
    const Texture* tex = assets.Sprite("engine/circle", 64, 64);
    ASSERT_NE(tex, nullptr);
    const Color32 steady{200, 180, 160, 128};
    EXPECT_EQ(assets.BakedCopy(*tex, 60, 60, {}, steady), nullptr) << "first asked";
    EXPECT_EQ(assets.BakedCopy(*tex, 60, 60, {}, steady), nullptr) << "again in the same frame";
    assets.TrimScaledCopies();  // between frames
    const Texture* baked = assets.BakedCopy(*tex, 60, 60, {}, steady);
    ASSERT_NE(baked, nullptr) << "asked for in the frame before too";
    EXPECT_EQ(baked->width, 60);
    for (int frame = 0; frame < 10; ++frame) {
        assets.TrimScaledCopies();
        EXPECT_EQ(assets.BakedCopy(*tex, 60, 60, {}, {255, 255, 255, static_cast<uint8_t>(20 * frame + 10)}), nullptr)
            << "fading, frame " << frame;
        EXPECT_EQ(assets.BakedCopy(*tex, 60, 60, {}, steady), baked) << "kept";
    }
}

// A picture shown turned or mirrored on an upright rectangle is copied by the painter from a turned
// copy of its texture; it must show what SDL's triangles show for the same corners, in every
// quarter turn and mirror, from whichever corner the quad starts, and also when the corners are a
// hair off the rectangle (as a quarter-turned wall's are after its transform).
TEST_F(PainterTest, TurnedAndMirroredPicturesShowWhatTheirTrianglesShow) {
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    SDL_Surface* quads = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(quads, nullptr);
    const Uint32 colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            static_cast<Uint32*>(quads->pixels)[y * (quads->pitch / 4) + x] = colours[(x >= 16 ? 1 : 0) + (y >= 16 ? 2 : 0)];
    Texture tex;
    tex.sdl = SDL_CreateTextureFromSurface(renderer->sdl(), quads);
    ASSERT_NE(tex.sdl, nullptr);
    SDL_SetTextureBlendMode(tex.sdl, SDL_BLENDMODE_BLEND);
    Uint32 format = 0;
    SDL_QueryTexture(tex.sdl, &format, nullptr, nullptr, nullptr);
    tex.pixels = SDL_ConvertSurfaceFormat(quads, format, 0);
    tex.width = tex.height = 32;

    const Rect box{200, 200, 96, 64};
    const glm::vec2 screen[4] = {{box.x, box.y}, {box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}};
    const glm::vec2 corner[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    struct Way {
        const char* what;
        glm::vec2 nudge;  // added to the top-right corner
    } ways[] = {{"exact", {0, 0}}, {"a hair off", {0.001f, -0.0007f}}, {"clearly off: triangles", {0.6f, 0.4f}}};
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int turn = 0; turn < 4; ++turn)
            for (int start = 0; start < 4; ++start)
                for (const Way& way : ways) {
                    glm::vec2 c[4], uv[4], uvAt[4];
                    for (int i = 0; i < 4; ++i) {
                        uvAt[i] = corner[((mirror != 0 ? 4 - i : i) + turn) % 4];
                        const int k = (i + start) % 4;
                        c[i] = screen[k] + (k == 1 ? way.nudge : glm::vec2(0.0f));
                        uv[i] = corner[((mirror != 0 ? 4 - k : k) + turn) % 4];
                    }
                    pass.fn = [&](Painter& p, RenderStage) { p.DrawQuad(&tex, c, uv, Color::White()); };
                    renderer->AddPass(&pass, RenderStage::Interface);
                    renderer->RenderFrame();
                    renderer->RemovePass(&pass);
                    for (float fy : {0.25f, 0.75f})
                        for (float fx : {0.25f, 0.75f}) {
                            const glm::vec2 t = uvAt[0] + fx * (uvAt[1] - uvAt[0]) + fy * (uvAt[3] - uvAt[0]);
                            const Uint32 want = colours[(t.x > 0.5f ? 1 : 0) + (t.y > 0.5f ? 2 : 0)];
                            const Color32 got = renderer->ReadPixel(static_cast<int>(box.x + box.w * fx), static_cast<int>(box.y + box.h * fy));
                            EXPECT_EQ((Uint32{got.r} << 16) | (Uint32{got.g} << 8) | got.b, want & 0xFFFFFFu)
                                << way.what << ", mirror " << mirror << ", turn " << turn << ", from corner " << start
                                << ", at " << fx << " " << fy;
                        }
                }
    SDL_FreeSurface(tex.pixels);
    SDL_DestroyTexture(tex.sdl);
    SDL_FreeSurface(quads);
}

// Additive pictures brighten what is under them by their colour times their alpha, however the
// software renderer draws them: copied (upright, or a quarter turn) or through its triangles.
TEST_F(PainterTest, AdditivePicturesBrightenAlikeCopiedOrNot) {
    struct Case {
        const char* what;
        float rotation;
    } cases[] = {{"upright", 0.0f}, {"a quarter turn", 90.0f}, {"a hair off a quarter turn", 90.0003f}, {"at a slant", 30.0f}};
    for (const Case& c : cases) {
        // The same picture drawn plainly, then added over itself (a hit flash).
        pass.fn = [&](Painter& p, RenderStage) {
            p.DrawSprite("engine/solid", {150, 150, 200, 200}, Color::Hex(0x404040FF), {0, 0, 1, 1}, c.rotation);
            p.DrawSprite("engine/solid", {150, 150, 200, 200}, Color{1, 1, 1, 0.5f}, {0, 0, 1, 1}, c.rotation, {0.5f, 0.5f},
                         BlendMode::Additive);
        };
        renderer->AddPass(&pass, RenderStage::Interface);
        renderer->RenderFrame();
        renderer->RemovePass(&pass);
        EXPECT_NEAR(Brightness(renderer->ReadPixel(250, 250)), 0x40 + 128, 3) << c.what;
        EXPECT_EQ(Brightness(renderer->ReadPixel(110, 110)), 0) << c.what;
    }
}

// A fully opaque picture drawn at full alpha is copied instead of blended: the same pixels. One
// with transparent texels, or drawn half transparent, still blends.
TEST_F(PainterTest, OpaquePicturesAtFullAlphaCoverWhatIsUnder) {
    EXPECT_TRUE(renderer->assets().Sprite("engine/solid", 64, 64)->opaque);
    EXPECT_FALSE(renderer->assets().Sprite("engine/circle", 64, 64)->opaque);
    struct Case {
        const char* what;
        const char* sprite;
        Color tint;
        Color32 centre;  // over a 0x204060 background
    } cases[] = {
        {"opaque, tinted", "engine/solid", Color::Hex(0xC08040FF), {0xC0, 0x80, 0x40, 255}},
        {"opaque, half transparent", "engine/solid", Color::Hex(0xC0804080), {0x70, 0x60, 0x50, 255}},
        {"round picture", "engine/circle", Color::Hex(0xC08040FF), {0xC0, 0x80, 0x40, 255}},
    };
    for (const Case& c : cases) {
        pass.fn = [&](Painter& p, RenderStage) {
            p.FillRect({100, 100, 200, 200}, Color::Hex(0x204060FF));
            p.DrawSprite(c.sprite, {100, 100, 200, 200}, c.tint);
        };
        renderer->AddPass(&pass, RenderStage::Interface);
        renderer->RenderFrame();
        renderer->RemovePass(&pass);
        const Color32 got = renderer->ReadPixel(200, 200);
        EXPECT_NEAR(got.r, c.centre.r, 1) << c.what;
        EXPECT_NEAR(got.g, c.centre.g, 1) << c.what;
        EXPECT_NEAR(got.b, c.centre.b, 1) << c.what;
        if (std::string(c.sprite) == "engine/circle") {
            EXPECT_EQ(renderer->ReadPixel(102, 102), (Color32{0x20, 0x40, 0x60, 255})) << c.what << ": its corner";
        }
    }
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
