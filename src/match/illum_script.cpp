/*
 * The tag arbitrates: physics ticks darken an untagged light once its time has passed, and
 * RondaUpdate sets the tag that stops them.
 */
#include "match/illum_script.h"

#include "lights/light2d.h"
#include "shared/tags.h"

namespace lf {

void IllumScript::OnCreate() { disableTime = world().clock.time() + kDarkAfter; }

void IllumScript::OnPhysicsTick() {
    if (!gameObject().CompareTag(tag::kLuzActivada) && world().clock.time() > disableTime) SetLit(false);
}

void IllumScript::RondaUpdate(int ronda) {
    if (ronda != HabilitadoEnRonda) return;
    gameObject().tag = tag::kLuzActivada;
    SetLit(true);
}

void IllumScript::SetLit(bool lit) {
    // Ticks repeat the same request, so SetEnabled runs only on a change.
    if (Light2D* light = gameObject().GetComponent<Light2D>(); light != nullptr && light->enabled() != lit)
        light->SetEnabled(lit);
}

}  // namespace lf
