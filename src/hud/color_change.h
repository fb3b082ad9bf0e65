#pragma once
// On the hero's health bar: plays the animation state "LowHP" while health is below 30 % of the
// bar's maximum and "NormalHP" otherwise, without restarting a state already playing.

#include "platform/world.h"

namespace lf {

class colorChange : public Behaviour {
public:
    static constexpr const char* kLowHP = "LowHP";
    static constexpr const char* kNormalHP = "NormalHP";

    // Bound to the slider's value change (OnStart binds it).
    void Changed();

    void OnStart() override;
};

}  // namespace lf
