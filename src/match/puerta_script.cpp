#include "match/puerta_script.h"

#include "platform/nav/nav_obstacle.h"
#include "platform/audio/sound_effects.h"
#include "shared/sound_names.h"

namespace lf {

void PuertaScript::OnCreate() {
    // Path agents route around the door for as long as it exists.
    if (NavObstacle* obstacle = gameObject().GetComponent<NavObstacle>()) obstacle->SetEnabled(true);
}

void PuertaScript::RondaUpdate(int ronda) {
    if (ronda < desapareceEnRonda) return;
    PlaySoundAt(world(), sound_name::kDoorOpen, transform().position());
    world().Destroy(&gameObject());
}

}  // namespace lf
