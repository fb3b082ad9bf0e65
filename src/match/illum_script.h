#pragma once
// A round-gated map light: lit for its first 0.1 s, then dark until its round is handed to it,
// then tagged "LuzActivada" and lit for good. A light the scene already tags "LuzActivada" stays
// as the scene set it.

#include "platform/world.h"

namespace lf {

class IllumScript : public Behaviour {
public:
    static constexpr float kDarkAfter = 0.1f;  // seconds after set-up

    int HabilitadoEnRonda = 0;  // scene value: the round that lights it
    float disableTime = 0.0f;   // game time

    void OnCreate() override;
    void OnPhysicsTick() override;
    void RondaUpdate(int ronda);

private:
    void SetLit(bool lit);
};

}  // namespace lf
