#pragma once
// The place and size of an interface element inside its parent's rectangle.
//
// Canvas units: the reference layout (1280 x 720 scaled to the window, see Canvas), origin at the
// bottom-left corner of the canvas, y up. Each element's rectangle is laid out in its parent's:
//   anchor points  = parent rectangle corner + anchorMin / anchorMax * parent size
//   size           = (anchor max point - anchor min point) + sizeDelta
//   pivot position = lerp(anchor min point, anchor max point, pivot) + anchoredPosition
// so anchors equal (a point) give a fixed-size element at an offset from that point, and anchors
// apart (0..1) stretch it with the parent, sizeDelta then being the growth beyond the anchors.
//
// The object's Transform: its localScale (x, y) scales the element and its children about the
// pivot (popups grow with it); its localPosition and rotation are not used on a canvas. Move an
// element with anchoredPosition or SetPosition.

#include <glm/glm.hpp>
#include <string>

#include "platform/component.h"

namespace lf {

class Canvas;
class GameObject;
class World;

// An axis-aligned rectangle in canvas units (y up).
struct UiRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y;
    }
};

// Where an element sits once laid out: its pivot in canvas units, the scale it inherits and its
// own, its unscaled size and its pivot. Transient; recomputed from the fields on demand.
struct UiPlacement {
    glm::vec2 origin{0.0f};  // the pivot, canvas units
    glm::vec2 scale{1.0f};   // accumulated localScale
    glm::vec2 size{0.0f};    // unscaled size
    glm::vec2 pivot{0.5f};
    // The rectangle in canvas units.
    UiRect rect() const;
    // A point given in this element's unscaled local space (pivot at 0) to canvas units.
    glm::vec2 ToCanvas(glm::vec2 local) const { return origin + scale * local; }
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    // Anchors at one point (0..1 of the parent), the element keeping `size`, its pivot placed at
    // `position` from that point.
    void Anchor(glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0});
    // Stretches over the parent with margins (canvas units) from its left/bottom and right/top.
    void Stretch(glm::vec2 marginMin = {0, 0}, glm::vec2 marginMax = {0, 0});

    // The laid-out size in canvas units (unscaled).
    glm::vec2 size() const { return Placement().size; }
    // The laid-out rectangle in canvas units, scale included.
    UiRect canvasRect() const { return Placement().rect(); }
    // The pivot in canvas units. SetPosition moves the element there (anchoredPosition changes).
    glm::vec2 position() const { return Placement().origin; }
    void SetPosition(glm::vec2 canvasPoint);
    bool Contains(glm::vec2 canvasPoint) const { return canvasRect().Contains(canvasPoint); }

    UiPlacement Placement() const;
    // The canvas this element is drawn on (the outermost Canvas above or on it), or null.
    Canvas* rootCanvas() const;

    // Lays out a child inside `parent` (the one formula of the header comment).
    static UiPlacement PlaceChild(const UiPlacement& parent, const RectTransform& child);

private:
    // The placement of the rectangle this element is laid out in.
    bool ParentPlacement(UiPlacement& out) const;
};

// Creates an object with a RectTransform under `parent` (which may be null): the usual first
// step of building an interface element.
RectTransform& CreateUiElement(World& world, std::string name, GameObject* parent);

}  // namespace lf
