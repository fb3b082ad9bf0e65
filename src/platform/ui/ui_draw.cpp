// Drawing the interface through the renderer's Painter: images (plain, sprite, filled), labels,
// the focused field's caret and the immediate-mode labels.

#include <algorithm>
#include <cmath>

#include "platform/render/asset_cache.h"
#include "platform/render/camera.h"
#include "platform/render/painter.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_walk.h"
#include "platform/world.h"

namespace lf {

namespace {

constexpr float kPi = 3.14159265358979f;

Vertex2D MakeVertex(const UiDrawContext& ctx, glm::vec2 p, const UiRect& r, Color32 c) {
    const glm::vec2 size = glm::max(r.size(), glm::vec2(1e-6f));
    Vertex2D v;
    v.position = ctx.ToScreen(p);
    v.color = c;
    v.uv = {(p.x - r.min.x) / size.x, 1.0f - (p.y - r.min.y) / size.y};  // texture rows go down
    return v;
}

// A point on the rectangle's outline in direction `angle` (radians, counter-clockwise from +x)
// seen from its centre.
glm::vec2 OutlinePoint(const UiRect& r, float angle) {
    const glm::vec2 c = r.center();
    const glm::vec2 h = r.size() * 0.5f;
    const glm::vec2 d{std::cos(angle), std::sin(angle)};
    const float sx = std::abs(d.x) > 1e-6f ? h.x / std::abs(d.x) : 1e30f;
    const float sy = std::abs(d.y) > 1e-6f ? h.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(sx, sy);
}

// Fan of triangles from the centre covering `amount` of a full turn from `start`, clockwise or
// not: between consecutive corner angles the outline is straight, so one triangle per piece.
void RadialFill(UiDrawContext& ctx, const UiRect& r, float amount, int origin, bool clockwise, Color32 c) {
    std::vector<Vertex2D>& v = *ctx.vertices;
    std::vector<int>& idx = *ctx.indices;
    v.clear();
    idx.clear();
    const float starts[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};  // bottom, right, top, left
    const float start = starts[std::clamp(origin, 0, 3)];
    const float sweep = amount * 2.0f * kPi * (clockwise ? -1.0f : 1.0f);
    const glm::vec2 h = r.size() * 0.5f;
    const float cornerAngle = std::atan2(h.y, h.x);
    const float corners[4] = {cornerAngle, kPi - cornerAngle, kPi + cornerAngle, 2.0f * kPi - cornerAngle};
    v.push_back(MakeVertex(ctx, r.center(), r, c));
    v.push_back(MakeVertex(ctx, OutlinePoint(r, start), r, c));
    // Corners passed on the way, as offsets from the start along the sweep, in order.
    const float dir = clockwise ? -1.0f : 1.0f;
    float offsets[4];
    int n = 0;
    for (float k : corners) {
        float off = std::fmod(dir * (k - start), 2.0f * kPi);
        if (off < 0.0f) off += 2.0f * kPi;
        if (!(off > 0.0f && off < std::abs(sweep))) continue;
        int at = n++;
        for (; at > 0 && offsets[at - 1] > off; --at) offsets[at] = offsets[at - 1];
        offsets[at] = off;
    }
    for (int i = 0; i < n; ++i) v.push_back(MakeVertex(ctx, OutlinePoint(r, start + dir * offsets[i]), r, c));
    v.push_back(MakeVertex(ctx, OutlinePoint(r, start + sweep), r, c));
    for (int i = 1; i + 1 < static_cast<int>(v.size()); ++i) {
        idx.push_back(0);
        idx.push_back(i);
        idx.push_back(i + 1);
    }
}

}  // namespace

void Image::Draw(UiDrawContext& ctx) {
    UiRect r = ctx.placement.rect();
    const glm::vec2 full = r.size();
    if (full.x <= 0.0f || full.y <= 0.0f) return;
    const Color tinted = ctx.Final(color);
    if (tinted.a <= 0.0f) return;
    const Color32 c32 = ToColor32(tinted);
    if (type == ImageType::Sliced && !sprite.empty()) {
        DrawSliced(ctx, r, c32);
        return;
    }
    const Texture* texture = nullptr;
    if (!sprite.empty()) {
        const int pw = std::max(1, static_cast<int>(std::ceil(full.x * ctx.pixelsPerUnit)));
        const int ph = std::max(1, static_cast<int>(std::ceil(full.y * ctx.pixelsPerUnit)));
        texture = ctx.painter->assets().Sprite(sprite, pw, ph);
        if (texture == nullptr) return;  // missing picture: reported once by the asset cache
    }
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const bool filled = type == ImageType::Filled && amount < 1.0f;
    if (filled && amount <= 0.0f) return;
    const Color32 c = c32;
    if (filled && fillMethod == FillMethod::Radial360) {
        RadialFill(ctx, r, amount, fillOrigin, fillClockwise, c);
        ctx.painter->DrawGeometry(texture, *ctx.vertices, *ctx.indices);
        return;
    }
    const UiRect whole = r;
    if (filled) {
        const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        if (fillOrigin == 0)
            r.max[axis] = r.min[axis] + full[axis] * amount;
        else
            r.min[axis] = r.max[axis] - full[axis] * amount;
    }
    std::vector<Vertex2D>& v = *ctx.vertices;
    v.clear();
    // From the top-left corner on screen: SDL's software renderer reads past its target for an
    // upright quad handed over from a bottom corner.
    for (glm::vec2 p : {glm::vec2(r.min.x, r.max.y), r.max, glm::vec2(r.max.x, r.min.y), r.min})
        v.push_back(MakeVertex(ctx, p, whole, c));
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    ctx.painter->DrawGeometry(texture, v, kQuad);
}

void Image::DrawSliced(UiDrawContext& ctx, const UiRect& r, Color32 c) {
    // Corner pieces keep their size (up to half the element); the square picture is rasterised
    // at three borders, its thirds being the pieces. No seams at any scale: the picture's side is
    // a multiple of three pixels, so every third starts on a whole texel, and the pieces meet on
    // whole screen pixels, so no pixel is drawn twice or left out where they meet.
    const float b = std::min({sliceBorder, r.size().x * 0.5f, r.size().y * 0.5f});
    if (b <= 0.0f) return;
    // The asset cache rasterises at its size steps: the first step that is a multiple of three.
    int px = 3 * std::max(1, static_cast<int>(std::ceil(b * ctx.pixelsPerUnit)));
    for (int i = 0; i < 64 && AssetCache::SizeStep(px) % 3 != 0; ++i) px = AssetCache::SizeStep(px) + 1;
    px = AssetCache::SizeStep(px);
    const Texture* texture = ctx.painter->assets().Sprite(sprite, px, px);
    if (texture == nullptr) return;
    const float xs[4] = {r.min.x, r.min.x + b, r.max.x - b, r.max.x};
    const float ys[4] = {r.max.y, r.max.y - b, r.min.y + b, r.min.y};  // top row first
    const float uv[4] = {0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    std::vector<Vertex2D>& v = *ctx.vertices;
    std::vector<int>& idx = *ctx.indices;
    v.clear();
    idx.clear();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            Vertex2D vert;
            vert.position = glm::round(ctx.ToScreen({xs[col], ys[row]}));
            vert.color = c;
            vert.uv = {uv[col], uv[row]};
            v.push_back(vert);
        }
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const int i = row * 4 + col;
            for (int k : {i, i + 1, i + 5, i, i + 5, i + 4}) idx.push_back(k);
        }
    ctx.painter->DrawGeometry(texture, v, idx);
}

namespace {

// Font pixel sizes: exact when small, even numbers above, so a label that grows with its popup
// opens a handful of sizes rather than one per frame.
int FontPixels(float px) {
    const int n = static_cast<int>(std::lround(px));
    return n <= 20 ? n : (n + 1) / 2 * 2;
}

Rect ScreenRect(const UiDrawContext& ctx, const UiRect& r) {
    const glm::vec2 a = ctx.ToScreen(r.min);
    const glm::vec2 b = ctx.ToScreen(r.max);
    const glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

TextStyle StyleOf(const Label& l, const UiDrawContext& ctx) {
    TextStyle style;
    style.fontSize = FontPixels(static_cast<float>(l.fontSize) * ctx.pixelsPerUnit * std::abs(ctx.placement.scale.y));
    style.color = ctx.Final(l.color);
    style.alignment = l.alignment;
    style.wrap = l.wrap;
    style.bold = l.bold;
    style.lineSpacing = l.lineSpacing;
    return style;
}

}  // namespace

void Label::Draw(UiDrawContext& ctx) {
    if (text.empty()) return;
    const TextStyle style = StyleOf(*this, ctx);
    if (style.fontSize < 4) return;  // scaled down to nothing
    ctx.painter->DrawText(text, ScreenRect(ctx, ctx.placement.rect()), style);
}

void Ui::DrawPass(Painter& painter, RenderStage stage) {
    if (stage == RenderStage::Interface)
        DrawScreen(painter);
    else if (stage == RenderStage::WorldOverlay)
        DrawWorld(painter);
}

void Ui::DrawCanvas(Canvas& canvas, UiDrawContext& ctx) {
    ctx.canvas = &canvas;
    InputField* focused = focused_.get();
    WalkCanvas(canvas, [&](GameObject&, const UiNode& node, const UiWalkState& s) {
        RefreshWidgets(node, ctx.now);
        Graphic* g = node.graphic;
        if (g == nullptr || !g->isActiveAndEnabled() || node.rect == nullptr) return true;
        ctx.placement = s.placement;
        ctx.alpha = s.alpha;
        ctx.tint = g->TintAt(ctx.now);
        if (s.clipped) ctx.painter->PushClip(ScreenRect(ctx, s.clip));
        g->Draw(ctx);
        // The caret of the field being typed into, after its text, blinking twice a second.
        if (focused != nullptr && g == focused->textComponent.get() &&
            std::fmod(ctx.now - focused->focusTime_, 1.0f) < 0.5f) {
            const auto* label = static_cast<const Label*>(g);
            const TextStyle style = StyleOf(*label, ctx);
            const Rect box = ScreenRect(ctx, s.placement.rect());
            const float w = label->text.empty() ? 0.0f : ctx.painter->MeasureText(label->text, style).x;
            const int col = static_cast<int>(label->alignment) % 3;
            const float x = col == 0 ? box.x + w : col == 1 ? box.x + (box.w + w) * 0.5f : box.x + box.w;
            const float h = static_cast<float>(style.fontSize);
            ctx.painter->FillRect({x + 1.0f, box.y + (box.h - h) * 0.5f, std::max(2.0f, h * 0.08f), h},
                                  style.color);
        }
        if (s.clipped) ctx.painter->PopClip();
        return true;
    });
}

void Ui::DrawScreen(Painter& painter) {
    drawnThisFrame_ = true;
    SetScreenSize(painter.targetSize());
    SortCanvases();
    UiDrawContext ctx;
    ctx.painter = &painter;
    ctx.now = world_.clock.realtimeSinceStartup();
    ctx.vertices = &vertices_;
    ctx.indices = &indices_;
    for (Canvas* c : canvases_) {
        if (c->renderMode != CanvasRenderMode::ScreenSpace || !c->isRootCanvas()) continue;
        const float f = ScaleFactor(*c);
        // Canvas units (y up) to window pixels (y down).
        ctx.canvasToScreen = glm::mat4(1.0f);
        ctx.canvasToScreen[0][0] = f;
        ctx.canvasToScreen[1][1] = -f;
        ctx.canvasToScreen[3][1] = static_cast<float>(screen_.y);
        ctx.pixelsPerUnit = f;
        DrawCanvas(*c, ctx);
    }
    navigation_.Draw(painter);
    for (int i = 0; i < labelCount_; ++i) {
        const ImmediateLabel& l = labels_[static_cast<size_t>(i)];
        TextStyle style;
        style.fontSize = std::clamp(l.fontSize, 4, 256);
        style.color = l.color;
        style.alignment = l.alignment;
        style.wrap = l.wrap;
        painter.DrawText(l.text, l.rect, style);
    }
}

void Ui::DrawWorld(Painter& painter) {
    const Camera* camera = painter.camera();
    if (camera == nullptr) return;
    // The camera looks straight down, so world to screen is affine: three points give it.
    const glm::vec2 o = camera->WorldToScreenPoint({0, 0, 0});
    const glm::vec2 ex = camera->WorldToScreenPoint({1, 0, 0}) - o;
    const glm::vec2 ez = camera->WorldToScreenPoint({0, 0, 1}) - o;
    glm::mat4 worldToScreen(0.0f);
    worldToScreen[0] = {ex.x, ex.y, 0, 0};
    worldToScreen[2] = {ez.x, ez.y, 0, 0};
    worldToScreen[3] = {o.x, o.y, 0, 1};
    UiDrawContext ctx;
    ctx.painter = &painter;
    ctx.now = world_.clock.realtimeSinceStartup();
    ctx.vertices = &vertices_;
    ctx.indices = &indices_;
    for (Canvas* c : canvases_) {
        if (c->renderMode != CanvasRenderMode::WorldSpace || !c->isRootCanvas()) continue;
        ctx.canvasToScreen = worldToScreen * c->transform().localToWorldMatrix();
        ctx.pixelsPerUnit = glm::length(glm::vec2(ctx.canvasToScreen[1]));
        DrawCanvas(*c, ctx);
    }
}

}  // namespace lf
