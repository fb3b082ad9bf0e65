#pragma once
// A door (tag "Puerta"): blocks its passage, and the navigation mesh through its carving
// obstacle, until the round `desapareceEnRonda` begins; then it is removed for good.

#include "platform/world.h"

namespace lf {

class PuertaScript : public Behaviour {
public:
    int desapareceEnRonda = 1;  // scene value: the round at whose start the door vanishes

    void OnCreate() override;
    void RondaUpdate(int ronda);
};

}  // namespace lf
