#pragma once
// Light2D_EventEmitter: raises a light's beam events from area queries instead of rays.
//
// Every frame it lists the objects whose colliders overlap the light's area (its square, or the
// Directional beam's rectangle) and raises enter, stay and exit for them through the light on the
// same object, whatever the light's `useEvents` and visibility. Obstacles do not hide anything
// from it: an object behind a wall counts.

#include <cstdint>
#include <vector>

#include "lights/light2d.h"
#include "platform/component.h"
#include "platform/object.h"

namespace lf {

class Light2D_EventEmitter : public Behaviour {
public:
    uint32_t eventLayer = Light2D::kAllLayers;  // which colliders count

    void OnStart() override;
    void OnTick() override;

    // --- working state (read-only outside)
    Ref<Light2D> kLight;
    std::vector<Ref<GameObject>> identifiedObjects;
    std::vector<Ref<GameObject>> unidentifiedObjects;
    ColliderObjects objs;

private:
    void CollectColliders(Light2D& light);
};

}  // namespace lf
