// The CPU light map on its own: a light of one colour over white texels is added from a table per
// alpha level, every other light per pixel; both must add the same light, and saturate.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/render/light_map.h"

namespace lf::testing {
namespace {

// A white texture whose alpha falls from 255 on the left to 0 on the right, with a second
// texture of the same alphas but one texel not quite white, so the raster takes its per-pixel
// path for it.
struct Ramp {
    Ramp() {
        white = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        tinted = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        for (SDL_Surface* s : {white, tinted})
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    const auto a = static_cast<Uint32>(255 - x * 4);
                    static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = (a << 24) | 0xFFFFFFu;
                }
        static_cast<Uint32*>(tinted->pixels)[63 * (tinted->pitch / 4) + 63] = 0x03FFFFFEu;  // its alpha, a hair less blue
    }
    ~Ramp() {
        SDL_FreeSurface(white);
        SDL_FreeSurface(tinted);
    }
    SDL_Surface* white;
    SDL_Surface* tinted;
};

// A quad over the whole 100 x 60 map in two triangles, the texture across it.
std::vector<SDL_Vertex> Quad(SDL_Color a, SDL_Color b) {
    return {{{0, 0}, a, {0, 0}}, {{100, 0}, a, {1, 0}}, {{100, 60}, b, {1, 1}}, {{0, 60}, b, {0, 1}}};
}
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

TEST(LightMapRaster, OneColourLightsAddWhatThePerPixelBlendAdds) {
    Ramp ramp;
    struct Case {
        const char* what;
        SDL_Color color;
        Color32 ambient;
    } cases[] = {
        {"warm light in darkness", {255, 200, 120, 0}, {20, 20, 30, 255}},
        {"dim cold light", {40, 90, 250, 0}, {0, 0, 0, 255}},
        {"bright light saturating over grey", {255, 255, 255, 0}, {140, 100, 60, 255}},
    };
    for (const Case& c : cases) {
        LightMapRaster table, perPixel;
        for (LightMapRaster* r : {&table, &perPixel}) {
            r->Resize(100, 60);
            r->Clear(c.ambient);
        }
        const std::vector<SDL_Vertex> quad = Quad(c.color, c.color);
        table.AddTriangles(quad, kQuad, CpuTexels{ramp.white, true});
        perPixel.AddTriangles(quad, kQuad, CpuTexels{ramp.tinted, false});
        int worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 100; ++x) {
                const Color32 a = table.At(x, y), b = perPixel.At(x, y);
                // The per-pixel path interpolates the one colour in floats, which may lose a level.
                worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                ASSERT_GE(a.r, b.r) << c.what;
            }
        EXPECT_LE(worst, 1) << c.what;
        // At the left edge the texel is opaque: ambient plus the light, capped at 255.
        const Color32 left = table.At(0, 30);
        EXPECT_EQ(left.r, std::min(255, c.ambient.r + c.color.r)) << c.what;
        EXPECT_EQ(left.g, std::min(255, c.ambient.g + c.color.g)) << c.what;
        EXPECT_EQ(left.b, std::min(255, c.ambient.b + c.color.b)) << c.what;
        // At the right edge the texel's alpha is 3 of 255.
        const Color32 right = table.At(99, 30);
        EXPECT_EQ(right.r, std::min(255, c.ambient.r + c.color.r * 3 / 255)) << c.what;
        EXPECT_EQ(right.b, std::min(255, c.ambient.b + c.color.b * 3 / 255)) << c.what;
    }
}

TEST(LightMapRaster, OverlappingLightsSaturateInsteadOfWrapping) {
    Ramp ramp;
    LightMapRaster r;
    r.Resize(100, 60);
    r.Clear({10, 10, 10, 255});
    const std::vector<SDL_Vertex> quad = Quad({200, 150, 100, 0}, {200, 150, 100, 0});
    for (int i = 0; i < 3; ++i) r.AddTriangles(quad, kQuad, CpuTexels{nullptr, false});  // no texture: white
    EXPECT_EQ(r.At(50, 30), (Color32{255, 255, 255, 255}));
    r.Clear({0, 0, 0, 255});
    r.AddTriangles(quad, kQuad, CpuTexels{nullptr, false});
    EXPECT_EQ(r.At(50, 30), (Color32{200, 150, 100, 255}));
}

TEST(LightMapRaster, LightsOfVaryingColourStillBlendPerPixel) {
    Ramp ramp;
    LightMapRaster r;
    r.Resize(100, 60);
    r.Clear({0, 0, 0, 255});
    // Red along the top edge, blue along the bottom: the middle gets some of both.
    r.AddTriangles(Quad({255, 0, 0, 0}, {0, 0, 255, 0}), kQuad, CpuTexels{ramp.white, true});
    const Color32 top = r.At(0, 0), middle = r.At(0, 30), bottom = r.At(0, 59);
    EXPECT_GT(top.r, 240);
    EXPECT_LT(top.b, 15);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
    EXPECT_NEAR(middle.r, 128, 8);
    EXPECT_NEAR(middle.b, 128, 8);
}

}  // namespace
}  // namespace lf::testing
