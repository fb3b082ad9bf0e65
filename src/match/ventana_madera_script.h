#pragma once
// The boards of a window (the window's first child). Zombies pressing against them wear them
// down; at no life left they are switched off and the window is open.

#include "platform/world.h"

namespace lf {

class VentanaMaderaScript : public Behaviour {
public:
    static constexpr float kFullLife = 100.0f;
    static constexpr float kWearPerContact = 0.2f;  // per zombie contact point per physics tick

    float vida = kFullLife;

    void OnActivate() override;
    void OnPhysicsTick() override;
    void OnCollisionStay(const Collision& collision) override;
};

}  // namespace lf
