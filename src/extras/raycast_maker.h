#pragma once
// A ray probe: every physics tick casts a ray ahead of `originObj` and tells the first thing it
// finds on the probed layers with the message "Raycasteado".

#include <vector>

#include "platform/physics/physics.h"
#include "platform/world.h"

namespace lf {

class RaycastMaker : public Behaviour {
public:
    static constexpr uint32_t kBlockingLayers = 9;  // layers 0 and 3
    static constexpr uint32_t kProbedLayers = 10;   // layers 1 and 3

    Ref<GameObject> originObj;
    float distance = 10.0f;

    void OnCreate() override { hits.reserve(8); }
    void OnPhysicsTick() override;

private:
    RaycastHit hit;
    std::vector<RaycastHit> hits;
    float newdistance = 0.0f;
};

}  // namespace lf
