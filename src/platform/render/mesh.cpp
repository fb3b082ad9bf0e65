/*
 * Caches a mesh's local bounds behind a dirty flag and ties each MeshRenderer to the world's
 * Renderer. World bounds are rebuilt on each call from the local box of the mesh in the object's
 * MeshFilter. The visibility test hands them to the renderer fetched on activation.
 */
#include "platform/render/mesh.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/render/renderer.h"
#include "platform/world.h"

namespace lf {

const Bounds& Mesh::bounds() const {
    if (boundsDirty_) {
        if (vertices.empty()) {
            bounds_ = Bounds{};
        } else {
            glm::vec3 mn = vertices[0], mx = vertices[0];
            for (const glm::vec3& v : vertices) {
                mn = glm::min(mn, v);
                mx = glm::max(mx, v);
            }
            bounds_ = Bounds::FromMinMax(mn, mx);
        }
        boundsDirty_ = false;
    }
    return bounds_;
}

// Recomputes at once and, unlike MarkChanged, leaves the version as it was.
void Mesh::RecalculateBounds() {
    boundsDirty_ = true;
    bounds();
}

void Mesh::MarkChanged() {
    boundsDirty_ = true;
    ++version_;
}

void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    uv.clear();
    normals.clear();
    colors.clear();
    MarkChanged();
}

Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = filter_.get();
    // A cached filter counts only while it sits on this object; without one, every call searches
    // again.
    if (f == nullptr || &f->gameObject() != &gameObject()) {
        f = gameObject().GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f != nullptr ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    if (m == nullptr) return Bounds{glm::vec3(toWorld[3]), glm::vec3(0.0f)};
    const Bounds& local = m->bounds();
    const glm::vec3 lo = local.min(), hi = local.max();
    glm::vec3 mn(1e30f), mx(-1e30f);
    // The bits of i pick the corner: 5 is high x, low y, high z. All eight are needed, since a
    // rotation can make any of them outermost.
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        const glm::vec3 w = glm::vec3(toWorld * glm::vec4(corner, 1.0f));
        mn = glm::min(mn, w);
        mx = glm::max(mx, w);
    }
    return Bounds::FromMinMax(mn, mx);
}

bool MeshRenderer::isVisible() const {
    if (!isActiveAndEnabled() || mesh() == nullptr || renderer_ == nullptr) return false;
    return renderer_->IsVisibleToAnyCamera(bounds(), gameObject().layer);
}

void MeshRenderer::OnActivate() {
    renderer_ = world().GetService<Renderer>();
    if (renderer_ != nullptr) renderer_->Add(this);
}

void MeshRenderer::OnDeactivate() {
    // The pointer stays set afterwards, so isVisible relies on its enabled check.
    if (renderer_ != nullptr) renderer_->Remove(this);
}

void MeshRenderer::OnDestroyed() {
    if (renderer_ != nullptr) renderer_->Remove(this);
}

}  // namespace lf
