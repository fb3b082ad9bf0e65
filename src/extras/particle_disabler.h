#pragma once
// Switches an effect object off `TimeAlive` seconds after each activation, so a pooled effect
// lives that long every time it is reused.

#include "platform/world.h"

namespace lf {

class ParticleDisabler : public Behaviour {
public:
    float TimeAlive = 1.0f;

    void OnActivate() override;
    void OnTick() override;

private:
    float timeToDisable = 0.0f;
    bool active = false;
};

}  // namespace lf
