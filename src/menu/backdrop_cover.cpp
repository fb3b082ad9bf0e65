/*
 * Sizes the sprite on its object at start and again on every late tick, so a changed window shape
 * is followed. Fit turns the camera's pixel shape into world units and Cover scales the design
 * size to them.
 */
#include "menu/backdrop_cover.h"

#include <algorithm>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"

namespace lf {

glm::vec2 BackdropCover::Cover(glm::vec2 designSize, glm::vec2 viewSize) {
    if (designSize.x <= 0.0f || designSize.y <= 0.0f) return designSize;
    // The larger ratio wins so that neither side falls short: 20 x 11.25 in a view of 25 x 11.25
    // scales by 1.25 to about 25 x 14.06. The 1 stops it shrinking below the design size.
    const float scale = std::max({1.0f, viewSize.x / designSize.x, viewSize.y / designSize.y});
    return designSize * scale;
}

void BackdropCover::Fit() {
    const Renderer* renderer = world().GetService<Renderer>();
    auto* sprite = gameObject().GetComponent<SpriteRenderer>();
    if (renderer == nullptr || sprite == nullptr) return;
    const Camera* camera = renderer->mainCamera();
    if (camera == nullptr) return;
    const Rect view = camera->pixelRect();
    if (view.h <= 0.0f) return;
    const float height = camera->orthographicSize * 2.0f;
    const glm::vec2 size = Cover(designSize, {height * view.w / view.h, height});
    if (sprite->size != size) sprite->size = size;  // a new size rasterises the picture again
}

}  // namespace lf
