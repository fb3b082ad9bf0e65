#pragma once
// A cloud: one of two pictures, pushed once to drift left or right.

#include <string>

#include "platform/world.h"

namespace lf {

class nubescript : public Behaviour {
public:
    std::string nube1, nube2;
    bool izq = false;
    float speed = 1.0f;

    void OnStart() override;
};

}  // namespace lf
