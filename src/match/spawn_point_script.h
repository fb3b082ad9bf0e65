#pragma once
// A spawn point: a flat rectangle on the ground (tag "Spawn") where zombies appear from round
// `seActivaEnRonda` on. Its local scale X spans world X and its scale Y spans world Z.

#include "platform/world.h"

namespace lf {

class SpawnPointScript : public Behaviour {
public:
    int seActivaEnRonda = 1;  // scene value: first round in which zombies may spawn here
    bool activado = false;    // zombies may spawn here now

    void OnCreate() override;
    // Opens the point from its round on; nothing ever closes it again.
    void RondaUpdate(int ronda);
};

}  // namespace lf
