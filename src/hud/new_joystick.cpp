/*
 * Turns one pointer's press, drags and release into axis values. Activation picks the axes and
 * registers them, a press fixes the origin `m_StartPos`, and drags are measured from that origin
 * and clamped before UpdateVirtualAxes scales them by `MovementRange`. `joystickOn` and
 * `trackedPointer_` decide which drags and releases count.
 */
#include "hud/new_joystick.h"

#include <cmath>

#include "platform/input/virtual_input.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "shared/names.h"

namespace lf {

void NewJoystick::OnActivate() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    auto* input = world().GetService<VirtualInput>();
    if (input == nullptr) return;
    // RegisterAxis hands back an axis already registered under that name.
    if (m_UseX) m_HorizontalVirtualAxis = &input->RegisterAxis(horizontalAxisName);
    if (m_UseY) m_VerticalVirtualAxis = &input->RegisterAxis(verticalAxisName);
}

void NewJoystick::OnStart() {
    background = gameObject().FindChild(object_name::kJoystickBackground);
    // The knob is searched for under the base, so without a base both stay empty and the move and
    // alpha helpers skip them.
    if (background) tip = background->FindChild(object_name::kJoystickTip);
    SetAlpha(kDimmedAlpha);
}

void NewJoystick::OnDeactivate() {
    // Forgets the touch, so that the first press after the next activation is not turned away as a
    // second finger.
    joystickOn = false;
    auto* input = world().GetService<VirtualInput>();
    if (input == nullptr) return;
    if (m_UseX) input->UnRegisterAxis(horizontalAxisName);
    if (m_UseY) input->UnRegisterAxis(verticalAxisName);
    m_HorizontalVirtualAxis = m_VerticalVirtualAxis = nullptr;
}

void NewJoystick::SetAlpha(float alpha) {
    for (const Ref<GameObject>* part : {&background, &tip})
        if (*part)
            if (auto* image = (*part)->GetComponent<Image>()) image->color.a = alpha;
}

void NewJoystick::MoveTo(const Ref<GameObject>& element, glm::vec2 canvasPoint) {
    if (element)
        if (auto* rect = element->GetComponent<RectTransform>()) rect->SetPosition(canvasPoint);
}

void NewJoystick::UpdateVirtualAxes(glm::vec2 value) {
    // `MovementRange` is the divisor here and must not be zero.
    const glm::vec2 delta = (value - glm::vec2(m_StartPos)) / static_cast<float>(MovementRange);
    // Looked up again: another owner may have removed and re-registered the axis meanwhile.
    if (auto* input = world().GetService<VirtualInput>()) {
        m_HorizontalVirtualAxis = m_UseX ? input->GetRegisteredAxis(horizontalAxisName) : nullptr;
        m_VerticalVirtualAxis = m_UseY ? input->GetRegisteredAxis(verticalAxisName) : nullptr;
    }
    if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(delta.x);
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(delta.y);
}

void NewJoystick::OnPointerDown(const PointerEvent& e) {
    if (joystickOn) return;  // a second finger while one is tracked
    trackedPointer_ = e.pointerId;
    MoveTo(background, e.position);
    // The knob moves after the base because, as its child, it would be carried along by a later
    // move.
    MoveTo(tip, e.position);
    m_StartPos = glm::vec3(e.position, 0.0f);
    // The origin is read back from the base, so drags are measured from where it really sits; the
    // pointer position serves when there is no base.
    if (background)
        if (auto* rect = background->GetComponent<RectTransform>()) m_StartPos = glm::vec3(rect->position(), 0.0f);
    SetAlpha(1.0f);
    joystickOn = true;
}

void NewJoystick::OnPointerDrag(const PointerEvent& e) {
    if (!joystickOn || e.pointerId != trackedPointer_) return;
    glm::vec2 offset(0.0f);
    // Fractions are cut towards zero, and an unused axis keeps offset 0, which holds the knob to a
    // straight line.
    if (m_UseX) offset.x = std::trunc(e.position.x - m_StartPos.x);
    if (m_UseY) offset.y = std::trunc(e.position.y - m_StartPos.y);
    const float range = static_cast<float>(MovementRange);
    const float length = glm::length(offset);
    // Scaling both parts keeps the direction: with range 100, a drag of (120, 160) has length 200
    // and becomes (60, 80), so the axes read 0.6 and 0.8.
    if (length > range) offset *= range / length;
    const glm::vec2 knob = glm::vec2(m_StartPos) + offset;
    MoveTo(tip, knob);
    UpdateVirtualAxes(knob);
}

void NewJoystick::OnPointerUp(const PointerEvent& e) {
    if (!joystickOn || e.pointerId != trackedPointer_) return;
    MoveTo(tip, glm::vec2(m_StartPos));
    SetAlpha(kDimmedAlpha);
    // Passing the origin itself gives a zero delta, which is how the axes return to 0.
    UpdateVirtualAxes(glm::vec2(m_StartPos));
    joystickOn = false;
}

}  // namespace lf
