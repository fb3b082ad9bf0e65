#include "platform/render/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/asset_cache.h"
#include "platform/render/font.h"
#include "platform/render/render_internal.h"
#include "platform/render/turned_quad.h"

namespace lf {

namespace {

SDL_Color ToSdlColor(const Color& c) {
    const Color32 b = ToColor32(c);
    return SDL_Color{b.r, b.g, b.b, b.a};
}

// Corners of a rectangle rotated about its pivot: top-left, top-right, bottom-right, bottom-left.
void RectCorners(const Rect& r, float rotation, glm::vec2 pivot, glm::vec2 (&out)[4]) {
    out[0] = {r.x, r.y};
    out[1] = {r.x + r.w, r.y};
    out[2] = {r.x + r.w, r.y + r.h};
    out[3] = {r.x, r.y + r.h};
    if (rotation == 0.0f) return;
    const glm::vec2 p{r.x + r.w * pivot.x, r.y + r.h * pivot.y};
    const float rad = glm::radians(rotation);
    const float c = std::cos(rad), s = std::sin(rad);
    for (glm::vec2& v : out) {
        const glm::vec2 d = v - p;
        // Counter-clockwise on a screen whose y axis points down.
        v = p + glm::vec2(d.x * c + d.y * s, -d.x * s + d.y * c);
    }
}

// SDL's software rasteriser interpolates texture coordinates in 32-bit sums, which overflow once
// a triangle's area in pixels times its texture's side passes about 2^28: it then reads far
// outside the texture and crashes (a large turned wall at a high resolution). On that renderer
// such triangles are cut into quarters until they are below a quarter of that.
constexpr float kSoftwareTriangleLimit = 67108864.0f;  // 2^26
constexpr int kMaxSplitDepth = 12;

float TriangleArea(const SDL_FPoint& a, const SDL_FPoint& b, const SDL_FPoint& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// The same for (a, b) as for (b, a), so triangles sharing an edge cut it at the same points.
SDL_Vertex Midpoint(const SDL_Vertex& a, const SDL_Vertex& b) {
    const auto mid = [](Uint8 p, Uint8 q) { return static_cast<Uint8>((p + q + 1) / 2); };
    return SDL_Vertex{{(a.position.x + b.position.x) * 0.5f, (a.position.y + b.position.y) * 0.5f},
                      {mid(a.color.r, b.color.r), mid(a.color.g, b.color.g), mid(a.color.b, b.color.b),
                       mid(a.color.a, b.color.a)},
                      {(a.tex_coord.x + b.tex_coord.x) * 0.5f, (a.tex_coord.y + b.tex_coord.y) * 0.5f}};
}

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Corners (top-left, top-right, bottom-right, bottom-left) that SDL's software renderer copies as
// a rectangle instead of rasterising them: upright, one colour, the texture along the axes.
bool CopiedAsRectangle(const SDL_Vertex& tl, const SDL_Vertex& tr, const SDL_Vertex& br, const SDL_Vertex& bl) {
    return tl.position.y == tr.position.y && tr.position.x == br.position.x && br.position.y == bl.position.y &&
           bl.position.x == tl.position.x && tl.position.x < tr.position.x && tl.position.y < bl.position.y &&
           tl.tex_coord.y == tr.tex_coord.y && tr.tex_coord.x == br.tex_coord.x &&
           br.tex_coord.y == bl.tex_coord.y && bl.tex_coord.x == tl.tex_coord.x && SameColor(tl.color, tr.color) &&
           SameColor(tl.color, br.color) && SameColor(tl.color, bl.color);
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, AssetCache& assets) : renderer_(renderer), assets_(assets) {
    vertices_.reserve(4096);
    indices_.reserve(6144);
    lines_.reserve(64);
    clips_.resize(kMaxClipDepth);
    softwareRaster_ = IsSoftwareRenderer(renderer_);
}

Painter::~Painter() = default;

void Painter::Begin(glm::ivec2 targetSize, const Camera* camera) {
    targetSize_ = targetSize;
    cpuTarget_ = nullptr;
    camera_ = camera;
    float sx = 1.0f, sy = 1.0f;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    pixelArea_ = sx * sy;
    clipDepth_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::End() {
    Flush();
    if (clipDepth_ > 0) {
        clipDepth_ = 0;
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    camera_ = nullptr;
}

void Painter::Use(const Texture* texture, BlendMode blend) {
    if (texture != texture_ || blend != blend_) {
        Flush();
        texture_ = texture;
        blend_ = blend;
    }
}

void Painter::Flush() {
    if (indices_.empty()) {
        vertices_.clear();
        return;
    }
    SDL_Texture* tex = texture_ != nullptr ? texture_->sdl : nullptr;
    if (tex != nullptr)
        SDL_SetTextureBlendMode(tex, ToSdl(blend_));
    else
        SDL_SetRenderDrawBlendMode(renderer_, ToSdl(blend_));
    SDL_RenderGeometry(renderer_, tex, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void Painter::DrawQuad(const Texture* texture, const glm::vec2 (&cornersIn)[4], const glm::vec2 (&uvsIn)[4],
                       const Color& color, BlendMode blend) {
    if (color.a <= 0.0f && blend != BlendMode::Opaque && blend != BlendMode::Modulate) return;
    glm::vec2 corners[4] = {cornersIn[0], cornersIn[1], cornersIn[2], cornersIn[3]};
    glm::vec2 uvs[4] = {uvsIn[0], uvsIn[1], uvsIn[2], uvsIn[3]};
    SDL_Color c = ToSdlColor(color);
    if (texture != nullptr && texture->pixels != nullptr && !AsCopy(texture, corners, uvs, c) &&
        DrawTurned(*texture, corners, uvs, c, blend))
        return;
    // An opaque picture drawn at full alpha covers what is under it: SDL's plain copy gives the
    // same pixels as its blend, several times faster (the floor and the walls).
    if (blend == BlendMode::Alpha && c.a == 255 && texture != nullptr && texture->opaque) blend = BlendMode::Opaque;
    Use(texture, blend);
    const int base = static_cast<int>(vertices_.size());
    // SDL's software renderer reads past its target for an upright quad handed over from a
    // bottom or a right corner (a mirrored picture): hand those over from the top-left corner,
    // every corner keeping its texture coordinate, so the picture is the same.
    int order[4] = {0, 1, 2, 3};
    if (corners[0].y == corners[1].y && corners[1].x == corners[2].x) {
        if (corners[0].y > corners[3].y) order[0] = 3, order[1] = 2, order[2] = 1, order[3] = 0;
        if (corners[order[0]].x > corners[order[1]].x) {
            std::swap(order[0], order[1]);
            std::swap(order[2], order[3]);
        }
    }
    for (int i : order) vertices_.push_back(SDL_Vertex{{corners[i].x, corners[i].y}, c, {uvs[i].x, uvs[i].y}});
    const SDL_Vertex* q = vertices_.data() + base;
    const int depth = std::max(SplitDepth(texture, q[0], q[1], q[2]), SplitDepth(texture, q[0], q[2], q[3]));
    if (depth > 0 && !CopiedAsRectangle(q[0], q[1], q[2], q[3])) {
        const SDL_Vertex v[4] = {q[0], q[1], q[2], q[3]};
        vertices_.resize(base);
        PushSplit(v[0], v[1], v[2], depth);
        PushSplit(v[0], v[2], v[3], depth);
        return;
    }
    for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

bool Painter::DrawTurned(const Texture& texture, const glm::vec2 (&corners)[4], const glm::vec2 (&uvs)[4], SDL_Color c,
                         BlendMode blend) {
    if (cpuTarget_ == nullptr || texture.pixels == nullptr) return false;
    // Upright pictures (a small one a quarter turned) cost SDL little: only pictures turned off
    // the axes come here.
    const glm::vec2 side = corners[1] - corners[0];
    if (std::fabs(side.x) < 0.5f || std::fabs(side.y) < 0.5f) return false;
    // What is queued is drawn first, so that the picture lands over it.
    Flush();
    SDL_RenderFlush(renderer_);
    const SDL_Rect clip = clipDepth_ > 0 ? clips_[clipDepth_ - 1] : SDL_Rect{0, 0, cpuTarget_->w, cpuTarget_->h};
    return DrawTurnedQuad(*cpuTarget_, clip, *texture.pixels, corners, uvs, {c.r, c.g, c.b, c.a}, blend);
}

bool Painter::AsCopy(const Texture*& texture, glm::vec2 (&c)[4], glm::vec2 (&uv)[4], SDL_Color& color) {
    const bool tinted = Tinted(color.r, color.g, color.b, color.a);
    // SDL's software renderer copies an upright rectangle as a block and sends anything else
    // through its triangle rasteriser, many times slower a pixel; a scaled copy stretches the
    // texture into temporary pictures each time. So a quad that is an upright rectangle showing
    // the whole texture, turned or mirrored in any way, is handed over as an upright rectangle
    // with a copy of the texture turned and stretched once to its pixel size: a plain copy of
    // the same pixels. Corners within a hair of such a rectangle (a picture turned a quarter,
    // whose corners carry rounding) are snapped onto it.
    constexpr float kSnap = 1.0f / 256.0f;  // pixels
    const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    const float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    if (!(x1 - x0 > kSnap && y1 - y0 > kSnap)) return false;
    // Each corner's place on the rectangle: bit 0 right, bit 1 bottom.
    int place[4];
    int seen = 0;
    for (int i = 0; i < 4; ++i) {
        const bool left = std::fabs(c[i].x - x0) <= kSnap, right = std::fabs(c[i].x - x1) <= kSnap;
        const bool top = std::fabs(c[i].y - y0) <= kSnap, bottom = std::fabs(c[i].y - y1) <= kSnap;
        if (left == right || top == bottom) return false;
        place[i] = (right ? 1 : 0) | (bottom ? 2 : 0);
        seen |= 1 << place[i];
        // The whole texture: every corner at a corner of it.
        if ((uv[i].x != 0.0f && uv[i].x != 1.0f) || (uv[i].y != 0.0f && uv[i].y != 1.0f)) return false;
    }
    // Around the quad in order (no bow tie), on screen and in the texture alike.
    if (seen != 0xF || (place[0] ^ place[2]) != 3 || (place[1] ^ place[3]) != 3) return false;
    if (uv[0].x == uv[2].x || uv[0].y == uv[2].y || uv[1].x == uv[3].x || uv[1].y == uv[3].y) return false;
    glm::vec2 at[4];  // texture coordinate at the top-left, top-right, bottom-left, bottom-right
    for (int i = 0; i < 4; ++i) at[place[i]] = uv[i];
    TextureTurn turn;
    turn.u1 = at[0].x == 1.0f;
    turn.v1 = at[0].y == 1.0f;
    turn.uDown = at[1].x == at[0].x;
    // The pixel size SDL gives the copy: the quad's size cut to whole pixels.
    const int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    // A small picture turned or off the pixel grid costs little as triangles, and keeps their
    // look: they cover a pixel more at its edges than a copy cut to whole pixels does (a zombie's
    // hit flash shows it). Upright ones were always copied.
    bool exact = true;
    for (const glm::vec2& p : c) exact = exact && (p.x == x0 || p.x == x1) && (p.y == y0 || p.y == y1);
    constexpr int kMinTurnedCopyPixels = 64 * 64;
    if ((!turn.identity() || !exact) && w * h < kMinTurnedCopyPixels) return false;
    if (!turn.identity() || w != texture->width || h != texture->height || tinted) {
        const Texture* copy = nullptr;
        // A tint drawn frame after frame comes multiplied into a copy, drawn untinted.
        if (tinted && (copy = assets_.BakedCopy(*texture, w, h, turn, {color.r, color.g, color.b, color.a})) != nullptr)
            color = {255, 255, 255, 255};
        else
            copy = assets_.ScaledCopy(*texture, w, h, turn, tinted);
        if (copy == nullptr) return false;
        texture = copy;
    }
    c[0] = {x0, y0};
    c[1] = {x1, y0};
    c[2] = {x1, y1};
    c[3] = {x0, y1};
    uv[0] = {0, 0};
    uv[1] = {1, 0};
    uv[2] = {1, 1};
    uv[3] = {0, 1};
    return true;
}

int Painter::SplitDepth(const Texture* texture, const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const {
    if (!softwareRaster_ || texture == nullptr) return 0;
    float load = TriangleArea(a.position, b.position, c.position) * pixelArea_ *
                 static_cast<float>(std::max(texture->width, texture->height));
    int depth = 0;
    for (; load > kSoftwareTriangleLimit && depth < kMaxSplitDepth; ++depth) load *= 0.25f;
    return depth;
}

void Painter::PushSplit(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int depth) {
    // Pieces wholly off the target draw nothing: dropping them keeps a wall that runs far past
    // the screen's edge to a few pieces.
    const float minX = std::min({a.position.x, b.position.x, c.position.x});
    const float maxX = std::max({a.position.x, b.position.x, c.position.x});
    const float minY = std::min({a.position.y, b.position.y, c.position.y});
    const float maxY = std::max({a.position.y, b.position.y, c.position.y});
    if (targetSize_.x > 0 && (maxX < 0.0f || maxY < 0.0f || minX > static_cast<float>(targetSize_.x) ||
                              minY > static_cast<float>(targetSize_.y)))
        return;
    if (depth == 0) {
        const int base = static_cast<int>(vertices_.size());
        for (const SDL_Vertex* v : {&a, &b, &c}) vertices_.push_back(*v);
        for (int k : {0, 1, 2}) indices_.push_back(base + k);
        return;
    }
    const SDL_Vertex ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
    PushSplit(a, ab, ca, depth - 1);
    PushSplit(ab, b, bc, depth - 1);
    PushSplit(ca, bc, c, depth - 1);
    PushSplit(ab, bc, ca, depth - 1);
}

void Painter::FillRect(const Rect& rect, const Color& color, float rotation, glm::vec2 pivot) {
    glm::vec2 corners[4];
    RectCorners(rect, rotation, pivot, corners);
    static constexpr glm::vec2 kNoUv[4] = {};
    DrawQuad(nullptr, corners, kNoUv, color, BlendMode::Alpha);
}

void Painter::DrawTexture(const Texture* texture, const Rect& rect, const Color& tint, const Rect& uv,
                          float rotation, glm::vec2 pivot, BlendMode blend) {
    if (texture == nullptr) return;
    glm::vec2 corners[4];
    RectCorners(rect, rotation, pivot, corners);
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
    DrawQuad(texture, corners, uvs, tint, blend);
}

void Painter::DrawSprite(std::string_view sprite, const Rect& rect, const Color& tint, const Rect& uv,
                         float rotation, glm::vec2 pivot, BlendMode blend) {
    // Rasterise the whole picture at the size its shown part would need.
    const float fullW = uv.w > 0.0f ? rect.w / uv.w : rect.w;
    const float fullH = uv.h > 0.0f ? rect.h / uv.h : rect.h;
    const Texture* t = assets_.Sprite(sprite, static_cast<int>(std::ceil(std::fabs(fullW))),
                                      static_cast<int>(std::ceil(std::fabs(fullH))));
    DrawTexture(t, rect, tint, uv, rotation, pivot, blend);
}

void Painter::DrawGeometry(const Texture* texture, std::span<const Vertex2D> vertices,
                           std::span<const int> indices, BlendMode blend) {
    // A single quad of one colour (an interface picture) is copied by SDL like a sprite.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    if (texture != nullptr && texture->pixels != nullptr && vertices.size() == 4 &&
        std::ranges::equal(indices, kQuad) &&
        std::all_of(vertices.begin(), vertices.end(), [&](const Vertex2D& v) { return v.color == vertices[0].color; })) {
        glm::vec2 corners[4], uvs[4];
        for (int i = 0; i < 4; ++i) {
            corners[i] = vertices[static_cast<size_t>(i)].position;
            uvs[i] = glm::clamp(vertices[static_cast<size_t>(i)].uv, 0.0f, 1.0f);
        }
        SDL_Color c{vertices[0].color.r, vertices[0].color.g, vertices[0].color.b, vertices[0].color.a};
        if (AsCopy(texture, corners, uvs, c)) {
            Use(texture, blend);
            const int base = static_cast<int>(vertices_.size());
            for (int i = 0; i < 4; ++i)
                vertices_.push_back(SDL_Vertex{{corners[i].x, corners[i].y}, {c.r, c.g, c.b, c.a}, {uvs[i].x, uvs[i].y}});
            PushTriangles(texture, base, indices);
            return;
        }
    }
    // Tinted pieces of a picture (a sliced panel drawn dimmed) come from its tinted copy, as
    // single quads do (AsCopy).
    if (softwareRaster_ && texture != nullptr && texture->pixels != nullptr &&
        std::any_of(vertices.begin(), vertices.end(),
                    [](const Vertex2D& v) { return Tinted(v.color.r, v.color.g, v.color.b, v.color.a); }))
        if (const Texture* copy = assets_.ScaledCopy(*texture, texture->width, texture->height, {}, true))
            texture = copy;
    Use(texture, blend);
    const int base = static_cast<int>(vertices_.size());
    for (const Vertex2D& v : vertices)
        // SDL refuses a whole batch with a texture coordinate outside 0..1: keep them inside.
        vertices_.push_back(SDL_Vertex{{v.position.x, v.position.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                       {std::clamp(v.uv.x, 0.0f, 1.0f), std::clamp(v.uv.y, 0.0f, 1.0f)}});
    PushTriangles(texture, base, indices);
}

void Painter::DrawGeometry(const Texture* texture, std::span<const SDL_Vertex> vertices,
                           std::span<const int> indices, BlendMode blend) {
    Use(texture, blend);
    const int base = static_cast<int>(vertices_.size());
    for (const SDL_Vertex& v : vertices)
        vertices_.push_back(SDL_Vertex{v.position, v.color,
                                       {std::clamp(v.tex_coord.x, 0.0f, 1.0f), std::clamp(v.tex_coord.y, 0.0f, 1.0f)}});
    PushTriangles(texture, base, indices);
}

void Painter::PushTriangles(const Texture* texture, int base, std::span<const int> indices) {
    const int count = static_cast<int>(vertices_.size()) - base;
    // A bad index drops its triangle instead of reading past the vertices.
    const auto valid = [&](size_t i) {
        return indices[i] >= 0 && indices[i] < count && indices[i + 1] >= 0 && indices[i + 1] < count &&
               indices[i + 2] >= 0 && indices[i + 2] < count;
    };
    const auto at = [&](size_t i) -> const SDL_Vertex& { return vertices_[base + indices[i]]; };
    // Two triangles 0,1,2 and 0,2,3 over an upright rectangle are copied whole by SDL.
    const auto rectangle = [&](size_t i) {
        return i + 5 < indices.size() && valid(i) && valid(i + 3) && indices[i + 3] == indices[i] &&
               indices[i + 4] == indices[i + 2] && CopiedAsRectangle(at(i), at(i + 1), at(i + 2), at(i + 5));
    };
    // Triangles too large for the software rasteriser are all cut to the same depth, so that
    // the edges they share are cut at the same points.
    int depth = 0;
    if (softwareRaster_ && texture != nullptr)
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (rectangle(i)) i += 3;
            else if (valid(i)) depth = std::max(depth, SplitDepth(texture, at(i), at(i + 1), at(i + 2)));
        }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (!valid(i)) continue;
        if (depth > 0 && !rectangle(i)) {
            const SDL_Vertex a = at(i), b = at(i + 1), c = at(i + 2);  // PushSplit grows vertices_
            PushSplit(a, b, c, depth);
            continue;
        }
        const int n = depth > 0 ? 6 : 3;  // a rectangle's pair stays together
        for (int k = 0; k < n; ++k) indices_.push_back(base + indices[i + k]);
        if (n == 6) i += 3;
    }
}

void Painter::LayoutLines(Font& font, std::string_view text, float wrapWidth) {
    lines_.clear();
    size_t lineBegin = 0;
    float width = 0.0f;
    size_t lastSpace = std::string_view::npos;  // byte index of the last space on this line
    float widthAtSpace = 0.0f;
    char32_t prev = 0;
    size_t i = 0;
    while (i < text.size()) {
        const size_t at = i;
        const char32_t c = NextCodePoint(text, i);
        if (c == U'\n') {
            lines_.push_back({lineBegin, at, width});
            lineBegin = i;
            width = 0.0f;
            lastSpace = std::string_view::npos;
            prev = 0;
            continue;
        }
        const float advance = static_cast<float>(font.GetGlyph(c).advance + font.Kerning(prev, c));
        if (wrapWidth > 0.0f && width + advance > wrapWidth && c != U' ' && at > lineBegin) {
            if (lastSpace != std::string_view::npos) {
                // Break at the last space: it is dropped, the word moves down.
                lines_.push_back({lineBegin, lastSpace, widthAtSpace});
                lineBegin = lastSpace + 1;
                width = 0.0f;
                prev = 0;
                size_t k = lineBegin;
                while (k < at) {
                    const char32_t ck = NextCodePoint(text, k);
                    width += static_cast<float>(font.GetGlyph(ck).advance + font.Kerning(prev, ck));
                    prev = ck;
                }
            } else {
                // One word longer than the line: break it.
                lines_.push_back({lineBegin, at, width});
                lineBegin = at;
                width = 0.0f;
                prev = 0;
            }
            lastSpace = std::string_view::npos;
            width += static_cast<float>(font.GetGlyph(c).advance + font.Kerning(prev, c));
            prev = c;
            continue;
        }
        if (c == U' ') {
            lastSpace = at;
            widthAtSpace = width;
        }
        width += advance;
        prev = c;
    }
    lines_.push_back({lineBegin, text.size(), width});
}

glm::vec2 Painter::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    Font* font = assets_.GetFont(style.fontSize, style.bold);
    if (font == nullptr || text.empty()) return {0.0f, 0.0f};
    LayoutLines(*font, text, wrapWidth);
    float w = 0.0f;
    for (const Line& l : lines_) w = std::max(w, l.width);
    const float lineH = static_cast<float>(font->lineHeight()) * style.lineSpacing;
    return {w, lineH * static_cast<float>(lines_.size() - 1) + static_cast<float>(font->lineHeight())};
}

void Painter::DrawText(std::string_view text, const Rect& box, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0.0f) return;
    Font* font = assets_.GetFont(style.fontSize, style.bold);
    if (font == nullptr) return;
    LayoutLines(*font, text, style.wrap ? box.w : 0.0f);
    const float lineH = static_cast<float>(font->lineHeight()) * style.lineSpacing;
    const float blockH = lineH * static_cast<float>(lines_.size() - 1) + static_cast<float>(font->lineHeight());
    const int a = static_cast<int>(style.alignment);
    const int col = a % 3, row = a / 3;
    float y = box.y;
    if (row == 1) y = box.y + (box.h - blockH) * 0.5f;
    if (row == 2) y = box.y + box.h - blockH;
    // Glyph rasterising may grow the atlas, so make sure every glyph exists before taking it.
    const int heightBefore = font->atlasHeight();
    for (const Line& l : lines_)
        for (size_t i = l.begin; i < l.end;) font->GetGlyph(NextCodePoint(text, i));
    if (font->atlasHeight() != heightBefore && font->IsAtlas(texture_)) {
        // The atlas doubled in height: glyphs already batched keep their pixels, so their
        // texture coordinates shrink by the same factor.
        const float k = static_cast<float>(heightBefore) / static_cast<float>(font->atlasHeight());
        for (SDL_Vertex& v : vertices_) v.tex_coord.y *= k;
    }
    const SDL_Color c = ToSdlColor(style.color);
    const Texture& atlas = font->atlas(softwareRaster_ && Tinted(c.r, c.g, c.b, c.a));
    if (atlas.sdl == nullptr) return;
    Use(&atlas, BlendMode::Alpha);
    const float invW = 1.0f / static_cast<float>(atlas.width), invH = 1.0f / static_cast<float>(atlas.height);
    for (const Line& l : lines_) {
        float x = box.x;
        if (col == 1) x = box.x + (box.w - l.width) * 0.5f;
        if (col == 2) x = box.x + box.w - l.width;
        // Whole pixels keep the glyphs crisp.
        x = std::round(x);
        const float ly = std::round(y);
        char32_t prev = 0;
        for (size_t i = l.begin; i < l.end;) {
            const char32_t ch = NextCodePoint(text, i);
            const Glyph& g = font->GetGlyph(ch);
            x += static_cast<float>(font->Kerning(prev, ch));
            prev = ch;
            if (g.w > 0) {
                const float x0 = x + static_cast<float>(g.offsetX), y0 = ly;
                const float x1 = x0 + static_cast<float>(g.w), y1 = y0 + static_cast<float>(g.h);
                const float u0 = static_cast<float>(g.x) * invW, v0 = static_cast<float>(g.y) * invH;
                const float u1 = static_cast<float>(g.x + g.w) * invW, v1 = static_cast<float>(g.y + g.h) * invH;
                const int base = static_cast<int>(vertices_.size());
                vertices_.push_back(SDL_Vertex{{x0, y0}, c, {u0, v0}});
                vertices_.push_back(SDL_Vertex{{x1, y0}, c, {u1, v0}});
                vertices_.push_back(SDL_Vertex{{x1, y1}, c, {u1, v1}});
                vertices_.push_back(SDL_Vertex{{x0, y1}, c, {u0, v1}});
                for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
            }
            x += static_cast<float>(g.advance);
        }
        y += lineH;
    }
}

void Painter::ApplyClip() {
    if (clipDepth_ == 0)
        SDL_RenderSetClipRect(renderer_, nullptr);
    else
        SDL_RenderSetClipRect(renderer_, &clips_[clipDepth_ - 1]);
}

void Painter::PushClip(const Rect& rect) {
    Flush();
    SDL_Rect r{static_cast<int>(std::floor(rect.x)), static_cast<int>(std::floor(rect.y)),
               static_cast<int>(std::ceil(rect.x + rect.w) - std::floor(rect.x)),
               static_cast<int>(std::ceil(rect.y + rect.h) - std::floor(rect.y))};
    r.w = std::max(r.w, 0);
    r.h = std::max(r.h, 0);
    if (clipDepth_ > 0) {
        SDL_Rect out{};
        if (SDL_IntersectRect(&clips_[clipDepth_ - 1], &r, &out) == SDL_FALSE) out = SDL_Rect{0, 0, 0, 0};
        r = out;
    }
    if (clipDepth_ < kMaxClipDepth) clips_[clipDepth_++] = r;
    else clips_[kMaxClipDepth - 1] = r;
    // SDL treats an empty clip rectangle as "no clipping": keep a 1-pixel clip off-screen instead.
    if (r.w == 0 || r.h == 0) clips_[clipDepth_ - 1] = SDL_Rect{-2, -2, 1, 1};
    ApplyClip();
}

void Painter::PopClip() {
    Flush();
    if (clipDepth_ > 0) --clipDepth_;
    ApplyClip();
}

}  // namespace lf
