/*
 * Casts two rays per physics tick: the first finds how far the view is clear, the second collects
 * hits on the probed layers within that length. A blocker at 4 cuts a `distance` of 10 to 4.
 */
#include "extras/raycast_maker.h"

#include <cmath>

#include "shared/names.h"

namespace lf {

void RaycastMaker::OnPhysicsTick() {
    GameObject* origin = originObj.get();
    auto* physics = world().GetService<Physics>();
    if (origin == nullptr || physics == nullptr) return;
    const glm::vec3 from = origin->transform().position();
    // The factor turns degrees into radians; yaw 0 looks along +z, 90 along +x.
    const float yaw = origin->transform().eulerAngles().y * 0.01745f;
    const glm::vec3 dir{std::sin(yaw), 0.0f, std::cos(yaw)};

    newdistance = physics->Raycast(from, dir, hit, distance, kBlockingLayers) ? hit.distance : distance;
    if (physics->RaycastAll(from, dir, newdistance, kProbedLayers, hits) == 0) return;
    // Only the first hit is told, once per tick.
    world().log.Debug("OMAIGA");
    if (hits.front().collider != nullptr)
        hits.front().collider->gameObject().SendMessage(message::kRaycasteado);
}

}  // namespace lf
