#pragma once
// Internal to the interface: walking a canvas's tree with the layout and the group state carried
// down, and delivering pointer events to the handlers of an object. Not for game code.

#include "platform/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/input_field.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"

namespace lf {

// The interface components of one object, found in one pass over its components.
struct UiNode {
    RectTransform* rect = nullptr;
    Graphic* graphic = nullptr;
    Selectable* selectable = nullptr;
    CanvasGroup* group = nullptr;
    bool mask = false;

    static UiNode Of(const GameObject& o) {
        UiNode n;
        for (const auto& c : o.components()) {
            Component* p = c.get();
            if (n.rect == nullptr)
                if (auto* r = dynamic_cast<RectTransform*>(p)) { n.rect = r; continue; }
            if (n.graphic == nullptr)
                if (auto* g = dynamic_cast<Graphic*>(p)) { n.graphic = g; continue; }
            if (n.selectable == nullptr)
                if (auto* s = dynamic_cast<Selectable*>(p)) { n.selectable = s; continue; }
            if (n.group == nullptr)
                if (auto* g = dynamic_cast<CanvasGroup*>(p)) { n.group = g; continue; }
            if (dynamic_cast<RectMask*>(p) != nullptr) n.mask = p->enabled();
        }
        return n;
    }
};

// What a node inherits from above while walking.
struct UiWalkState {
    UiPlacement placement;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    UiRect clip;
};

inline bool IsCanvasRoot(const GameObject& o) {
    const Canvas* c = o.GetComponent<Canvas>();
    return c != nullptr && c->isRootCanvas();
}

// Depth first, parents before children, siblings in order (the drawing order): fn(object, node,
// state) returns whether to descend. Inactive objects are skipped with their subtrees.
template <class Fn>
void WalkNode(GameObject& o, const UiWalkState& parent, bool root, Fn& fn) {
    if (!o.activeInHierarchy()) return;
    const UiNode node = UiNode::Of(o);
    UiWalkState s = parent;
    if (node.rect != nullptr)
        s.placement = root ? node.rect->Placement() : RectTransform::PlaceChild(parent.placement, *node.rect);
    if (node.selectable != nullptr && node.selectable->enabled()) {
        // Sliders anchor their fill before their children are laid out.
        if (auto* slider = dynamic_cast<Slider*>(node.selectable)) slider->UpdateVisuals();
    }
    if (node.group != nullptr && node.group->enabled()) {
        s.alpha *= node.group->alpha;
        s.interactable = s.interactable && node.group->interactable;
        // A group faded out completely catches no pointer (hidden popups stay in place).
        s.blocksRaycasts = s.blocksRaycasts && node.group->blocksRaycasts && s.alpha > 0.001f;
    }
    if (node.selectable != nullptr) node.selectable->SetGroupInteractable(s.interactable);
    if (!fn(o, node, s)) return;
    if (node.mask) {
        const UiRect r = s.placement.rect();
        if (s.clipped)
            s.clip = {glm::max(s.clip.min, r.min), glm::min(s.clip.max, r.max)};
        else
            s.clip = r;
        s.clipped = true;
    }
    for (size_t i = 0; i < o.children().size(); ++i) WalkNode(*o.children()[i], s, false, fn);
}

template <class Fn>
void WalkCanvas(Canvas& canvas, Fn&& fn) {
    UiWalkState s;
    if (canvas.gameObject().GetComponent<RectTransform>() == nullptr) {
        // A canvas without a RectTransform: its full area, pivot at the bottom-left.
        s.placement.pivot = {0.0f, 0.0f};
        s.placement.size = canvas.renderMode == CanvasRenderMode::ScreenSpace ? canvas.size() : glm::vec2(0.0f);
    }
    WalkNode(canvas.gameObject(), s, true, fn);
}

// Calls fn on every active, enabled pointer handler of `o`; index loop because handlers may add
// components. Returns whether any handler was there.
template <class Fn>
bool DeliverPointer(GameObject& o, Fn&& fn) {
    bool any = false;
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<PointerHandler*>(c)) {
            any = true;
            fn(*h);
            if (!o.activeInHierarchy()) break;  // a handler switched its object off
        }
    }
    return any;
}

inline bool HasPointerHandler(const GameObject& o) {
    for (const auto& c : o.components())
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get()) != nullptr) return true;
    return false;
}

// The object a press on `hit` goes to: it or the nearest parent (up to its canvas) with a handler.
inline GameObject* FindReceiver(GameObject* hit) {
    for (GameObject* o = hit; o != nullptr; o = o->parent()) {
        if (HasPointerHandler(*o)) return o;
        if (IsCanvasRoot(*o)) break;
    }
    return nullptr;
}

inline const GameObject* CommonAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* x = a; x != nullptr; x = x->parent())
        for (const GameObject* y = b; y != nullptr; y = y->parent())
            if (x == y) return x;
    return nullptr;
}

// Brings one node's widgets up to date before drawing (tints, check marks, field texts).
inline void RefreshWidgets(const UiNode& node, float now) {
    Selectable* s = node.selectable;
    if (s == nullptr || !s->isActiveAndEnabled()) return;
    if (auto* t = dynamic_cast<Toggle*>(s)) t->UpdateVisuals();
    if (auto* f = dynamic_cast<InputField*>(s)) f->UpdateVisuals();
    s->RefreshTint(now);
}

}  // namespace lf
