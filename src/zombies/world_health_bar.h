#pragma once
// A health bar that floats over a scene object on the world-space canvas tagged "mapCanvas": the
// zombies' bars and, in a LAN match, the bars over teammates' heroes. It is made from a bar
// template whose child 0 is the health fill and whose child 1 holds the life-time fill (child 0
// of it), follows its owner when the owner places it, and goes when the owner destroys it.
//
// It lives with the zombies, the lowest floor that shows one, so that the heroes above can use it.

#include <string>

#include <glm/glm.hpp>

#include "platform/color.h"
#include "platform/game_object.h"

namespace lf {

class Image;
class RectTransform;
class World;

class WorldHealthBar {
public:
    // Placement on the canvas: local (X + offset.x, Z + offset.y, 0) for an owner at (X, ·, Z).
    static constexpr glm::vec2 kOffset{16.6f, -2.0f};

    // Makes the bar from `templateName` under `canvas`, keeping the template's local values.
    // False when the template made nothing.
    bool Create(World& world, const std::string& templateName, GameObject& canvas);
    GameObject* object() const { return bar_.get(); }
    explicit operator bool() const { return static_cast<bool>(bar_); }

    void Show(bool shown);
    bool shown() const;
    // Over an owner standing at `position` (world X and Z).
    void PlaceOver(glm::vec3 position);
    // Filled fractions of the health and of the life time (unclamped: the caller's numbers).
    void SetHealth(float fraction);
    void SetLife(float fraction);
    // Upright on the canvas again (a bar reused by a pooled owner).
    void ResetRotation();
    // A bar of health alone: the life-time part hidden, the fill the bar's whole height, a plain
    // rectangle in `color`.
    void ShowHealthOnly(Color color);
    void Destroy(World& world);

private:
    Ref<GameObject> bar_;
    Ref<Image> healthFill_, lifeFill_;
    Ref<RectTransform> rect_;
};

}  // namespace lf
