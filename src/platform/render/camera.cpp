/*
 * Converts between world X-Z positions and screen pixels for one view, and registers the camera
 * with the renderer while it is active. Each conversion builds on pixelRect, which scales the 0..1
 * viewport by the screen size, and on pixelsPerUnit, which takes one scale for both axes from that
 * rectangle's height. Only the renderer pointer is kept between calls, so a changed viewport, size
 * or position counts from the next call.
 */
#include "platform/render/camera.h"

#include "platform/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

Renderer* Camera::renderer() const {
    if (renderer_ == nullptr) renderer_ = world().GetService<Renderer>();
    return renderer_;
}

Rect Camera::pixelRect() const {
    Renderer* r = renderer();
    const glm::ivec2 screen = r != nullptr ? r->screenSize() : glm::ivec2(1280, 720);
    const auto w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
    return Rect{viewport.x * w, viewport.y * h, viewport.w * w, viewport.h * h};
}

float Camera::pixelsPerUnit() const {
    // The floor keeps the divisions by this scale finite when the size is zero or negative. A 720
    // pixel high view with size 5 gives 720 / 10 = 72 pixels per unit.
    const float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    return pixelRect().h / (2.0f * size);
}

glm::vec2 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const Rect r = pixelRect();
    const glm::vec3 c = transform().position();
    const float ppu = pixelsPerUnit();
    return {r.x + r.w * 0.5f + (world.x - c.x) * ppu, r.y + r.h * 0.5f - (world.z - c.z) * ppu};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec2& screen) const {
    const Rect r = pixelRect();
    const glm::vec3 c = transform().position();
    const float ppu = pixelsPerUnit();
    return {c.x + (screen.x - r.x - r.w * 0.5f) / ppu, 0.0f, c.z - (screen.y - r.y - r.h * 0.5f) / ppu};
}

void Camera::VisibleArea(glm::vec2& min, glm::vec2& max) const {
    const Rect r = pixelRect();
    const glm::vec3 c = transform().position();
    const float ppu = pixelsPerUnit();
    const glm::vec2 half{r.w * 0.5f / ppu, r.h * 0.5f / ppu};
    min = glm::vec2(c.x, c.z) - half;
    max = glm::vec2(c.x, c.z) + half;
}

bool Camera::Sees(const Bounds& b) const {
    glm::vec2 mn, mx;
    VisibleArea(mn, mx);
    // The y of mn and mx holds world Z. Boxes that only touch the border count as seen.
    return b.center.x + b.extents.x >= mn.x && b.center.x - b.extents.x <= mx.x &&
           b.center.z + b.extents.z >= mn.y && b.center.z - b.extents.z <= mx.y;
}

void Camera::OnActivate() {
    if (Renderer* r = renderer()) r->Add(this);
}

void Camera::OnDeactivate() {
    if (renderer_ != nullptr) renderer_->Remove(this);
}

void Camera::OnDestroyed() {
    if (renderer_ != nullptr) renderer_->Remove(this);
}

}  // namespace lf
