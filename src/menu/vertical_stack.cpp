/*
 * Stacks the children downward from the top centre, repeating the pass only when their count or
 * the last child differs from the previous pass.
 */
#include "menu/vertical_stack.h"

#include "platform/ui/rect_transform.h"

namespace lf {

void VerticalStack::OnLateTick() {
    const auto& children = gameObject().children();
    GameObject* last = children.empty() ? nullptr : children.back();
    if (laidOut_ == static_cast<int>(children.size()) && last == lastChild_) return;  // unchanged
    laidOut_ = static_cast<int>(children.size());
    lastChild_ = last;
    float y = 0.0f;
    for (GameObject* child : children) {
        auto* rt = child->GetComponent<RectTransform>();
        if (rt == nullptr) continue;
        rt->anchorMin = rt->anchorMax = {0.5f, 1.0f};
        rt->pivot = {0.5f, 1.0f};
        rt->anchoredPosition = {0.0f, y};
        // Heights of 50 with spacing 12 put the children at 0, -62 and -124.
        y -= rt->sizeDelta.y + spacing;
    }
}

}  // namespace lf
