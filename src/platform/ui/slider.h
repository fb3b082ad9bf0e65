#pragma once
// A value between minValue and maxValue shown by a fill rectangle (and an optional handle) that
// the slider stretches along its direction. Pressing or dragging on an interactable slider sets
// the value from the pointer. Bars (health, experience) are non-interactable sliders.

#include "platform/object.h"
#include "platform/ui/event.h"
#include "platform/ui/selectable.h"

namespace lf {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // anchored by the slider from the start to the value
    Ref<RectTransform> handleRect;  // anchored by the slider at the value
    Event<float> onValueChanged;

    Slider() { interactable = true; }

    // The value, kept within minValue..maxValue (also when those change after it was set).
    float value() const;
    // Sets it (clamped, rounded with wholeNumbers); listeners hear it when it changed.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t);

    // Anchors the fill and the handle to the value (done before every layout).
    void UpdateVisuals();

    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;

private:
    void SetFromPointer(glm::vec2 canvasPoint);
    float Clamp(float v) const;
    float value_ = 0.0f;
};

}  // namespace lf
