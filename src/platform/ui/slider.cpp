/*
 * Holds a number in a range, sets it from code or from a pointer, and mirrors it in the anchors of
 * two rectangles. Pointer positions become a fraction of the slider's length, then pass through
 * SetNormalizedValue and SetValue, so rounding and listeners apply to them as well. The rectangles
 * follow at the next UpdateVisuals.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"

namespace lf {

float Slider::Clamp(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    // NaN compares false with both bounds and would slip through the clamp.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

void Slider::SetValue(float v) {
    // Compares with the clamped value, not the stored one: with 8 stored and maxValue lowered to
    // 5, SetValue(5) stays silent.
    const float before = value();
    value_ = Clamp(v);
    if (value_ != before) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // Works for a reversed range too: from 10 to 0, value 4 gives -6 / -10 = 0.6.
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        // Right to left at t = 0.25, the fill spans 0.75 to 1 across and the full height.
        glm::vec2 lo{0.0f}, hi{1.0f};
        if (reversed)
            lo[axis] = 1.0f - t;
        else
            hi[axis] = t;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo{0.0f}, hi{1.0f};
        lo[axis] = hi[axis] = reversed ? 1.0f - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(glm::vec2 canvasPoint) {
    if (!IsInteractable()) return;
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) return;
    const UiRect r = rt->canvasRect();
    const bool horizontal =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const int axis = horizontal ? 0 : 1;
    const float length = r.max[axis] - r.min[axis];
    if (length <= 0.0f) return;
    float t = std::clamp((canvasPoint[axis] - r.min[axis]) / length, 0.0f, 1.0f);
    if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom)
        t = 1.0f - t;
    // Here t counts from the slider's start, whichever side that is.
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEvent& e) {
    Selectable::OnPointerDown(e);
    SetFromPointer(e.position);
}

void Slider::OnPointerDrag(const PointerEvent& e) { SetFromPointer(e.position); }

}  // namespace lf
