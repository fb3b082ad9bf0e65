#pragma once
// A top-down orthographic camera over the X-Z play field: screen right is world +X, screen up is
// world +Z, whatever the camera object's rotation. Its object's X and Z are the centre of the view;
// `orthographicSize` is half the visible height in world units. Several cameras may draw (a map
// camera in a corner of the screen); only enabled cameras on active objects draw, lowest `depth`
// first. Screen points are pixels, origin top-left, y down (as pointer positions).

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/render/render_types.h"

namespace lf {

class Renderer;
struct Bounds;

class Camera : public Component {
public:
    float orthographicSize = 5.0f;
    Color backgroundColor = Color::Hex(0x0B0B10FF);
    bool isMain = true;  // Renderer::mainCamera() is the first enabled camera with this set
    int depth = 0;
    // Part of the screen drawn into, in 0..1 of the screen (origin top-left).
    Rect viewport{0, 0, 1, 1};
    bool clearBackground = true;
    bool useLightMap = true;                 // darkness and lights apply to this view
    uint32_t cullingMask = 0xFFFFFFFFu;      // layers of the objects it draws

    // Pixel rectangle of this camera on the screen.
    Rect pixelRect() const;
    // Pixels per world unit.
    float pixelsPerUnit() const;
    // World (x, y, z) to screen pixels; y is ignored (the view is straight down).
    glm::vec2 WorldToScreenPoint(const glm::vec3& world) const;
    // Screen pixels to the world point on the ground plane (y = 0).
    glm::vec3 ScreenToWorldPoint(const glm::vec2& screen) const;
    // The world rectangle in view: min and max of (x, z).
    void VisibleArea(glm::vec2& min, glm::vec2& max) const;
    bool Sees(const Bounds& worldBounds) const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    Renderer* renderer() const;
    mutable Renderer* renderer_ = nullptr;
};

}  // namespace lf
