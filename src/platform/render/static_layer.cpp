#include "platform/render/static_layer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/painter.h"

namespace lf {

namespace {

// Room round the view, so the camera can follow a hero a while before the picture is composed
// again: a quarter of the view's height on every side (at least 64 pixels).
int MarginOf(const SDL_Rect& clip) { return std::max(64, clip.h / 4); }

}  // namespace

uint64_t StaticLayer::Mix(uint64_t which, uint64_t serial) {
    return which + (serial + 1) * 0x9E3779B97F4A7C15ull;
}

StaticLayer::StaticLayer(SDL_Renderer* renderer, Painter& painter, AssetCache& assets)
    : renderer_(renderer), painter_(painter), assets_(assets) {}

StaticLayer::~StaticLayer() {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
}

bool StaticLayer::Part(const View& view, const SDL_Rect& clip, SDL_Rect& part) const {
    // Where the picture's top-left pixel lies on the screen now: the picture's view and this one
    // differ only in the camera's place (same pixels per unit).
    const float left = view.ox - composedView_.ox + (composedView_.cx - view.cx) * view.ppu;
    const float top = view.oy - composedView_.oy - (composedView_.cz - view.cz) * view.ppu;
    part = {static_cast<int>(std::lround(static_cast<float>(clip.x) - left)),
            static_cast<int>(std::lround(static_cast<float>(clip.y) - top)), clip.w, clip.h};
    return part.x >= 0 && part.y >= 0 && part.x + part.w <= width_ && part.y + part.h <= height_;
}

bool StaticLayer::Draw(const Camera& camera, const View& view, const SDL_Rect& clip,
                       std::span<SpriteRenderer* const> sprites, const Content& content) {
    if (clip.w <= 0 || clip.h <= 0) return false;
    SDL_Rect part{};
    if (!composed_ || !(content == content_) || !Part(view, clip, part)) {
        content_ = content;
        if (!Compose(camera, view, clip, sprites) || !Part(view, clip, part)) {
            composed_ = false;
            return false;
        }
    }
    SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    return SDL_RenderCopy(renderer_, picture_, &part, &clip) == 0;
}

bool StaticLayer::Compose(const Camera& camera, const View& view, const SDL_Rect& clip,
                          std::span<SpriteRenderer* const> sprites) {
    const int margin = MarginOf(clip);
    const int w = clip.w + 2 * margin, h = clip.h + 2 * margin;
    if (picture_ == nullptr || width_ != w || height_ != h) {
        if (picture_ != nullptr) SDL_DestroyTexture(picture_);
        picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        width_ = picture_ != nullptr ? w : 0;
        height_ = picture_ != nullptr ? h : 0;
        if (picture_ == nullptr) return false;
    }
    // The picture's pixels are the screen's moved by (margin - clip corner): whole pixels, so
    // every sprite lands on the pixels it would have on the screen this frame.
    composedView_ = view;
    composedView_.ox = view.ox + static_cast<float>(margin - clip.x);
    composedView_.oy = view.oy + static_cast<float>(margin - clip.y);
    SDL_Texture* screen = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, picture_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, content_.background.r, content_.background.g, content_.background.b, 255);
    SDL_RenderClear(renderer_);
    const Rect whole{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    painter_.Begin({w, h}, &camera);
    painter_.PushClip(whole);
    for (SpriteRenderer* s : sprites) DrawSpriteInView(painter_, assets_, *s, composedView_, whole);
    painter_.End();
    SDL_SetRenderTarget(renderer_, screen);
    composed_ = true;
    ++composes_;
    return true;
}

}  // namespace lf
