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
    // v < 0.3 m as v * 10 < m * 3: 0.3 has no exact float, and 0.3f * 200 lies above 60, which
    // would show a bar at exactly 30 % as low.
    const char* target = slider->value() * 10.0f < slider->maxValue * 3.0f ? kLowHP : kNormalHP;
    if (!animator->IsInState(target)) animator->Play(target);
}

}  // namespace lf
