/*
 * Waits on game time in the physics tick; `loaded` is set before the load because this object
 * outlives the scene change.
 */
#include "menu/dont_destroy.h"

#include "shared/names.h"

namespace lf {

void DontDestroy::OnStart() {
    gameObject().KeepAcrossScenes();
    timetg = world().clock.time() + 3.0f;
}

void DontDestroy::OnPhysicsTick() {
    if (loaded || world().clock.time() <= timetg) return;
    loaded = true;
    world().scenes.LoadScene(scene_name::kMatch);
}

}  // namespace lf
