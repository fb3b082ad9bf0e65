/*
 * Finds the element's rectangle and computes its tint fade from the time passed in, with no
 * per-frame stepping.
 */
#include "platform/ui/graphic.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace lf {

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

void Graphic::CrossFadeTint(const Color& target, float duration, float now) {
    if (target == tintTo_) return;
    // Sampled before the fields below change, since TintAt reads them; an interrupted fade
    // continues without a jump.
    tintFrom_ = TintAt(now);
    tintTo_ = target;
    tintStart_ = now;
    tintDuration_ = std::max(duration, 0.0f);
}

Color Graphic::TintAt(float now) const {
    if (tintDuration_ <= 0.0f) return tintTo_;
    return Lerp(tintFrom_, tintTo_, (now - tintStart_) / tintDuration_);
}

}  // namespace lf
