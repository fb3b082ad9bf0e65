#pragma once
// A picture on a scene object: the SVG assets/sprites/<sprite>.svg drawn as a `size` (world
// units) rectangle centred on the object in its local XY plane, through the object's whole
// transform. An object turned (90, yaw, 0) lies flat on the play field with the picture's top
// towards world +Z at yaw 0. `color` tints it (alpha included); higher `sortingOrder` draws later.
// The SVG is rasterised at the size it covers on screen, once per size step.

#include <string>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/component.h"
#include "platform/render/render_types.h"

namespace lf {

class Renderer;

class SpriteRenderer : public Component {
public:
    std::string sprite;  // name under assets/sprites, without ".svg"; empty draws nothing
    Color color;
    int sortingOrder = 0;
    glm::vec2 size{1.0f, 1.0f};
    bool flipX = false;
    bool flipY = false;
    // Alpha for pictures; Additive brightens what is under it (a hit flash over its body).
    BlendMode blend = BlendMode::Alpha;
    // Fixed art that never moves or changes once placed (the map's floor and decor): when such
    // sprites come first in the drawing order, the software renderer composes them once into one
    // picture (static_layer.h). Call MarkChanged after editing one.
    bool isStatic = false;
    void MarkChanged();

    // Corners in world space: bottom-left, bottom-right, top-right, top-left of the picture.
    void WorldCorners(glm::vec3 (&out)[4]) const;
    // Enabled, active, with a picture, and seen by at least one enabled camera.
    bool isVisible() const;

    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;

private:
    Renderer* renderer_ = nullptr;
};

}  // namespace lf
