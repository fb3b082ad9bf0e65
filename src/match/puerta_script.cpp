#include "match/puerta_script.h"

#include "platform/nav/nav_obstacle.h"

namespace lf {

void PuertaScript::OnCreate() {
    // Path agents route around the door for as long as it exists.
    if (NavObstacle* obstacle = gameObject().GetComponent<NavObstacle>()) obstacle->SetEnabled(true);
}

void PuertaScript::RondaUpdate(int ronda) {
    if (ronda >= desapareceEnRonda) world().Destroy(&gameObject());
}

}  // namespace lf
