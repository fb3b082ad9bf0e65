#include "hud/color_change.h"

#include "platform/animation/animator.h"
#include "platform/ui/slider.h"

namespace lf {

void colorChange::OnStart() {
    if (auto* slider = gameObject().GetComponent<Slider>()) {
        Ref<colorChange> self = this;
        slider->onValueChanged.AddListener([self](float) {
            if (self) self->Changed();
        });
    }
}

void colorChange::Changed() {
    auto* slider = gameObject().GetComponent<Slider>();
    auto* animator = gameObject().GetComponent<Animator>();
    if (slider == nullptr || animator == nullptr) return;
    const char* target = slider->value() < kLowShare * slider->maxValue ? kLowHP : kNormalHP;
    if (!animator->IsInState(target)) animator->Play(target);
}

}  // namespace lf
