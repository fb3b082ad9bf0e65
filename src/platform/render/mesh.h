#pragma once
// Meshes drawn with SDL_RenderGeometry. A Mesh is plain data in its object's local space; a
// MeshFilter hands it to the MeshRenderer of the same object, which draws it with a Material.
// The play field is X-Z: a mesh built in local XY (a light) lies flat when its object is turned
// (90, yaw, 0). Vertices are projected straight down (their world y is ignored).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/render/material.h"
#include "platform/object.h"

namespace lf {

class Renderer;

// An axis-aligned box: centre and half-sizes.
struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
        return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
    }
};

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three vertex indices per triangle
    std::vector<glm::vec2> uv;       // one per vertex, or empty
    std::vector<glm::vec3> normals;  // one per vertex, or empty (kept for the builders; unused)
    std::vector<Color32> colors;     // one per vertex, or empty (white)

    // Local bounds of the vertices, recomputed after MarkChanged (or RecalculateBounds).
    const Bounds& bounds() const;
    void RecalculateBounds();
    // Call after editing the lists: bounds are recomputed on the next read.
    void MarkChanged();
    // Empties every list, keeping their memory.
    void Clear();
    // Rises with every MarkChanged.
    uint64_t version() const { return version_; }

private:
    mutable Bounds bounds_;
    mutable bool boundsDirty_ = true;
    uint64_t version_ = 0;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<Material> material;  // null: vertex colours, alpha blending
    int sortingOrder = 0;
    bool receiveShadows = true;  // kept for scene data; lights are not shadowed per renderer

    // The mesh of the MeshFilter on the same object, or null.
    Mesh* mesh() const;
    // World bounds of the mesh (the local bounds' corners through the object's transform).
    Bounds bounds() const;
    // Enabled, active, with a mesh, and seen by at least one enabled camera.
    bool isVisible() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    mutable Ref<MeshFilter> filter_;
    Renderer* renderer_ = nullptr;
};

}  // namespace lf
