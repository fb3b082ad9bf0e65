/*
 * Lays out interface elements by climbing to the root canvas and applying PlaceChild at each level
 * on the way back down. Placement and ParentPlacement call each other for this; the recursion ends
 * at a root canvas, or at an element with neither a rectangle nor a root canvas above it. Results
 * are not stored, so field changes show in the next call. SetPosition runs the same layout
 * backwards to find anchoredPosition.
 */
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/world.h"

namespace lf {

UiRect UiPlacement::rect() const {
    const glm::vec2 a = ToCanvas(-pivot * size);
    const glm::vec2 b = ToCanvas((glm::vec2(1.0f) - pivot) * size);
    // A negative scale swaps the corners, so they are sorted again to keep min below max.
    return {glm::min(a, b), glm::max(a, b)};
}

void RectTransform::Anchor(glm::vec2 anchor, glm::vec2 size, glm::vec2 position) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

// Uses the pivot as it is now; changing the pivot afterwards shifts the element off its margins.
void RectTransform::Stretch(glm::vec2 marginMin, glm::vec2 marginMax) {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    // With margins 10 and 20 in a parent 200 wide, sizeDelta is -30 and the width 170. At pivot
    // 0.5 the offset is -5, so the element spans 10 to 180.
    sizeDelta = -(marginMin + marginMax);
    // The pivot sits at lerp(min margin, -max margin, pivot) from the anchors' lerp.
    anchoredPosition = marginMin + (-marginMax - marginMin) * pivot;
}

UiPlacement RectTransform::PlaceChild(const UiPlacement& parent, const RectTransform& child) {
    // Local space has the parent's pivot at 0, which puts the lower-left corner at -pivot * size.
    const glm::vec2 parentMin = -parent.pivot * parent.size;
    const glm::vec2 aMin = parentMin + child.anchorMin * parent.size;
    const glm::vec2 aMax = parentMin + child.anchorMax * parent.size;
    UiPlacement out;
    out.size = (aMax - aMin) + child.sizeDelta;
    out.pivot = child.pivot;
    // In a parent 200 wide with pivot 0.5, anchors at 0.5 and an offset of 10 give -100 + 100 + 10
    // = 10.
    const glm::vec2 local = aMin + (aMax - aMin) * child.pivot + child.anchoredPosition;
    out.origin = parent.ToCanvas(local);
    const glm::vec3& s = child.transform().localScale;
    out.scale = parent.scale * glm::vec2(s.x, s.y);
    return out;
}

namespace {

// Climbs to the top without stopping at the first hit, so the last canvas found is the outermost.
// isOwnRoot is true only when that canvas sits on the object itself.
Canvas* RootCanvasOf(const GameObject& object, bool& isOwnRoot) {
    Canvas* root = nullptr;
    isOwnRoot = false;
    for (const GameObject* o = &object; o != nullptr; o = o->parent())
        if (Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
            isOwnRoot = (o == &object);
        }
    return root;
}

}  // namespace

Canvas* RectTransform::rootCanvas() const {
    bool own = false;
    return RootCanvasOf(gameObject(), own);
}

bool RectTransform::ParentPlacement(UiPlacement& out) const {
    // Ancestors with neither a RectTransform nor a root canvas are skipped. The RectTransform is
    // tested first, so a canvas that has one is laid out by Placement.
    for (GameObject* p = gameObject().parent(); p != nullptr; p = p->parent())
        if (RectTransform* rt = p->GetComponent<RectTransform>()) {
            out = rt->Placement();
            return true;
        } else if (Canvas* c = p->GetComponent<Canvas>(); c != nullptr && c->isRootCanvas()) {
            // A canvas root without a RectTransform of its own: its full area.
            out = {};
            out.pivot = {0.0f, 0.0f};
            // In world space the size is zero, so every anchor falls on the canvas origin.
            out.size = c->renderMode == CanvasRenderMode::ScreenSpace ? c->size() : glm::vec2(0.0f);
            return true;
        }
    return false;
}

UiPlacement RectTransform::Placement() const {
    const Canvas* own = gameObject().GetComponent<Canvas>();
    if (own != nullptr && own->isRootCanvas()) {
        UiPlacement root;
        root.pivot = pivot;
        if (own->renderMode == CanvasRenderMode::ScreenSpace) {
            root.size = own->size();
            // Puts the lower-left corner at (0, 0): pivot 0.5 on 1280 x 720 gives origin (640,
            // 360). In world space the origin stays 0, leaving the pivot on the object.
            root.origin = pivot * root.size;
        } else {
            root.size = sizeDelta;
        }
        return root;
    }
    UiPlacement parent;
    if (!ParentPlacement(parent)) {
        // Not on a canvas: a free rectangle around anchoredPosition.
        UiPlacement free;
        free.size = sizeDelta;
        free.pivot = pivot;
        free.origin = anchoredPosition;
        const glm::vec3& s = transform().localScale;
        free.scale = {s.x, s.y};
        return free;
    }
    return PlaceChild(parent, *this);
}

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
    UiPlacement parent;
    if (!ParentPlacement(parent)) {
        anchoredPosition = canvasPoint;
        return;
    }
    // A parent scaled to zero would divide by zero; 1 is used on that axis instead.
    const glm::vec2 scale{parent.scale.x == 0.0f ? 1.0f : parent.scale.x,
                          parent.scale.y == 0.0f ? 1.0f : parent.scale.y};
    const glm::vec2 local = (canvasPoint - parent.origin) / scale;
    const glm::vec2 parentMin = -parent.pivot * parent.size;
    const glm::vec2 aMin = parentMin + anchorMin * parent.size;
    const glm::vec2 aMax = parentMin + anchorMax * parent.size;
    // Subtracts the anchor point that PlaceChild adds, so the two formulas must change together.
    anchoredPosition = local - (aMin + (aMax - aMin) * pivot);
}

RectTransform& CreateUiElement(World& world, std::string name, GameObject* parent) {
    GameObject& o = world.CreateObject(std::move(name), parent);
    return o.AddComponent<RectTransform>();
}

}  // namespace lf
