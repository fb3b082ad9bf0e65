#pragma once
// Birds and spikes: their animation starts at a random point so neighbours do not move in step.

#include <string>

#include "platform/world.h"

namespace lf {

class PajaroScript : public Behaviour {
public:
    void OnStart() override;
};

class PicoScript : public Behaviour {
public:
    int numPico = 1;
    void OnStart() override;
};

}  // namespace lf
