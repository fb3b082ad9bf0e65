#pragma once
// The map's fixed art composed once into one picture. The floor of a map is hundreds of tiles and
// its decor is drawn over them; drawn one by one, every frame copies and blends each of them
// again though none ever changes. The sprites marked `isStatic` that come first in a camera's
// drawing order (nothing else beneath them) are drawn once into an opaque picture over the
// camera's background, somewhat larger than the view, and each frame copies the part in view as
// one block of rows.
//
// The picture is composed again only when what it shows changes: the pixels per unit (a zoom),
// the view's size, the background colour, which static sprites come first (one added, removed,
// switched on or off, or a moving picture drawn beneath them), an edit announced by
// SpriteRenderer::MarkChanged, or when the camera has moved so far that the view leaves it.
// Within a frame of composing, the frame is the one the sprites drawn one by one would give; as
// the camera moves on by fractions of a pixel the picture is placed to the nearest whole pixel,
// so the fixed art may sit a pixel off where it would have been drawn.

#include <cstdint>
#include <span>

#include "platform/color.h"
#include "platform/render/world_view.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace lf {

class AssetCache;
class Camera;
class Painter;
class SpriteRenderer;

class StaticLayer {
public:
    // What the picture shows: any change composes it again.
    struct Content {
        float ppu = 0.0f;
        int width = 0, height = 0;  // the view's pixels
        Color32 background;
        size_t sprites = 0;   // how many come first in the drawing order
        uint64_t which = 0;   // and which (their serials, mixed)
        uint64_t edits = 0;   // the renderer's count of announced edits of static sprites
        friend bool operator==(const Content&, const Content&) = default;
    };
    // Mixes a sprite's serial into Content::which.
    static uint64_t Mix(uint64_t which, uint64_t serial);

    StaticLayer(SDL_Renderer* renderer, Painter& painter, AssetCache& assets);
    ~StaticLayer();
    StaticLayer(const StaticLayer&) = delete;
    StaticLayer& operator=(const StaticLayer&) = delete;

    // Copies `sprites` (the camera's first sprites, all static, in drawing order) as `view` shows
    // them into the current target's `clip` (the camera's pixels), composing the picture first
    // when `content` differs from what it shows or the view has left it. The painter must not be
    // between Begin and End. False when no picture could be made: draw them one by one then.
    bool Draw(const Camera& camera, const View& view, const SDL_Rect& clip, std::span<SpriteRenderer* const> sprites,
              const Content& content);
    // Pictures composed since the layer was made.
    int composes() const { return composes_; }

private:
    bool Compose(const Camera& camera, const View& view, const SDL_Rect& clip, std::span<SpriteRenderer* const> sprites);
    // The picture's part under `clip` for `view`: false when the view has left the picture.
    bool Part(const View& view, const SDL_Rect& clip, SDL_Rect& part) const;

    SDL_Renderer* renderer_;
    Painter& painter_;
    AssetCache& assets_;
    SDL_Texture* picture_ = nullptr;
    int width_ = 0, height_ = 0;
    Content content_;
    bool composed_ = false;
    View composedView_{};  // the view the picture was drawn with (its own pixels)
    int composes_ = 0;
};

}  // namespace lf
