#pragma once
// Something an interface element draws: a colour over its rectangle, and a target for pointers.

#include "platform/color.h"
#include "platform/component.h"

namespace lf {

class Painter;
class RectTransform;
struct UiPlacement;
struct UiDrawContext;

class Graphic : public Component {
public:
    Color color;
    // Pointers hit this element (and so it blocks what is under it).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // Tint laid over `color` by a Selectable (its colour block), faded over `duration` seconds of
    // real time from the tint shown at `now`.
    void CrossFadeTint(const Color& target, float duration, float now);
    Color TintAt(float now) const;
    const Color& targetTint() const { return tintTo_; }

    // Draws the element; `ctx` carries the placement, the group alpha and the painter.
    virtual void Draw(UiDrawContext& ctx) = 0;

private:
    Color tintFrom_;
    Color tintTo_;
    float tintStart_ = 0.0f;
    float tintDuration_ = 0.0f;
};

}  // namespace lf
