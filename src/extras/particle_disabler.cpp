/*
 * Each activation sets a new deadline on the world clock; the first tick past it deactivates the
 * object.
 */
#include "extras/particle_disabler.h"

namespace lf {

void ParticleDisabler::OnActivate() {
    timeToDisable = world().clock.time() + TimeAlive;
    active = true;
}

void ParticleDisabler::OnTick() {
    if (!active || world().clock.time() <= timeToDisable) return;
    active = false;
    gameObject().SetActive(false);
}

}  // namespace lf
