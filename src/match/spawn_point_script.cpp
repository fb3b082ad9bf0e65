#include "match/spawn_point_script.h"

namespace lf {

void SpawnPointScript::OnCreate() {
    // A point of round 1 keeps what the scene set; any other waits for its round.
    if (seActivaEnRonda != 1) activado = false;
}

void SpawnPointScript::RondaUpdate(int ronda) {
    if (ronda >= seActivaEnRonda) activado = true;
}

}  // namespace lf
