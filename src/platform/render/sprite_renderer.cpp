/*
 * Registers a sprite with the world's Renderer on activation, removes it on deactivation or
 * destruction, and derives visibility from its transformed corners.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/game_object.h"
#include "platform/render/mesh.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

void SpriteRenderer::WorldCorners(glm::vec3 (&out)[4]) const {
    const glm::mat4 m = transform().localToWorldMatrix();
    // Half extents centre the quad on the local origin: size (2, 1) gives x from -1 to 1 and y
    // from -0.5 to 0.5.
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    out[0] = glm::vec3(m * glm::vec4(-hx, -hy, 0, 1));
    out[1] = glm::vec3(m * glm::vec4(hx, -hy, 0, 1));
    out[2] = glm::vec3(m * glm::vec4(hx, hy, 0, 1));
    out[3] = glm::vec3(m * glm::vec4(-hx, hy, 0, 1));
}

bool SpriteRenderer::isVisible() const {
    if (!isActiveAndEnabled() || sprite.empty() || renderer_ == nullptr) return false;
    glm::vec3 c[4];
    WorldCorners(c);
    // Any corner of a turned quad can be the extreme, so the box spans all four.
    glm::vec3 mn = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    glm::vec3 mx = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return renderer_->IsVisibleToAnyCamera(Bounds::FromMinMax(mn, mx), gameObject().layer);
}

void SpriteRenderer::MarkChanged() {
    if (isStatic && renderer_ != nullptr) renderer_->StaticSpriteChanged();
}

void SpriteRenderer::OnActivate() {
    renderer_ = world().GetService<Renderer>();
    if (renderer_ != nullptr) renderer_->Add(this);
}

void SpriteRenderer::OnDeactivate() {
    if (renderer_ != nullptr) renderer_->Remove(this);
}

// OnDeactivate leaves renderer_ set, so this can remove the same sprite again.
void SpriteRenderer::OnDestroyed() {
    if (renderer_ != nullptr) renderer_->Remove(this);
}

}  // namespace lf
