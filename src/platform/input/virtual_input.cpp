/*
 * Keeps a list of named axes and, for the two movement axes, falls back to the keyboard and
 * gamepad when the stored values are both zero.
 */
#include "platform/input/virtual_input.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace lf {

VirtualAxis* VirtualInput::Find(std::string_view name) const {
    for (const auto& a : axes_)
        if (a->name() == name) return a.get();
    return nullptr;
}

VirtualAxis& VirtualInput::RegisterAxis(std::string_view name) {
    if (VirtualAxis* a = Find(name)) return *a;
    // Each axis is allocated separately, so references already handed out survive growth of the
    // vector.
    axes_.push_back(std::make_unique<VirtualAxis>(std::string(name)));
    return *axes_.back();
}

void VirtualInput::UnRegisterAxis(std::string_view name) {
    std::erase_if(axes_, [&](const auto& a) { return a->name() == name; });
}

float VirtualInput::GetAxis(std::string_view name) const {
    const VirtualAxis* a = Find(name);
    if (a == nullptr) return 0.0f;
    const bool movement = name == kHorizontalAxis || name == kVerticalAxis;
    if (!movement || devices_ == nullptr) return a->value();
    const VirtualAxis* h = Find(kHorizontalAxis);
    const VirtualAxis* v = Find(kVerticalAxis);
    // Both axes are checked together: with Horizontal 0 and Vertical 0.5, Horizontal reads 0
    // rather than the keyboard's value, so the two sources never mix.
    const bool joystickHeld = (h != nullptr && h->value() != 0.0f) || (v != nullptr && v->value() != 0.0f);
    if (joystickHeld) return a->value();
    const glm::vec2 d = devices_->MovementVector();
    return name == kHorizontalAxis ? d.x : d.y;
}

void VirtualInput::SetAxis(std::string_view name, float value) { RegisterAxis(name).Update(value); }

}  // namespace lf
