// Pictures turned by any angle drawn by the processor look as SDL's own triangles draw them: the
// same texels in the same places, tinted and blended alike, over the same pixels.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstdlib>

#include "platform/render/turned_quad.h"

namespace lf::testing {
namespace {

struct Case {
    float degrees;
    float scale;  // screen pixels a texel
    Color32 tint;
    BlendMode blend;
};

// Texels in cells of 8 (several colours and alphas, some clear), as a sprite's, ABGR like them.
SDL_Surface* Texels() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x) {
            const int cell = (x / 8) + 3 * (y / 8);
            const uint32_t a = cell % 5 == 0 ? 0 : cell % 3 == 0 ? 128 : 255;
            const uint32_t r = static_cast<uint32_t>(40 * (cell % 7)), g = static_cast<uint32_t>(200 - 20 * (cell % 9)),
                           b = static_cast<uint32_t>(60 + 30 * (cell % 6));
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = (a << 24) | (b << 16) | (g << 8) | r;
        }
    return s;
}

// A picture with a gradient in it, so blending shows what lies beneath.
SDL_Surface* Background() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 320, 240, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
                0xFF000000u | (static_cast<uint32_t>(x % 256) << 16) | (static_cast<uint32_t>(y % 256) << 8) | 0x40u;
    return s;
}

TEST(TurnedQuad, DrawsWhatSdlsTrianglesDraw) {
    const Case cases[] = {
        {17.0f, 1.0f, {255, 255, 255, 255}, BlendMode::Alpha},
        {45.0f, 1.6f, {255, 200, 120, 255}, BlendMode::Alpha},
        {133.0f, 0.7f, {255, 255, 255, 160}, BlendMode::Alpha},
        {301.5f, 1.3f, {180, 255, 255, 255}, BlendMode::Additive},
        {90.0f, 0.4f, {255, 255, 255, 217}, BlendMode::Additive},  // a small hit flash, a quarter turned
    };
    SDL_Surface* texels = Texels();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.degrees);
        SDL_Surface* bySdl = Background();
        SDL_Surface* byUs = Background();
        // The quad about (160, 120), corners in order round it from the texture's top-left.
        const float a = k.degrees * 3.14159265f / 180.0f;
        const glm::vec2 ax(std::cos(a), -std::sin(a)), ay(std::sin(a), std::cos(a));
        const glm::vec2 half(32.0f * k.scale, 24.0f * k.scale), centre(160.3f, 119.7f);
        const glm::vec2 corners[4] = {centre - ax * half.x - ay * half.y, centre + ax * half.x - ay * half.y,
                                      centre + ax * half.x + ay * half.y, centre - ax * half.x + ay * half.y};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(bySdl);
        ASSERT_NE(sdl, nullptr);
        SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, texels);
        SDL_SetTextureBlendMode(texture, k.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = SDL_Vertex{{corners[i].x, corners[i].y}, {k.tint.r, k.tint.g, k.tint.b, k.tint.a}, {uvs[i].x, uvs[i].y}};
        const int quad[6] = {0, 1, 2, 0, 2, 3};
        SDL_RenderGeometry(sdl, texture, v, 4, quad, 6);
        SDL_RenderFlush(sdl);
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(sdl);

        const SDL_Rect all{0, 0, byUs->w, byUs->h};
        ASSERT_TRUE(DrawTurnedQuad(*byUs, all, *texels, corners, uvs, k.tint, k.blend));

        // Pixels unlike by more than a level of rounding: only along the quad's rim (whose pixels
        // each rasteriser decides a hair differently) and where a texel's edge crosses a pixel (a
        // texel more or less either way). A blend, a tint or a turn gone wrong would be most of them.
        int unlike = 0;
        for (int y = 0; y < all.h; ++y)
            for (int x = 0; x < all.w; ++x) {
                const uint32_t p = static_cast<uint32_t*>(bySdl->pixels)[y * (bySdl->pitch / 4) + x];
                const uint32_t q = static_cast<uint32_t*>(byUs->pixels)[y * (byUs->pitch / 4) + x];
                int most = 0;
                for (int shift : {0, 8, 16})
                    most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
                unlike += most > 1 ? 1 : 0;
            }
        const float perimeter = 4.0f * (half.x + half.y);
        // The cells' edges: 8 across and 6 down, each a line through the quad.
        const float texelEdges = (8.0f + 6.0f) * 2.0f * (half.x + half.y) / 4.0f;
        EXPECT_LT(static_cast<float>(unlike), perimeter + texelEdges);
        SDL_FreeSurface(bySdl);
        SDL_FreeSurface(byUs);
    }
    SDL_FreeSurface(texels);
}

}  // namespace
}  // namespace lf::testing
