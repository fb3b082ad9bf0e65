#pragma once
// The floating joystick: its object is a screen area; a press anywhere in it moves the base
// ("Background") and the knob ("Tip", a child of the base) under the thumb, dragging moves the
// knob up to `MovementRange` canvas units away, and the knob's offset drives the virtual axes
// "Horizontal" and "Vertical" in -1..1. Released, it dims and the axes read 0. Only the first
// pointer that touches it is followed; other fingers are ignored until it is released.

#include <string>

#include <glm/glm.hpp>

#include "platform/ui/pointer.h"
#include "platform/world.h"

namespace lf {

class Image;
class RectTransform;
class VirtualAxis;

class NewJoystick : public Behaviour, public PointerHandler {
public:
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

    int MovementRange = 100;  // canvas units of knob travel
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    bool joystickOn = false;
    Ref<GameObject> background, tip;
    glm::vec3 m_StartPos{0.0f};  // canvas point where the current touch started
    bool m_UseX = false, m_UseY = false;
    VirtualAxis* m_HorizontalVirtualAxis = nullptr;  // valid while registered (active)
    VirtualAxis* m_VerticalVirtualAxis = nullptr;

    static constexpr float kDimmedAlpha = 0.2f;

    void OnActivate() override;
    void OnStart() override;
    void OnDeactivate() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    void UpdateVirtualAxes(glm::vec2 value);
    void SetAlpha(float alpha);
    void MoveTo(const Ref<GameObject>& element, glm::vec2 canvasPoint);
    int trackedPointer_ = kMousePointerId;
};

}  // namespace lf
