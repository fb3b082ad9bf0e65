/*
 * Builds a camera's world-to-pixel mapping and draws a sprite through it, from world corners to a
 * textured quad handed to the painter.
 */
#include "platform/render/world_view.h"

#include <cmath>

#include "platform/render/asset_cache.h"
#include "platform/render/camera.h"
#include "platform/render/painter.h"
#include "platform/render/sprite_renderer.h"
#include "platform/transform.h"

namespace lf {

View MakeView(const Camera& cam, const Rect& r, float scale, glm::vec2 origin) {
    const glm::vec3 c = cam.transform().position();
    // (ox, oy) is the rect's centre relative to origin, scaled: x 100, width 200, origin 20 and
    // scale 2 give ox 360.
    return View{c.x, c.z, cam.pixelsPerUnit() * scale, (r.x - origin.x + r.w * 0.5f) * scale,
                (r.y - origin.y + r.h * 0.5f) * scale};
}

bool DrawSpriteInView(Painter& painter, AssetCache& assets, const SpriteRenderer& s, const View& map,
                      const Rect& bounds) {
    glm::vec3 w[4];
    s.WorldCorners(w);
    // Screen corners: top-left, top-right, bottom-right, bottom-left of the picture.
    const glm::vec2 c[4] = {map(w[3]), map(w[2]), map(w[1]), map(w[0])};
    const glm::vec2 mn = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    const glm::vec2 mx = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    if (mx.x < bounds.x || mx.y < bounds.y || mn.x > bounds.x + bounds.w || mn.y > bounds.y + bounds.h) return false;
    // Edge lengths rather than the bounding box, so turning a sprite flat on the field keeps the
    // requested texture size; 40.2 pixels ask for 41.
    const float pw = glm::length(c[1] - c[0]), ph = glm::length(c[3] - c[0]);
    const Texture* tex = assets.Sprite(s.sprite, static_cast<int>(std::ceil(pw)), static_cast<int>(std::ceil(ph)));
    if (tex == nullptr) return false;
    // A flip swaps texture coordinates, not corners: flipX gives u0 = 1 and u1 = 0.
    const float u0 = s.flipX ? 1.0f : 0.0f, u1 = 1.0f - u0;
    const float v0 = s.flipY ? 1.0f : 0.0f, v1 = 1.0f - v0;
    const glm::vec2 uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    painter.DrawQuad(tex, c, uv, s.color, s.blend);
    return true;
}

}  // namespace lf
