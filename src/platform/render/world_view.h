#pragma once
// How a camera maps the play field onto pixels, and the drawing of one sprite through such a
// mapping: shared by the renderer's frame and the static layer it composes once.

#include <glm/glm.hpp>

#include "platform/render/render_types.h"

namespace lf {

class AssetCache;
class Camera;
class Painter;
class SpriteRenderer;

// World (x, z) to pixels: the camera's centre (cx, cz) lands on (ox, oy), ppu pixels a unit.
struct View {
    float cx, cz, ppu, ox, oy;
    glm::vec2 operator()(const glm::vec3& w) const { return {ox + (w.x - cx) * ppu, oy - (w.z - cz) * ppu}; }
};

// The view of `camera` inside `rect` (pixels), scaled by `scale` and measured from `origin`.
View MakeView(const Camera& camera, const Rect& rect, float scale = 1.0f, glm::vec2 origin = {0, 0});

// Draws the sprite as the view shows it, unless it lies wholly outside `bounds` (pixels); false
// when nothing was drawn (outside, or no picture).
bool DrawSpriteInView(Painter& painter, AssetCache& assets, const SpriteRenderer& sprite, const View& view,
                      const Rect& bounds);

}  // namespace lf
