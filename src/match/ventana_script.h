#pragma once
// A window frame whose boards (its first child) zombies break down and heroes repair. Its tag
// carries its state: "VentanaHabilitada" intact or broken and not yet repairable,
// "VentanaInhabilitada" broken and repairable.

#include "platform/world.h"

namespace lf {

class VentanaScript : public Behaviour {
public:
    bool habilitada = false;
    int habilitadaEnRonda = 0;    // scene value: round at which RondaUpdate re-tags it intact
    float timeUnfixable = 0.0f;   // scene value: seconds broken boards cannot be repaired
    float timeToBeFixable = 0.0f; // game time the broken window becomes repairable
    bool timing = false;          // the repair delay is running

    void OnCreate() override;
    void OnTick() override;
    // The hero's repair: full boards back, tagged intact (boards still standing get their full
    // life back).
    void Arreglar();
    // Standing boards that zombies have started to wear down.
    bool Breaking() const;
    // The boards' life 0..1 (0 once they are down).
    float BoardsLife() const;
    void RondaUpdate(int ronda);

private:
    GameObject* Boards() const;
};

}  // namespace lf
