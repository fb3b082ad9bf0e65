#pragma once
// A persistent object that loads the match scene 3 s after it starts, once.

#include "platform/world.h"

namespace lf {

class DontDestroy : public Behaviour {
public:
    void OnStart() override;
    void OnPhysicsTick() override;

private:
    float timetg = 0.0f;
    bool loaded = false;
};

}  // namespace lf
