#include "platform/render/turned_quad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lf {

namespace {

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// 32-bit pixels with alpha at the top and green second: ARGB, or (`swapped`) ABGR.
bool Pixels32(const SDL_Surface& s, bool swapped) {
    return s.format != nullptr && s.format->BytesPerPixel == 4 && s.format->Amask == 0xFF000000u &&
           s.format->Gmask == 0x0000FF00u && s.format->Rmask == (swapped ? 0x000000FFu : 0x00FF0000u) &&
           s.format->Bmask == (swapped ? 0x00FF0000u : 0x000000FFu);
}

// The part of the row's pixel centres x + 0.5 where f(x) = f0 + k x lies in [0, 1): narrows
// [from, to).
void Narrow(double f0, double k, double& from, double& to) {
    if (k == 0.0) {
        if (!(f0 >= 0.0 && f0 < 1.0)) to = from;
        return;
    }
    double a = -f0 / k, b = (1.0 - f0) / k;
    if (a > b) std::swap(a, b);
    from = std::max(from, a);
    to = std::min(to, b);
}

// SDL's blend of a tinted texel over a pixel, in its own integer steps (the software blitters'
// modulate, then the blend or the add of a colour not premultiplied by its alpha).
template <bool kAdditive, bool kSwapped>
inline uint32_t Blend(uint32_t texel, uint32_t dst, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    uint32_t sa = (texel >> 24) * a / 255;
    if (sa == 0) return dst;
    const uint32_t high = (texel >> 16) & 0xFF, low = texel & 0xFF;
    uint32_t sr = (kSwapped ? low : high) * r / 255;
    uint32_t sg = ((texel >> 8) & 0xFF) * g / 255;
    uint32_t sb = (kSwapped ? high : low) * b / 255;
    if (sa < 255) {
        sr = sr * sa / 255;
        sg = sg * sa / 255;
        sb = sb * sa / 255;
    }
    const uint32_t dr = (dst >> 16) & 0xFF, dg = (dst >> 8) & 0xFF, db = dst & 0xFF, da = dst >> 24;
    if constexpr (kAdditive) {
        return (da << 24) | (std::min(255u, sr + dr) << 16) | (std::min(255u, sg + dg) << 8) | std::min(255u, sb + db);
    } else {
        const uint32_t keep = 255 - sa;
        return ((sa + keep * da / 255) << 24) | ((sr + keep * dr / 255) << 16) | ((sg + keep * dg / 255) << 8) |
               (sb + keep * db / 255);
    }
}

constexpr double kCentre = 0.5;

template <bool kAdditive, bool kSwapped>
void Fill(SDL_Surface& target, const SDL_Rect& box, const SDL_Surface& texels, const glm::vec2 (&c)[4],
          const glm::vec2 (&uv)[4], Color32 color) {
    // Place on the quad: p = c0 + s e1 + t e2 with s, t in [0, 1); texture place likewise.
    const glm::vec2 e1 = c[1] - c[0], e2 = c[3] - c[0];
    const double det = Cross(e1, e2);
    const double ds = e2.y / det, dt = -e1.y / det;  // per pixel along a row
    const double tw = texels.w, th = texels.h;
    const glm::dvec2 du(uv[1].x - uv[0].x, uv[1].y - uv[0].y), dv(uv[3].x - uv[0].x, uv[3].y - uv[0].y);
    const auto* src = static_cast<const uint8_t*>(texels.pixels);
    auto* dst = static_cast<uint8_t*>(target.pixels);
    const int maxU = texels.w - 1, maxV = texels.h - 1;
    for (int y = box.y; y < box.y + box.h; ++y) {
        // s and t at the row's pixel x = 0 (centre 0.5), then per pixel.
        const double ry = y + kCentre - c[0].y;
        const double rx = kCentre - c[0].x;
        const double s0 = (rx * e2.y - ry * e2.x) / det;
        const double t0 = (e1.x * ry - e1.y * rx) / det;
        double from = box.x, to = box.x + box.w;
        Narrow(s0, ds, from, to);
        Narrow(t0, dt, from, to);
        const int x0 = std::max(box.x, static_cast<int>(std::ceil(from)));
        const int x1 = std::min(box.x + box.w, static_cast<int>(std::ceil(to)));
        if (x0 >= x1) continue;
        // Texel place (16.16) at x0 and its step.
        const double s = s0 + ds * x0, t = t0 + dt * x0;
        const double u = (uv[0].x + s * du.x + t * dv.x) * tw, v = (uv[0].y + s * du.y + t * dv.y) * th;
        const double stepU = (ds * du.x + dt * dv.x) * tw, stepV = (ds * du.y + dt * dv.y) * th;
        int64_t fu = static_cast<int64_t>(std::floor(u * 65536.0));
        int64_t fv = static_cast<int64_t>(std::floor(v * 65536.0));
        const auto su = static_cast<int64_t>(std::llround(stepU * 65536.0));
        const auto sv = static_cast<int64_t>(std::llround(stepV * 65536.0));
        auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * target.pitch);
        for (int x = x0; x < x1; ++x, fu += su, fv += sv) {
            const int tu = std::clamp(static_cast<int>(fu >> 16), 0, maxU);
            const int tv = std::clamp(static_cast<int>(fv >> 16), 0, maxV);
            const uint32_t texel = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(tv) * texels.pitch)[tu];
            row[x] = Blend<kAdditive, kSwapped>(texel, row[x], color.r, color.g, color.b, color.a);
        }
    }
}

}  // namespace

bool DrawTurnedQuad(SDL_Surface& target, const SDL_Rect& clip, const SDL_Surface& texels,
                    const glm::vec2 (&given)[4], const glm::vec2 (&uv)[4], Color32 color, BlendMode blend) {
    if (blend != BlendMode::Alpha && blend != BlendMode::Additive) return false;
    const bool swapped = Pixels32(texels, true);
    if (!Pixels32(target, false) || (!swapped && !Pixels32(texels, false)) || texels.w <= 0 || texels.h <= 0 ||
        SDL_MUSTLOCK(&target) || SDL_MUSTLOCK(&texels))
        return false;
    for (const glm::vec2& p : given)
        if (!(std::fabs(p.x) < 1e7f && std::fabs(p.y) < 1e7f)) return false;
    for (const glm::vec2& t : uv)
        if (!(t.x >= 0.0f && t.x <= 1.0f && t.y >= 0.0f && t.y <= 1.0f)) return false;
    // A parallelogram, in place and in the texture.
    constexpr float kSlack = 1.0f / 64.0f;  // pixels, or texture coordinates
    const glm::vec2 gap = (given[0] + given[2]) - (given[1] + given[3]);
    const glm::vec2 uvGap = (uv[0] + uv[2]) - (uv[1] + uv[3]);
    if (std::fabs(gap.x) > kSlack || std::fabs(gap.y) > kSlack || std::fabs(uvGap.x) > 1e-4f ||
        std::fabs(uvGap.y) > 1e-4f)
        return false;
    // SDL's triangles place their corners on whole pixels (cut towards zero), so these do too;
    // the fourth corner follows from the other three.
    glm::vec2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = glm::vec2(glm::ivec2(given[i]));
    c[2] = c[1] + c[3] - c[0];
    if (!(std::fabs(Cross(c[1] - c[0], c[3] - c[0])) > 0.5f)) return false;
    // Rows and columns the quad may cover, inside the clip and the picture.
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const glm::vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    SDL_Rect box{static_cast<int>(std::floor(minX)), static_cast<int>(std::floor(minY)), 0, 0};
    box.w = static_cast<int>(std::ceil(maxX)) - box.x + 1;
    box.h = static_cast<int>(std::ceil(maxY)) - box.y + 1;
    const SDL_Rect whole{0, 0, target.w, target.h};
    SDL_Rect inside{};
    if (!SDL_IntersectRect(&box, &clip, &inside) || !SDL_IntersectRect(&inside, &whole, &box)) return true;
    const bool add = blend == BlendMode::Additive;
    if (add && swapped) Fill<true, true>(target, box, texels, c, uv, color);
    else if (add) Fill<true, false>(target, box, texels, c, uv, color);
    else if (swapped) Fill<false, true>(target, box, texels, c, uv, color);
    else Fill<false, false>(target, box, texels, c, uv, color);
    return true;
}

}  // namespace lf
