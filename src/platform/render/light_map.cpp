#include "platform/render/light_map.h"

#include "platform/render/row_bands.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace lf {

struct LightMapRaster::Kept {
    SDL_Vertex v[3];
    const SDL_Surface* texture;
    bool white;
};

LightMapRaster::LightMapRaster() : scratch_(1) {}
LightMapRaster::~LightMapRaster() = default;

void LightMapRaster::SetBands(RowBands* bands) {
    Flush();
    bands_ = bands;
    scratch_.resize(bands_ != nullptr ? static_cast<size_t>(bands_->bands()) : 1);
    for (Scratch& s : scratch_) {
        s.span.assign(static_cast<size_t>(width_) * 6, 0);
        s.add.assign(static_cast<size_t>(width_), 0);
    }
}

void LightMapRaster::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    if (width == width_ && height == height_) return;
    Flush();
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
    for (Scratch& s : scratch_) {
        s.span.assign(static_cast<size_t>(width) * 6, 0);
        s.add.assign(static_cast<size_t>(width), 0);
    }
}

void LightMapRaster::Flush() {
    if (kept_.empty()) return;
    bands_->Run(&LightMapRaster::RunBand, this);
    kept_.clear();
}

void LightMapRaster::RunBand(void* self, int band, int bands) {
    auto& r = *static_cast<LightMapRaster*>(self);
    const int first = RowBands::BandStart(band, bands, r.height_), end = RowBands::BandStart(band + 1, bands, r.height_);
    Scratch& scratch = r.scratch_[static_cast<size_t>(band)];
    for (const Kept& k : r.kept_) r.Triangle(k.v[0], k.v[1], k.v[2], k.texture, k.white, first, end, scratch);
}

void LightMapRaster::Clear(Color32 ambient) {
    kept_.clear();  // what was added before is painted over anyway
    const uint32_t v = 0xFF000000u | (uint32_t{ambient.r} << 16) | (uint32_t{ambient.g} << 8) | ambient.b;
    std::fill(pixels_.begin(), pixels_.end(), v);
}

Color32 LightMapRaster::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint32_t p = pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), 255};
}

void LightMapRaster::AddTriangles(std::span<const SDL_Vertex> vertices, std::span<const int> indices,
                                  CpuTexels texture) {
    const auto count = static_cast<int>(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        const SDL_Vertex& va = vertices[static_cast<size_t>(a)];
        const SDL_Vertex& vb = vertices[static_cast<size_t>(b)];
        const SDL_Vertex& vc = vertices[static_cast<size_t>(c)];
        if (bands_ != nullptr) kept_.push_back({{va, vb, vc}, texture.surface, texture.white});
        else Triangle(va, vb, vc, texture.surface, texture.white, 0, height_, scratch_[0]);
    }
}

namespace {

constexpr int kSub = 8;  // sub-pixel bits
constexpr int64_t kOne = int64_t{1} << kSub;
constexpr float kMaxCoord = 1 << 20;

int64_t Fixed(float v) {
    return static_cast<int64_t>(std::lround(std::clamp(v, -kMaxCoord, kMaxCoord) * static_cast<float>(kOne)));
}

// floor(n / d) for n = n0 + step * i, i = 0, 1, 2, ..., advanced without dividing (d > 0).
struct Bound {
    Bound() = default;
    Bound(int64_t n0, int64_t step, int64_t d) : d(d) {
        q = FloorDiv(n0, d);
        r = n0 - q * d;
        dq = FloorDiv(step, d);
        dr = step - dq * d;
    }
    void Step() {
        q += dq;
        r += dr;
        if (r >= d) {
            r -= d;
            ++q;
        }
    }
    static int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

    int64_t q = 0, r = 0, dq = 0, dr = 0, d = 1;
};

// Nearest integer, halves away from zero, kept within +-2^40: a texel position that far out (a
// sliver triangle's) is outside the texture anyway and gets clamped, and stepping it over a whole
// picture's width or height stays far from overflowing.
int64_t Round(double v) {
    constexpr double kLimit = 1099511627776.0;  // 2^40
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v >= 0.0 ? v + 0.5 : v - 0.5, -kLimit, kLimit));
}

bool SameRgb(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

uint32_t AddSaturated(uint32_t a, uint32_t b) {
#if defined(__SSE2__)
    return static_cast<uint32_t>(
        _mm_cvtsi128_si32(_mm_adds_epu8(_mm_cvtsi32_si128(static_cast<int>(a)), _mm_cvtsi32_si128(static_cast<int>(b)))));
#else
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFFu) + ((b >> shift) & 0xFFu);
        out |= std::min(sum, 0xFFu) << shift;
    }
    return out;
#endif
}

// dst[i] += add[i], each byte saturating at 255.
void AddSaturated(uint32_t* dst, const uint32_t* add, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(add + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(d, s));
    }
#endif
    for (; i < n; ++i) dst[i] = AddSaturated(dst[i], add[i]);
}

// out = out * (light + 1) >> 8 per colour channel (white light keeps the picture exact), the
// picture's alpha kept. Light rows hold no alpha.
void MultiplyRow(uint32_t* out, const uint32_t* light, size_t n) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time in 16-bit lanes: 255 * 256 fits. The light's alpha lane is set to
    // 255, so the picture's alpha is multiplied by 256 and shifted back unchanged.
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
        const __m128i l = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(light + i)), alpha);
        const __m128i lo = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_add_epi16(_mm_unpacklo_epi8(l, zero), one)), 8);
        const __m128i hi = _mm_srli_epi16(
            _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_add_epi16(_mm_unpackhi_epi8(l, zero), one)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t l = light[i];
        const uint32_t p = out[i];
        const uint32_t r = (((p >> 16) & 0xFF) * (((l >> 16) & 0xFF) + 1)) >> 8;
        const uint32_t g = (((p >> 8) & 0xFF) * (((l >> 8) & 0xFF) + 1)) >> 8;
        const uint32_t b = ((p & 0xFF) * ((l & 0xFF) + 1)) >> 8;
        out[i] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

void LightMapRaster::UseColor(SDL_Color c, Scratch& scratch) {
    const uint32_t key = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    if (scratch.tableFor == key) return;
    scratch.tableFor = key;
    uint32_t* table_ = scratch.table;
    // What the blend adds for a white texel of this alpha: colour * 255 * alpha / 65025, rounded
    // down, per channel.
    for (uint32_t a = 0; a < 256; ++a)
        table_[a] = ((c.r * a / 255) << 16) | ((c.g * a / 255) << 8) | (c.b * a / 255);
}

void LightMapRaster::FlatSpan(uint32_t* line, size_t n, int64_t u0, int64_t v0, int64_t su, int64_t sv,
                              const uint32_t* tex, int texW, int texH, int texPitch, Scratch& scratch) {
    const uint32_t* table_ = scratch.table;
    std::vector<uint32_t>& add_ = scratch.add;
    // One colour over the triangle and white texels: each texel adds the table's value for its
    // alpha, with a saturating add four pixels at a time.
    if (tex == nullptr) {
        std::fill(add_.begin(), add_.begin() + static_cast<ptrdiff_t>(n), table_[255]);
        AddSaturated(line, add_.data(), n);
        return;
    }
    // Inside the texture at both ends of the span, the texel positions are inside all along
    // (they are linear), so need no clamping.
    const auto last = static_cast<int64_t>(n - 1);
    const int64_t u1 = u0 + su * last, v1 = v0 + sv * last;
    const int64_t uMax = int64_t{texW} << 16, vMax = int64_t{texH} << 16;
    const bool inside =
        std::min(u0, u1) >= 0 && std::max(u0, u1) < uMax && std::min(v0, v1) >= 0 && std::max(v0, v1) < vMax;
    int64_t fx = u0, fy = v0;
    if (!inside) {
        for (size_t i = 0; i < n; ++i) {
            const int64_t tx = std::clamp<int64_t>(fx >> 16, 0, texW - 1);
            const int64_t ty = std::clamp<int64_t>(fy >> 16, 0, texH - 1);
            add_[i] = table_[tex[ty * texPitch + tx] >> 24];
            fx += su;
            fy += sv;
        }
        AddSaturated(line, add_.data(), n);
        return;
    }
    // Looked up and added in one pass.
    auto next = [&] {
        const uint32_t a = table_[tex[(fy >> 16) * texPitch + (fx >> 16)] >> 24];
        fx += su;
        fy += sv;
        return a;
    };
    size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const uint32_t a0 = next(), a1 = next(), a2 = next(), a3 = next();
        const __m128i sum =
            _mm_set_epi32(static_cast<int>(a3), static_cast<int>(a2), static_cast<int>(a1), static_cast<int>(a0));
        auto* at = reinterpret_cast<__m128i*>(line + i);
        _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), sum));
    }
#endif
    for (; i < n; ++i) line[i] = AddSaturated(line[i], next());
}

void LightMapRaster::Triangle(const SDL_Vertex& va, const SDL_Vertex& vb, const SDL_Vertex& vc,
                              const SDL_Surface* texture, bool whiteTexels, int rowFirst, int rowEnd,
                              Scratch& scratch) {
    const SDL_Vertex* v[3] = {&va, &vb, &vc};
    int64_t x[3], y[3];
    for (int i = 0; i < 3; ++i) {
        x[i] = Fixed(v[i]->position.x);
        y[i] = Fixed(v[i]->position.y);
    }
    int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) return;
    if (area < 0) {  // one winding for every triangle
        std::swap(v[1], v[2]);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        area = -area;
    }
    const int minX = std::max(0, static_cast<int>(std::min({x[0], x[1], x[2]}) >> kSub));
    const int maxX = std::min(width_ - 1, static_cast<int>((std::max({x[0], x[1], x[2]}) + kOne - 1) >> kSub));
    const int minY = std::max(0, static_cast<int>(std::min({y[0], y[1], y[2]}) >> kSub));
    const int maxY = std::min(height_ - 1, static_cast<int>((std::max({y[0], y[1], y[2]}) + kOne - 1) >> kSub));
    if (minX > maxX || minY > maxY) return;
    // The rows of this band: everything below is stepped from the box's first row as before, so
    // a band starting lower starts its steps that many rows on (exact integer sums).
    const int firstRow = std::max(minY, rowFirst), lastRow = std::min(maxY, rowEnd - 1);
    if (firstRow > lastRow) return;
    const int64_t skip = firstRow - minY;

    // Edge k runs from vertex k+1 to vertex k+2; its function is positive inside. A pixel centre
    // exactly on an edge belongs to the triangle for which the edge points down (or right when
    // flat): the neighbour across the edge runs it the other way, so exactly one of them owns it.
    int64_t stepX[3], stepY[3], row[3], bias[3];
    const int64_t px0 = (int64_t{minX} << kSub) + kOne / 2, py0 = (int64_t{minY} << kSub) + kOne / 2;
    for (int k = 0; k < 3; ++k) {
        const int i = (k + 1) % 3, j = (k + 2) % 3;
        const int64_t dx = x[j] - x[i], dy = y[j] - y[i];
        // E(p) = dx * (py - yi) - dy * (px - xi)
        stepX[k] = -dy * kOne;
        stepY[k] = dx * kOne;
        row[k] = dx * (py0 - y[i]) - dy * (px0 - x[i]);
        const bool owns = dy < 0 || (dy == 0 && dx > 0);
        bias[k] = owns ? 0 : -1;
    }
    const float inv = 1.0f / static_cast<float>(area);
    float u[3], t[3], cr[3], cg[3], cb[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = v[i]->tex_coord.x;
        t[i] = v[i]->tex_coord.y;
        cr[i] = v[i]->color.r;
        cg[i] = v[i]->color.g;
        cb[i] = v[i]->color.b;
    }
    const uint32_t* tex = texture != nullptr ? static_cast<const uint32_t*>(texture->pixels) : nullptr;
    const int texW = texture != nullptr ? texture->w : 1, texH = texture != nullptr ? texture->h : 1;
    const int texPitch = texture != nullptr ? texture->pitch / 4 : 1;

    // Each edge bounds the row's span by floor(n / d) with n linear in the row: stepped exactly
    // from row to row (quotient and remainder), so no row pays for a division.
    Bound bound[3];
    int kind[3];  // +1: lower bound, -1: upper bound, 0: edge along the row (all in or all out)
    for (int k = 0; k < 3; ++k) {
        const int64_t e = row[k] + bias[k], st = stepX[k];
        if (st > 0) {
            kind[k] = 1;
            bound[k] = Bound(-e + st - 1 - stepY[k] * skip, -stepY[k], st);  // x >= ceil(-e / st)
        } else if (st < 0) {
            kind[k] = -1;
            bound[k] = Bound(e + stepY[k] * skip, stepY[k], -st);  // x <= floor(e / -st)
        } else {
            kind[k] = 0;
        }
    }
    const bool flat = (texture == nullptr || whiteTexels) && SameRgb(va.color, vb.color) && SameRgb(va.color, vc.color);
    // For such a triangle the texel position is a plane over the pixels, in 16.16 fixed point:
    // at the box's first pixel, and its step across and down (no floats per row or pixel).
    TexelPlane plane;
    if (flat) {
        UseColor(va.color, scratch);
        const double k = 65536.0 / static_cast<double>(area);
        auto fixedPlane = [&](const float (&a)[3], int size, int64_t& at, int64_t& across, int64_t& down) {
            const double d0 = (a[0] - a[2]) * k * size, d1 = (a[1] - a[2]) * k * size;
            at = Round(static_cast<double>(row[0]) * d0 + static_cast<double>(row[1]) * d1 + a[2] * 65536.0 * size);
            across = Round(static_cast<double>(stepX[0]) * d0 + static_cast<double>(stepX[1]) * d1);
            down = Round(static_cast<double>(stepY[0]) * d0 + static_cast<double>(stepY[1]) * d1);
        };
        fixedPlane(u, texW, plane.u, plane.uAcross, plane.uDown);
        fixedPlane(t, texH, plane.v, plane.vAcross, plane.vDown);
        plane.u += plane.uDown * skip;
        plane.v += plane.vDown * skip;
    }
    for (int k = 0; k < 3; ++k) row[k] += stepY[k] * skip;  // after the plane, which starts at the box's row
    for (int py = firstRow; py <= lastRow; ++py) {
        // The span of this row inside all three edges: E(x) = row + s x.
        int64_t lo = 0, hi = maxX - minX;
        for (int k = 0; k < 3; ++k) {
            if (kind[k] > 0) lo = std::max(lo, bound[k].q);
            else if (kind[k] < 0) hi = std::min(hi, bound[k].q);
            else if (row[k] + bias[k] < 0) hi = -1;
            bound[k].Step();
        }
        uint32_t* out = &pixels_[static_cast<size_t>(py) * static_cast<size_t>(width_)];
        if (lo <= hi && flat) {
            const auto n = static_cast<size_t>(hi - lo + 1);
            FlatSpan(out + minX + lo, n, plane.u + plane.uAcross * lo, plane.v + plane.vAcross * lo, plane.uAcross,
                     plane.vAcross, tex, texW, texH, texPitch, scratch);
        } else if (lo <= hi) {
            // Attributes at the span's first pixel, then stepped per pixel (they are linear in x).
            const float b0 = static_cast<float>(row[0] + stepX[0] * lo) * inv;
            const float b1 = static_cast<float>(row[1] + stepX[1] * lo) * inv;
            const float b2 = 1.0f - b0 - b1;
            const float d0 = static_cast<float>(stepX[0]) * inv, d1 = static_cast<float>(stepX[1]) * inv;
            const float d2 = -d0 - d1;
            auto at = [&](const float (&a)[3]) { return b0 * a[0] + b1 * a[1] + b2 * a[2]; };
            auto dx = [&](const float (&a)[3]) { return d0 * a[0] + d1 * a[1] + d2 * a[2]; };
            float fu = at(u) * static_cast<float>(texW), fv = at(t) * static_cast<float>(texH);
            const float du = dx(u) * static_cast<float>(texW), dv = dx(t) * static_cast<float>(texH);
            float r = at(cr), g = at(cg), b = at(cb);
            const float dr = dx(cr), dg = dx(cg), db = dx(cb);
            const auto n = static_cast<size_t>(hi - lo + 1);
            uint32_t* line = out + minX + lo;
            {
                // First the span's texel weights and colours (stepped in order, as floats), then the
                // additive blend as one plain loop over the row that the compiler can vectorise.
                int* kr = scratch.span.data();
                int* kg = kr + width_;
                int* kb = kg + width_;
                int* ir = kb + width_;
                int* ig = ir + width_;
                int* ib = ig + width_;
                for (size_t i = 0; i < n; ++i) {
                    // Texel weight, premultiplied: each channel adds colour * texel * alpha.
                    if (tex != nullptr) {
                        const int tx = std::clamp(static_cast<int>(fu), 0, texW - 1);
                        const int ty = std::clamp(static_cast<int>(fv), 0, texH - 1);
                        const uint32_t texel = tex[ty * texPitch + tx];
                        const int alpha = static_cast<int>(texel >> 24);
                        kr[i] = static_cast<int>((texel >> 16) & 0xFF) * alpha;
                        kg[i] = static_cast<int>((texel >> 8) & 0xFF) * alpha;
                        kb[i] = static_cast<int>(texel & 0xFF) * alpha;
                    } else {
                        kr[i] = kg[i] = kb[i] = 65025;
                    }
                    ir[i] = static_cast<int>(r);
                    ig[i] = static_cast<int>(g);
                    ib[i] = static_cast<int>(b);
                    fu += du;
                    fv += dv;
                    r += dr;
                    g += dg;
                    b += db;
                }
                for (size_t i = 0; i < n; ++i) {
                    const uint32_t p = line[i];
                    const int ar = (ir[i] * kr[i]) / 65025, ag = (ig[i] * kg[i]) / 65025, ab = (ib[i] * kb[i]) / 65025;
                    const int nr = std::min(255, static_cast<int>((p >> 16) & 0xFF) + ar);
                    const int ng = std::min(255, static_cast<int>((p >> 8) & 0xFF) + ag);
                    const int nb = std::min(255, static_cast<int>(p & 0xFF) + ab);
                    line[i] = 0xFF000000u | (static_cast<uint32_t>(nr) << 16) | (static_cast<uint32_t>(ng) << 8) |
                              static_cast<uint32_t>(nb);
                }
            }
        }
        row[0] += stepY[0];
        row[1] += stepY[1];
        row[2] += stepY[2];
        plane.u += plane.uDown;
        plane.v += plane.vDown;
    }
}

void LightMapRaster::MultiplyOnto(SDL_Surface* dst, const SDL_Rect& rectIn) {
    Flush();
    SDL_Rect rect{};
    const SDL_Rect whole{0, 0, dst->w, dst->h};
    if (SDL_IntersectRect(&rectIn, &whole, &rect) == SDL_FALSE) return;
    const int pitch = dst->pitch / 4;
    auto* base = static_cast<uint32_t*>(dst->pixels);
    if (width_ == rectIn.w && height_ == rectIn.h) {
        // One light-map pixel per picture pixel (the full quality): multiplied straight from its rows.
        const auto n = static_cast<size_t>(rect.w);
        for (int j = 0; j < rect.h; ++j) {
            const uint32_t* src = &pixels_[static_cast<size_t>(rect.y - rectIn.y + j) * static_cast<size_t>(width_) +
                                           static_cast<size_t>(rect.x - rectIn.x)];
            MultiplyRow(base + static_cast<ptrdiff_t>(rect.y + j) * pitch + rect.x, src, n);
        }
        return;
    }
    // Source position of each destination pixel centre, in 8-bit fixed point.
    const float sx = static_cast<float>(width_) / static_cast<float>(rectIn.w);
    const float sy = static_cast<float>(height_) / static_cast<float>(rectIn.h);
    xIndex_.resize(static_cast<size_t>(rect.w));
    xWeight_.resize(static_cast<size_t>(rect.w));
    for (int i = 0; i < rect.w; ++i) {
        const float fx = std::max(0.0f, (static_cast<float>(rect.x - rectIn.x + i) + 0.5f) * sx - 0.5f);
        const int ix = std::min(width_ - 1, static_cast<int>(fx));
        xIndex_[static_cast<size_t>(i)] = ix;
        xWeight_[static_cast<size_t>(i)] = ix + 1 < width_ ? static_cast<uint16_t>((fx - static_cast<float>(ix)) * 256.0f) : 0;
    }
    auto lerp = [](uint32_t a, uint32_t b, uint32_t w) {
        // Per channel a + (b - a) * w / 256 on the red, green and blue bytes.
        const uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8;
        const uint32_t g = ((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8;
        return (rb & 0xFF00FFu) | (g & 0x00FF00u);
    };
    // Light-map rows widened to the destination's width, two at a time, reused while the
    // destination rows fall between the same two source rows.
    const auto n = static_cast<size_t>(rect.w);
    rows_.resize(n * 3);
    uint32_t* wide[2] = {rows_.data(), rows_.data() + n};  // the third row: the blend
    int wideRow[2] = {-1, -1};
    auto widen = [&](int sourceRow, int slot) {
        if (wideRow[slot] == sourceRow) return;
        if (wideRow[1 - slot] == sourceRow) {
            std::swap(wide[0], wide[1]);
            std::swap(wideRow[0], wideRow[1]);
            if (wideRow[slot] == sourceRow) return;
        }
        const uint32_t* src = &pixels_[static_cast<size_t>(sourceRow) * static_cast<size_t>(width_)];
        uint32_t* out = wide[slot];
        for (size_t i = 0; i < n; ++i) {
            const int ix = xIndex_[i];
            const uint32_t wx = xWeight_[i];
            out[i] = wx != 0 ? lerp(src[ix], src[ix + 1], wx) : src[ix] & 0xFFFFFFu;
        }
        wideRow[slot] = sourceRow;
    };
    for (int j = 0; j < rect.h; ++j) {
        const float fy = std::max(0.0f, (static_cast<float>(rect.y - rectIn.y + j) + 0.5f) * sy - 0.5f);
        const int iy = std::min(height_ - 1, static_cast<int>(fy));
        const int iy1 = std::min(height_ - 1, iy + 1);
        const auto wy = iy1 != iy ? static_cast<uint32_t>((fy - static_cast<float>(iy)) * 256.0f) : 0u;
        widen(iy, 0);
        if (wy != 0) widen(iy1, 1);
        // Two simple loops: blend the rows (vectorised by the compiler), then multiply.
        const uint32_t* top = wide[0];
        const uint32_t* bottom = wide[1];
        uint32_t* line = rows_.data() + 2 * n;
        if (wy != 0) {
            for (size_t i = 0; i < n; ++i) line[i] = lerp(top[i], bottom[i], wy);
        } else {
            std::copy(top, top + n, line);
        }
        MultiplyRow(base + static_cast<ptrdiff_t>(rect.y + j) * pitch + rect.x, line, n);
    }
}

void LightMapRaster::Upload(SDL_Texture* texture) {
    Flush();
    SDL_UpdateTexture(texture, nullptr, pixels_.data(), width_ * 4);
}

}  // namespace lf
