#include "lights/light_events.h"

#include "platform/game_object.h"

namespace lf {

void BeamEventList::Invoke(Light2D* lightObject, GameObject* objectInLight) const {
    all_.Invoke(lightObject, objectInLight);
    // Looked up after the calls above, which may have changed the lists.
    if (objectInLight == nullptr || byObject_.empty()) return;
    const auto it = byObject_.find(Key(*objectInLight));
    if (it != byObject_.end()) it->second.Invoke(lightObject, objectInLight);
}

}  // namespace lf
