// The CPU light map on its own: a light of one colour over white texels is added from a table per
// alpha level, every other light per pixel; both must add the same light, and saturate.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "platform/render/light_map.h"
#include "platform/render/row_bands.h"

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

// A quad over the whole 64 x 60 map in two triangles, the texture across it: a texel a pixel
// across, sampled at pixel centres (both paths pick the same texels).
std::vector<SDL_Vertex> Quad(SDL_Color a, SDL_Color b) {
    return {{{0, 0}, a, {0, 0}}, {{64, 0}, a, {1, 0}}, {{64, 60}, b, {1, 1}}, {{0, 60}, b, {0, 1}}};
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
            r->Resize(64, 60);
            r->Clear(c.ambient);
        }
        const std::vector<SDL_Vertex> quad = Quad(c.color, c.color);
        table.AddTriangles(quad, kQuad, CpuTexels{ramp.white, true});
        perPixel.AddTriangles(quad, kQuad, CpuTexels{ramp.tinted, false});
        int worst = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 64; ++x) {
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
        const Color32 right = table.At(63, 30);
        EXPECT_EQ(right.r, std::min(255, c.ambient.r + c.color.r * 3 / 255)) << c.what;
        EXPECT_EQ(right.b, std::min(255, c.ambient.b + c.color.b * 3 / 255)) << c.what;
    }
}

TEST(LightMapRaster, OverlappingLightsSaturateInsteadOfWrapping) {
    Ramp ramp;
    LightMapRaster r;
    r.Resize(64, 60);
    r.Clear({10, 10, 10, 255});
    const std::vector<SDL_Vertex> quad = Quad({200, 150, 100, 0}, {200, 150, 100, 0});
    for (int i = 0; i < 3; ++i) r.AddTriangles(quad, kQuad, CpuTexels{nullptr, false});  // no texture: white
    EXPECT_EQ(r.At(40, 30), (Color32{255, 255, 255, 255}));
    r.Clear({0, 0, 0, 255});
    r.AddTriangles(quad, kQuad, CpuTexels{nullptr, false});
    EXPECT_EQ(r.At(40, 30), (Color32{200, 150, 100, 255}));
}

TEST(LightMapRaster, LightsOfVaryingColourStillBlendPerPixel) {
    Ramp ramp;
    LightMapRaster r;
    r.Resize(64, 60);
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

// The map rasterised in parallel row bands is bit for bit the serial one: random maps (down to
// fewer rows than bands), random fans and scattered triangles of one colour or of varying colours,
// over no texture, white texels or coloured ones, reaching off the map, added in several calls.
TEST(LightMapRaster, RowBandsGiveTheSerialPixelsBitForBit) {
    Ramp ramp;
    RowBands two(1), four(3), eight(7);
    std::mt19937 rng(28);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto byte = [&] { return static_cast<Uint8>(std::uniform_int_distribution<int>(0, 255)(rng)); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const int w = std::uniform_int_distribution<int>(1, 160)(rng);
        const int h = round % 10 == 0 ? std::uniform_int_distribution<int>(1, 3)(rng)
                                      : std::uniform_int_distribution<int>(1, 120)(rng);
        LightMapRaster serial, a, b, c;
        a.SetBands(&two);
        b.SetBands(&four);
        c.SetBands(&eight);
        LightMapRaster* all[] = {&serial, &a, &b, &c};
        const Color32 ambient{byte(), byte(), byte(), 255};
        for (LightMapRaster* r : all) {
            r->Resize(w, h);
            r->Clear(ambient);
        }
        for (int call = 0; call < 4; ++call) {
            std::vector<SDL_Vertex> v;
            std::vector<int> idx;
            const bool oneColour = rng() % 2 == 0;
            const SDL_Color colour{byte(), byte(), byte(), 255};
            const int n = std::uniform_int_distribution<int>(3, 40)(rng);
            for (int i = 0; i < n; ++i) {
                const SDL_Color vc = oneColour ? colour : SDL_Color{byte(), byte(), byte(), 255};
                v.push_back({{uniform(-0.3f * w, 1.3f * w), uniform(-0.3f * h, 1.3f * h)}, vc,
                             {uniform(-0.2f, 1.2f), uniform(-0.2f, 1.2f)}});
            }
            const bool fan = rng() % 2 == 0;
            for (int i = 1; i + 1 < n; ++i) {
                if (fan) idx.insert(idx.end(), {0, i, i + 1});
                else idx.insert(idx.end(), {static_cast<int>(rng() % n), static_cast<int>(rng() % n), static_cast<int>(rng() % n)});
            }
            const int texture = static_cast<int>(rng() % 3);
            const CpuTexels texels = texture == 0 ? CpuTexels{} : texture == 1 ? CpuTexels{ramp.white, true}
                                                                              : CpuTexels{ramp.tinted, false};
            for (LightMapRaster* r : all) r->AddTriangles(v, idx, texels);
        }
        for (LightMapRaster* r : all) r->Flush();
        for (LightMapRaster* r : {&a, &b, &c})
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Color32 want = serial.At(x, y), got = r->At(x, y);
                    ASSERT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b && want.a == got.a)
                        << "bands " << (r == &a ? 2 : r == &b ? 4 : 8) << " at " << x << "," << y << " of " << w << "x" << h;
                }
    }
}

// Light meshes as broken as a bad shadow cut can make them: slivers, corners far off the map, texture
// coordinates that are not numbers. Nothing is read or written outside, and the map stays sane.
TEST(LightMapRaster, BrokenTrianglesAddNothingWrongAndNeverReachOutside) {
    Ramp ramp;
    const SDL_Color c{200, 180, 150, 0};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        SDL_Vertex a, b, c;
    } cases[] = {
        {"a sliver", {{0.0f, 0.0f}, c, {0, 0}}, {{64.0f, 0.001f}, c, {1, 0}}, {{0.0f, 0.002f}, c, {0, 1}}},
        {"corners far off the map", {{-1e7f, -1e7f}, c, {0, 0}}, {{1e7f, -1e7f}, c, {1, 0}}, {{0.0f, 1e7f}, c, {0.5f, 1}}},
        {"a sliver reaching far off", {{-3e6f, 30.0f}, c, {0, 0}}, {{3e6f, 30.01f}, c, {1, 0}}, {{0.0f, 30.02f}, c, {0, 1}}},
        {"texture coordinates that are not numbers", {{0.0f, 0.0f}, c, {nan, 0}}, {{64.0f, 0.0f}, c, {1, nan}}, {{0.0f, 60.0f}, c, {0, 1}}},
    };
    for (const Case& k : cases) {
        LightMapRaster r;
        r.Resize(64, 60);
        r.Clear({10, 10, 10, 255});
        const std::vector<SDL_Vertex> v = {k.a, k.b, k.c};
        const int tri[3] = {0, 1, 2};
        r.AddTriangles(v, tri, CpuTexels{ramp.white, true});
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 64; ++x) {
                const Color32 p = r.At(x, y);
                ASSERT_GE(p.r, 10) << k.what;
                ASSERT_LE(p.r, 210) << k.what;
                ASSERT_EQ(p.a, 255) << k.what;
            }
    }
}

// The light map multiplied over a picture: each channel times (light + 1) / 256, so white light
// keeps it exact, the picture's alpha untouched; at one light-map pixel per picture pixel and
// scaled up, over widths that do not fill whole groups of four.
TEST(LightMapRaster, MultiplyingKeepsWhiteExactAndThePicturesAlpha) {
    struct Case {
        const char* what;
        int mapW, mapH;
        SDL_Rect rect;
    } cases[] = {
        {"one to one", 37, 11, {3, 2, 37, 11}},
        {"scaled up twice", 19, 6, {1, 1, 38, 12}},
    };
    const Color32 lights[] = {{255, 255, 255, 255}, {128, 64, 0, 255}, {0, 0, 0, 255}, {20, 200, 90, 255}};
    for (const Case& c : cases)
        for (const Color32& light : lights) {
            SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 48, 16, 32, SDL_PIXELFORMAT_ARGB8888);
            ASSERT_NE(picture, nullptr);
            auto* px = static_cast<Uint32*>(picture->pixels);
            const int stride = picture->pitch / 4;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 48; ++x) {
                    const auto a = static_cast<Uint32>(x * 5), red = static_cast<Uint32>((x * 97 + y * 31) & 255);
                    const auto green = static_cast<Uint32>((x * 13 + 200) & 255), blue = static_cast<Uint32>((y * 40 + x) & 255);
                    px[y * stride + x] = (a << 24) | (red << 16) | (green << 8) | blue;
                }
            std::vector<Uint32> before(px, px + 16 * stride);
            LightMapRaster r;
            r.Resize(c.mapW, c.mapH);
            r.Clear(light);  // one light everywhere: scaling it up changes nothing
            r.MultiplyOnto(picture, c.rect);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 48; ++x) {
                    const Uint32 p = before[static_cast<size_t>(y * stride + x)];
                    Uint32 want = p;
                    const bool inside = x >= c.rect.x && x < c.rect.x + c.rect.w && y >= c.rect.y && y < c.rect.y + c.rect.h;
                    if (inside) {
                        auto mul = [](Uint32 v, int l) { return (v * static_cast<Uint32>(l + 1)) >> 8; };
                        want = (p & 0xFF000000u) | (mul((p >> 16) & 0xFF, light.r) << 16) |
                               (mul((p >> 8) & 0xFF, light.g) << 8) | mul(p & 0xFF, light.b);
                    }
                    ASSERT_EQ(px[y * stride + x], want) << c.what << " at " << x << "," << y;
                }
            SDL_FreeSurface(picture);
        }
}

}  // namespace
}  // namespace lf::testing
